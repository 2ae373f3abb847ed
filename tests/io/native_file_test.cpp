/*
 * Builds small native files in memory and checks the code that frames them: packed versions,
 * length fields, the header, the section walk and counted texts. moduleFile writes a complete
 * file, which the tests read as it stands or damage at a known offset. Reading takes two steps:
 * readNativeHeader checks the start, and its result goes to walkSections, which passes sections to
 * the handlers in a Recorder's table. The offsets follow from a 24-byte header and sections made
 * of an 8-byte tag, a 4-byte length and the content.
 */
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>
#include "io/file_corruption_error.h"
#include "io/file_version_error.h"
#include "io/native_file.h"
#include "io/version.h"

namespace
{
// Lengths go in as placeholders and are filled once the content behind them is in place, so
// fillLength32 must follow appendString and finishNativeFile must come last.
io::BinaryContainer moduleFile(uint32_t version, const std::vector<std::pair<std::string, std::string>>& sections)
{
	io::BinaryContainer c;
	io::appendNativeHeader(c, io::MODULE_MAGIC, version);
	for (const auto& s : sections) {
		size_t p = io::beginSection(c, s.first);
		c.appendString(s.second);
		io::fillLength32(c, p);
	}
	io::finishNativeFile(c);
	return c;
}

// Records each section read; every reader steps by the section length.
struct Recorder
{
	std::vector<std::string> seen;
	io::SectionTable table(const io::BinaryContainer& c)
	{
		io::SectionTable t;
		for (const char* tag : { "MODULE  ", "INSTRMNT", "INSTPROP", "GROOVE  ", "SONG    " }) {
			// The handler refers to this Recorder and to c, so the table must not outlive either.
			// pos is the section's length field, not its content.
			t.emplace_back(tag, [this, &c, tag](size_t pos, uint32_t) {
				uint32_t len = c.readUint32(pos);
				// The length counts its own four bytes: "abc" is stored with 7, and 7 - 4 gives
				// its size. Testing for more than 4 keeps a damaged length of 0 from wrapping in
				// the unsigned subtraction.
				seen.push_back(std::string(tag) + ":" + (len > 4 ? c.readString(pos + 4, len - 4) : ""));
				return pos + len;
			});
		}
		return t;
	}
};
}

TEST(VersionTest, PacksEachPartAsBcd)
{
	struct Case
	{
		unsigned a, b, c, word;
	};
	// A byte holds two decimal digits, so 12.34.56 reads as 0x123456 in hex and 99 is the largest
	// part.
	const Case cases[] = { { 1, 6, 1, 0x010601 }, { 1, 5, 1, 0x010501 }, { 0, 0, 0, 0 }, { 99, 99, 99, 0x999999 }, { 12, 34, 56, 0x123456 } };
	for (const Case& k : cases) {
		SCOPED_TRACE(Version::toString(k.a, k.b, k.c));
		EXPECT_EQ(Version::toBCD(k.a, k.b, k.c), k.word);
	}
	EXPECT_EQ(Version::toBCD(1, 6, 1), 67073u);
	// 1.9.9 packs to 0x010909 and 1.10.0 to 0x011000, so packed words compare in version order.
	EXPECT_LT(Version::toBCD(1, 9, 9), Version::toBCD(1, 10, 0));
	for (auto bad : { std::vector<unsigned>{ 1, 100, 0 }, { 100, 0, 0 }, { 0, 0, 100 } }) {
		try {
			Version::toBCD(bad[0], bad[1], bad[2]);
			ADD_FAILURE() << "accepted";
		}
		catch (const std::out_of_range& e) {
			EXPECT_STREQ(e.what(), "[Version::uitobcd] Argument error: out of range");
		}
	}
	EXPECT_EQ(Version::toString(1, 10, 0), "1.10.0");
	EXPECT_EQ(Version::toString(0, 6, 5), "0.6.5");
}

TEST(NativeFileTest, WritesFrameWithBackFilledLengths)
{
	const io::BinaryContainer c = moduleFile(0x010601, { { "MODULE", "abc" }, { "SONG", "" } });
	// The header takes 24, MODULE 8 + 4 + 3 and SONG 8 + 4 + 0, so the second section starts at 39
	// and its length field at 47.
	ASSERT_EQ(c.size(), 24u + 15u + 12u);
	EXPECT_EQ(c.readString(0, 16), "OrrisComposerMod");
	// The file length counts from its own field at 16: 51 - 16 = 35.
	EXPECT_EQ(c.readUint32(16), c.size() - 16);
	EXPECT_EQ(c.readUint32(20), 0x010601u);
	EXPECT_EQ(c.readString(24, 8), "MODULE  ");
	EXPECT_EQ(c.readUint32(32), 7u);
	EXPECT_EQ(c.readString(39, 8), "SONG    ");
	EXPECT_EQ(c.readUint32(47), 4u);
}

TEST(NativeFileTest, LengthFieldsOfEveryWidth)
{
	io::BinaryContainer c;
	size_t p8 = io::appendLengthPlaceholder8(c);
	size_t p16 = io::appendLengthPlaceholder16(c);
	c.appendString("xyz");
	// A field counts from itself to the end of the data: the 16-bit one at offset 1 gets 6 - 1 =
	// 5, the 8-bit one at offset 0 gets 6.
	io::fillLength16(c, p16);
	io::fillLength8(c, p8);
	EXPECT_EQ(c.toVector(), (std::vector<uint8_t>{ 6, 5, 0, 'x', 'y', 'z' }));
	io::BinaryContainer big;
	size_t p = io::appendLengthPlaceholder8(big);
	// 255 characters and the field's own byte make 256, one more than a byte holds. The throw must
	// leave the placeholder at 0.
	big.appendString(std::string(255, 'a'));
	EXPECT_THROW(io::fillLength8(big, p), std::length_error);
	EXPECT_EQ(big.readUint8(p), 0);
}

TEST(NativeFileTest, HeaderChecksMagicAndVersion)
{
	io::BinaryContainer ok = moduleFile(0x010601, {});
	EXPECT_EQ(io::readNativeHeader(ok, io::MODULE_MAGIC, 0x010601, io::FileType::Module).version, 0x010601u);
	io::BinaryContainer newer = moduleFile(0x010602, {});
	EXPECT_THROW(io::readNativeHeader(newer, io::MODULE_MAGIC, 0x010601, io::FileType::Module), io::FileVersionError);
	try {
		// The file's version is above 0x010301 too, so a corruption error at 0 shows that the
		// magic is judged before the version.
		io::readNativeHeader(ok, io::BANK_MAGIC, 0x010301, io::FileType::Bank);
		ADD_FAILURE();
	}
	catch (const io::FileCorruptionError& e) {
		EXPECT_EQ(e.getPosition(), 0u);
		EXPECT_EQ(e.getFileType(), io::FileType::Bank);
	}
	// 20 bytes hold the magic and the length but end before the version, which is a range error
	// and not a corruption error.
	io::BinaryContainer shortFile = ok.getSubcontainer(0, 20);
	EXPECT_THROW(io::readNativeHeader(shortFile, io::MODULE_MAGIC, 0x010601, io::FileType::Module), std::out_of_range);
	EXPECT_THROW(io::readNativeHeader(io::BinaryContainer(), io::MODULE_MAGIC, 0x010601, io::FileType::Module), std::out_of_range);
}

TEST(NativeFileTest, WalksSectionsInAnyOrderUpToTheStatedEnd)
{
	// Version 0 is below the supported one and passes. The sections stand in another order than in
	// the table, and seen must follow the file.
	io::BinaryContainer c = moduleFile(0, { { "SONG", "s" }, { "GROOVE", "g" }, { "MODULE", "m" } });
	Recorder r;
	auto h = io::readNativeHeader(c, io::MODULE_MAGIC, 0x010601, io::FileType::Module);
	io::walkSections(c, h, r.table(c), io::FileType::Module);
	EXPECT_EQ(r.seen, (std::vector<std::string>{ "SONG    :s", "GROOVE  :g", "MODULE  :m" }));
}

// A stated length short of the data would hide the sections behind it, and the next save would
// drop them; one past the data is damage too. Either is refused at the length field.
TEST(NativeFileTest, HeaderRefusesAStatedLengthOtherThanTheData)
{
	const io::BinaryContainer c = moduleFile(0, { { "SONG", "s" }, { "GROOVE", "g" }, { "MODULE", "m" } });
	const uint32_t exact = static_cast<uint32_t>(c.size() - 16);
	// Each section boundary (24, 37, 50), nothing at all, and one byte either side of the end.
	for (const uint32_t length : { 8u, 8u + 13u, 8u + 26u, 0u, exact - 1, exact + 1 }) {
		SCOPED_TRACE(length);
		io::BinaryContainer bad(c.toVector());
		bad.writeUint32(16, length);
		try {
			io::readNativeHeader(bad, io::MODULE_MAGIC, 0x010601, io::FileType::Module);
			ADD_FAILURE() << "accepted";
		}
		catch (const io::FileCorruptionError& e) {
			EXPECT_EQ(e.getPosition(), 16u);
		}
	}
	// A byte appended behind a file that states its own length is refused the same way.
	io::BinaryContainer trailing(c.toVector());
	trailing.appendUint8(0);
	EXPECT_THROW(io::readNativeHeader(trailing, io::MODULE_MAGIC, 0x010601, io::FileType::Module), io::FileCorruptionError);
}

TEST(NativeFileTest, BadSectionsFailAtTheirTag)
{
	struct Case
	{
		const char* name;
		io::BinaryContainer file;
		size_t position;
	};
	io::BinaryContainer lower = moduleFile(0, { { "MODULE", "m" }, { "Song", "x" } });
	io::BinaryContainer zeroPad = moduleFile(0, { { "MODULE", "m" } });
	// "MODULE" has six letters, so offsets 30 and 31 are its padding, which must be spaces.
	zeroPad.writeString(24 + 6, std::string(2, '\0'));
	// With length 0 the handler returns 32 again. Four bytes of content leave eight from there to
	// the end, enough to be read as a full tag.
	io::BinaryContainer zeroLength = moduleFile(0, { { "MODULE", "mmmm" } });
	zeroLength.writeUint32(32, 0);
	// No writer repeats a section; read twice, the copies would merge into one module.
	io::BinaryContainer twice = moduleFile(0, { { "SONG", "s" }, { "MODULE", "m" }, { "SONG", "s" } });
	Case cases[] = {
		{ "lower-case tag", lower, 37 },
		{ "a section a second time", twice, 50 },
		{ "zero bytes for padding", zeroPad, 24 },
		{ "section length 0 reads its length field as a tag", zeroLength, 32 },
	};
	for (Case& k : cases) {
		SCOPED_TRACE(k.name);
		Recorder r;
		try {
			io::walkSections(k.file, io::readNativeHeader(k.file, io::MODULE_MAGIC, 0x010601, io::FileType::Module),
							 r.table(k.file), io::FileType::Module);
			ADD_FAILURE() << "accepted";
		}
		catch (const io::FileCorruptionError& e) {
			EXPECT_EQ(e.getPosition(), k.position);
		}
	}
	// A section length pointing past the data fails in the container, not outside it.
	io::BinaryContainer past = moduleFile(0, { { "MODULE", "m" }, { "SONG", "s" } });
	// The true length is 5. With 6 the next tag is looked for at 38, one byte into "SONG    ".
	past.writeUint32(32, 6);
	Recorder r;
	EXPECT_THROW(io::walkSections(past, io::readNativeHeader(past, io::MODULE_MAGIC, 0x010601, io::FileType::Module),
								  r.table(past), io::FileType::Module),
				 std::exception);
}

TEST(NativeFileTest, TextsAreCountedBytes)
{
	io::BinaryContainer c;
	// A text is a uint32 count and that many bytes: 4 for the empty one, 4 + 3 for the other,
	// whose inner zero byte must not end it.
	io::appendText(c, "");
	io::appendText(c, std::string("a\0b", 3));
	EXPECT_EQ(c.size(), 11u);
	size_t pos = 0;
	EXPECT_EQ(io::readText(c, pos), "");
	EXPECT_EQ(pos, 4u);
	EXPECT_EQ(io::readText(c, pos), std::string("a\0b", 3));
	EXPECT_EQ(pos, 11u);
	// Added to the text's start at 8, this count would wrap to 7 in 32-bit arithmetic; the reader
	// must still see that it runs past the data.
	c.writeUint32(4, 0xFFFFFFFF);
	pos = 4;
	EXPECT_THROW(io::readText(c, pos), std::out_of_range);
}
