/*
 * Checks the bytes the VGM and S98 writers produce, through exact images of tiny files, spot
 * checks of header fields, and full decoding of longer streams. The fixed cases pass plain zero
 * bytes as command data, so header offsets follow from sizes alone. The two recorded-stream tests
 * instead feed a logger, hand its data, loop point and sample counts to the writer, then decode
 * the result command by command and compare the waits found with the header or the logger. VGM
 * offsets are relative to the field that holds them, while S98 offsets count from the start of the
 * file.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "chip/s98_logger.h"
#include "chip/vgm_logger.h"
#include "io/export_io.h"

namespace
{
constexpr uint32_t CLOCK = 7987200;

std::vector<uint8_t> zeros(size_t n) { return std::vector<uint8_t>(n, 0); }

// Builds a tag whose eleven texts add up to exactly the given number of bytes. Ten texts are two
// NUL bytes each and the title takes the rest, so 100 gives an 80-byte title. The total must be at
// least 20, or the unsigned subtraction wraps.
io::GD3Tag tagOfTotal(size_t total)
{
	io::GD3Tag t;
	t.titleEn = std::string(total - 10 * 2, 'a');
	for (std::string* s : { &t.titleJp, &t.gameNameEn, &t.gameNameJp, &t.systemEn, &t.systemJp, &t.authorEn,
							&t.authorJp, &t.releaseDate, &t.creator, &t.notes })
		*s = std::string(2, '\0');
	return t;
}

// Walks a VGM command stream from the data offset to the end command; returns the
// samples waited in total and from the loop offset on, and whether the loop offset
// fell on a command boundary.
struct Walk
{
	uint64_t total = 0;
	uint64_t afterLoop = 0;
	bool loopOnBoundary = false;
	bool reachedEnd = false;
	// Meaningful only when reachedEnd is true; otherwise it keeps its initial 0.
	size_t endPos = 0;
};

Walk walkVgm(const io::BinaryContainer& f)
{
	Walk w;
	size_t pos = 0x34 + f.readUint32(0x34);
	const uint32_t loopRel = f.readUint32(0x1C);
	// A zero field means no loop. SIZE_MAX then stands in as a position the walk cannot reach, so
	// the loop results keep their defaults.
	const size_t loopAbs = loopRel ? 0x1C + loopRel : SIZE_MAX;
	bool inLoop = false;
	while (pos < f.size()) {
		// Tested before the command is decoded, so the wait of the command at the loop offset
		// counts as looped, and a loop offset on the end command is also accepted. An offset
		// inside an operand matches no position and leaves loopOnBoundary false.
		if (pos == loopAbs) {
			w.loopOnBoundary = true;
			inLoop = true;
		}
		const uint8_t cmd = f.readUint8(pos);
		uint32_t wait = 0;
		if (cmd == 0x66) {
			w.reachedEnd = true;
			w.endPos = pos;
			break;
		}
		else if (cmd == 0x61) {
			wait = f.readUint16(pos + 1);
			pos += 3;
		}
		else if (cmd == 0x62) {
			// One frame at 60 Hz: 44100 / 60 samples. The next command is the 50 Hz frame, 44100 /
			// 50 = 882.
			wait = 735;
			pos += 1;
		}
		else if (cmd == 0x63) {
			wait = 882;
			pos += 1;
		}
		else if ((cmd & 0xF0) == 0x70) {
			// The low four bits hold the wait minus one, so 0x70 waits 1 sample and 0x7F waits 16.
			wait = (cmd & 0x0F) + 1u;
			pos += 1;
		}
		else if (cmd == 0x67) {
			// A data block has seven bytes of its own before the payload: the command, a marker, a
			// type and a 32-bit size starting at the fourth byte.
			pos += 7 + f.readUint32(pos + 3);
		}
		else if ((cmd >= 0x52 && cmd <= 0x59) || cmd == 0xA0) {
			pos += 3;
		}
		else {
			// ADD_FAILURE does not leave the function. The break is needed because pos has not
			// moved, and the loop would otherwise read the same byte forever.
			ADD_FAILURE() << "unknown command " << int(cmd) << " at " << pos;
			break;
		}
		w.total += wait;
		if (inLoop) w.afterLoop += wait;
	}
	return w;
}
}

TEST(VgmWriterTest, MinimalFile)
{
	io::BinaryContainer f;
	io::writeVgm(f, 1, {}, CLOCK, 60, false, 0, 0, 0, nullptr, nullptr);
	ASSERT_EQ(f.size(), 257u);
	io::BinaryContainer expected(zeros(256));
	expected.writeString(0, "Vgm ");
	// File size less the four bytes up to the end of the magic: 257 - 4.
	expected.writeUint32(0x04, 253);
	expected.writeUint32(0x08, 0x171);
	expected.writeUint32(0x24, 60);
	// The data starts right after the 256-byte header: 0x34 + 204 = 256.
	expected.writeUint32(0x34, 204);
	expected.writeUint32(0x48, CLOCK);
	expected.appendUint8(0x66);
	EXPECT_EQ(f.toVector(), expected.toVector());
}

TEST(VgmWriterTest, MixAndTagOffsets)
{
	io::VgmMix mix{ 0x8123 };
	io::BinaryContainer f;
	io::writeVgm(f, 1, zeros(10), CLOCK, 60, true, 0, 5, 9, nullptr, &mix);
	// 256 header bytes, 17 for the extra header, 10 of data and 1 end command make 284, and the
	// field holds 4 less.
	EXPECT_EQ(f.readUint32(0x04), 10u + 270u);
	EXPECT_EQ(f.readUint32(0x04) + 4, f.size());
	// The extra header pushes the data to 273, so loop point 0 becomes 273 - 0x1C = 245 and the
	// data offset 273 - 0x34 = 221.
	EXPECT_EQ(f.readUint32(0x1C), 245u);
	EXPECT_EQ(f.readUint32(0x34), 221u);
	EXPECT_EQ(f.readUint32(0xBC), 0x44u);
	// A 12-byte extra header, no clock list, and a volume list 4 bytes after its own offset field
	// at 8, thus at 12. The list has one entry, ending in the mix value 0x8123 in little-endian
	// order.
	EXPECT_EQ(f.getSubcontainer(256, 17).toVector(),
			  (std::vector<uint8_t>{ 12, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 1, 0x87, 0, 0x23, 0x81 }));

	const io::GD3Tag tag = tagOfTotal(100);
	io::BinaryContainer g;
	io::writeVgm(g, 1, zeros(1000), CLOCK, 60, false, 0, 0, 0, &tag, nullptr);
	EXPECT_EQ(g.size(), 1369u);
	// The end command sits at 256 + 1000 = 1256 and the tag at 1257, which is 0x14 + 1237. Twelve
	// tag header bytes and 100 bytes of text bring the file to 1369.
	EXPECT_EQ(g.readUint32(0x14), 1237u);
	EXPECT_EQ(g.readUint32(0x04), 1365u);
	EXPECT_EQ(g.readString(0x14 + 1237, 4), "Gd3 ");
	EXPECT_EQ(g.readUint32(1261), 0x100u);
	EXPECT_EQ(g.readUint32(1265), 100u);
	EXPECT_EQ(g.readUint8(1256), 0x66);
}

TEST(VgmWriterTest, ChipClocksByTarget)
{
	struct Case
	{
		int target;
		uint32_t at2c, at44, at48, at4c, at74;
		uint8_t at78, at79;
	};
	// The low digit of the target picks which field gets the main clock, and a nonzero high digit
	// adds CLOCK / 4 at 0x74. The two are independent, so 0x30 has the second clock alone.
	const Case cases[] = {
		{ 0x00, 0, 0, 0, 0, 0, 0, 0 },
		{ 0x01, 0, 0, CLOCK, 0, 0, 0, 0 },
		{ 0x02, CLOCK, 0, 0, 0, 0, 0, 0 },
		{ 0x04, 0, CLOCK / 2, 0, 0, 0, 0, 0 },
		{ 0x08, 0, 0, 0, CLOCK | 0x80000000u, 0, 0, 0 },
		{ 0x21, 0, 0, CLOCK, 0, CLOCK / 4, 0x10, 1 },
		{ 0x12, CLOCK, 0, 0, 0, CLOCK / 4, 0x00, 1 },
		{ 0x30, 0, 0, 0, 0, CLOCK / 4, 0x00, 1 },
	};
	for (const Case& k : cases) {
		SCOPED_TRACE(k.target);
		io::BinaryContainer f;
		io::writeVgm(f, k.target, {}, CLOCK, 60, false, 0, 0, 0, nullptr, nullptr);
		EXPECT_EQ(f.readUint32(0x2C), k.at2c);
		EXPECT_EQ(f.readUint32(0x44), k.at44);
		EXPECT_EQ(f.readUint32(0x48), k.at48);
		EXPECT_EQ(f.readUint32(0x4C), k.at4c);
		EXPECT_EQ(f.readUint32(0x74), k.at74);
		EXPECT_EQ(f.readUint8(0x78), k.at78);
		EXPECT_EQ(f.readUint8(0x79), k.at79);
		// Clock fields of chips that none of these targets use must stay zero, or a player would
		// set up extra chips.
		for (size_t p : { 0x0C, 0x10, 0x28, 0x30, 0x38, 0x40 }) EXPECT_EQ(f.readUint32(p), 0u) << p;
	}
}

TEST(VgmWriterTest, LoopFieldsClearWithoutLoop)
{
	io::BinaryContainer f;
	// Loop point 7 and 123 loop samples are passed on purpose: the false flag must override them,
	// while the total of 456 is still written.
	io::writeVgm(f, 1, zeros(20), CLOCK, 60, false, 7, 123, 456, nullptr, nullptr);
	EXPECT_EQ(f.readUint32(0x1C), 0u);
	EXPECT_EQ(f.readUint32(0x20), 0u);
	EXPECT_EQ(f.readUint32(0x18), 456u);
}

TEST(VgmWriterTest, HeaderAgreesWithRecordedStream)
{
	for (uint32_t rate : { 60u, 50u, 120u }) {
		for (bool mix : { false, true }) {
			SCOPED_TRACE(std::to_string(rate) + (mix ? " with mix" : ""));
			chip::VgmLogger log(1, rate);
			// Integer division: 735, 882 and, for 120 Hz, 367 rather than 367.5.
			const uint32_t tick = 44100 / rate;
			log.recordRegisterChange(0x28, 0xF0);
			log.elapse(tick * 3);
			log.recordRegisterChange(0x110, 0x01);
			// More than the 65535 samples a 16-bit wait can hold, so the stream needs several
			// commands for it.
			log.elapse(70000);
			// The pending wait must already be in the stream when the offset is taken. Otherwise
			// some of the 70000 samples would be counted after the loop point and afterLoop would
			// come out too large.
			const uint32_t loopPoint = log.setLoopPoint();
			const size_t before = log.getSampleLength();
			log.recordRegisterChange(0x07, 0x38);
			log.elapse(tick);
			log.recordRegisterChange(0x28, 0x00);
			log.elapse(5);
			log.elapse(tick * 2 + 3);
			const std::vector<uint8_t> data = log.getData();
			const uint32_t total = static_cast<uint32_t>(log.getSampleLength());
			const uint32_t loopSamples = static_cast<uint32_t>(total - before);
			io::VgmMix m{ 0x8000 };
			const io::GD3Tag tag = tagOfTotal(30);
			io::BinaryContainer f;
			io::writeVgm(f, 1, data, CLOCK, rate, true, loopPoint, loopSamples, total, &tag, mix ? &m : nullptr);

			const Walk w = walkVgm(f);
			ASSERT_TRUE(w.reachedEnd);
			EXPECT_TRUE(w.loopOnBoundary);
			// The header holds the logger's own count as passed in, so this really compares that
			// counter with the waits in the stream.
			EXPECT_EQ(w.total, f.readUint32(0x18));
			EXPECT_EQ(w.afterLoop, f.readUint32(0x20));
			// The tag must begin on the byte right after the end command.
			EXPECT_EQ(w.endPos + 1, 0x14 + f.readUint32(0x14));
			EXPECT_EQ(f.readUint32(0x04) + 4, f.size());
		}
	}
}

TEST(S98WriterTest, MinimalFile)
{
	io::BinaryContainer f;
	io::writeS98(f, 1, {}, CLOCK, 1000, false, 0, false, {});
	ASSERT_EQ(f.size(), 129u);
	io::BinaryContainer expected;
	expected.appendString("S983");
	// The fields from 0x04 on: timer 1/1000, two zeros, data at 128, no loop, one device, and that
	// device's 16-byte entry. The 80 zero bytes after them are the five unused entries of the
	// six-entry table.
	for (uint32_t v : { 1u, 1000u, 0u, 0u, 128u, 0u, 1u, 4u, CLOCK, 0u, 0u }) expected.appendUint32(v);
	expected.appendVector(zeros(80));
	expected.appendUint8(0xFD);
	EXPECT_EQ(f.toVector(), expected.toVector());
}

TEST(S98WriterTest, DeviceTableByTarget)
{
	struct Case
	{
		int target;
		std::vector<std::pair<uint32_t, uint32_t>> devices;
	};
	const Case cases[] = {
		{ 0x24, { { 2, CLOCK / 2 }, { 1, CLOCK / 2 } } },
		{ 0x12, { { 3, CLOCK }, { 15, CLOCK / 4 } } },
		{ 0x10, { { 15, CLOCK / 4 } } },
		{ 0x30, { { 15, CLOCK / 4 } } },
		{ 0x08, { { 4, CLOCK } } },
		{ 0x00, {} },
	};
	for (const Case& k : cases) {
		SCOPED_TRACE(k.target);
		io::BinaryContainer f;
		// One three-byte register write serves as data, so its first byte lands at 128 and the end
		// command at 131 however many devices are listed.
		io::writeS98(f, k.target, { 0x00, 0x28, 0xF0 }, CLOCK, 44100, false, 0, false, {});
		ASSERT_EQ(f.size(), 128u + 3u + 1u);
		EXPECT_EQ(f.readUint32(0x1C), k.devices.size());
		for (size_t i = 0; i < 6; ++i) {
			const size_t e = 0x20 + 16 * i;
			const bool used = i < k.devices.size();
			EXPECT_EQ(f.readUint32(e), used ? k.devices[i].first : 0u) << i;
			EXPECT_EQ(f.readUint32(e + 4), used ? k.devices[i].second : 0u) << i;
			EXPECT_EQ(f.readUint32(e + 8), 0u);
			EXPECT_EQ(f.readUint32(e + 12), 0u);
		}
		EXPECT_EQ(f.readUint8(128), 0x00);
		EXPECT_EQ(f.readUint8(131), 0xFD);
	}
}

TEST(S98WriterTest, LoopAndTag)
{
	io::S98Tag tag;
	tag.title = "Song";
	tag.system = "PC-9801";
	io::BinaryContainer f;
	io::writeS98(f, 1, zeros(1000), CLOCK, 60, true, 0, true, tag);
	EXPECT_EQ(f.readUint32(0x18), 128u);
	// 128 header bytes, 1000 of data and the end command put the tag at 1129.
	EXPECT_EQ(f.readUint32(0x10), 1129u);
	const std::string text = f.readString(1129, f.size() - 1129);
	const std::string expected = std::string("[S98]\xEF\xBB\xBF") +
		"title=Song\nartist=\ngame=\nyear=\ngenre=\ncomment=\ncopyright=\ns98by=\nsystem=PC-9801\n" + std::string(1, '\0');
	EXPECT_EQ(text, expected);

	io::BinaryContainer g;
	// Both flags are false, so loop point 5 and the filled tag must leave no trace: 128 + 10 + 1 =
	// 139 bytes.
	io::writeS98(g, 1, zeros(10), CLOCK, 60, false, 5, false, tag);
	EXPECT_EQ(g.readUint32(0x18), 0u);
	EXPECT_EQ(g.readUint32(0x10), 0u);
	EXPECT_EQ(g.size(), 139u);
}

TEST(S98WriterTest, TagTextsCannotBreakTheirLine)
{
	io::S98Tag tag;
	// The explicit length keeps the text after the embedded NUL. Each control character turns into
	// one space, so the CR LF pair gives two.
	tag.comment = std::string("line1\nline2\r\nend\0x", 18);
	tag.title = "ok";
	io::BinaryContainer f;
	io::writeS98(f, 1, {}, CLOCK, 60, false, 0, true, tag);
	const std::string text = f.readString(129, f.size() - 129);
	EXPECT_NE(text.find("comment=line1 line2  end x\n"), std::string::npos);
	// Exactly nine line ends and one NUL, the last byte.
	EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9);
	EXPECT_EQ(std::count(text.begin(), text.end(), '\0'), 1);
	EXPECT_EQ(text.back(), '\0');
}

TEST(S98WriterTest, HeaderAgreesWithRecordedStream)
{
	for (int target : { 0x01, 0x24, 0x10 }) {
		SCOPED_TRACE(target);
		chip::S98Logger log(target);
		log.recordRegisterChange(0x07, 0x38);
		log.elapse(1);
		log.recordRegisterChange(0x28, 0xF0);
		log.elapse(300);
		const uint32_t loopPoint = log.setLoopPoint();
		const size_t before = log.getSampleLength();
		log.recordRegisterChange(0x08, 0x0F);
		log.recordRegisterChange(0x110, 0x01);
		// Long enough that the count needs three 7-bit groups, since two reach only 16383.
		log.elapse(20000);
		log.elapse(2);
		const std::vector<uint8_t> data = log.getData();
		const size_t total = log.getSampleLength();
		io::S98Tag tag;
		tag.title = "t";
		io::BinaryContainer f;
		io::writeS98(f, target, data, CLOCK, 1000, true, loopPoint, true, tag);

		const uint32_t devices = f.readUint32(0x1C);
		size_t pos = f.readUint32(0x14);
		const size_t loopAt = f.readUint32(0x18);
		bool loopOnBoundary = false;
		bool ended = false;
		uint64_t syncs = 0, afterLoop = 0;
		while (pos < f.size()) {
			if (pos == loopAt) loopOnBoundary = true;
			const uint8_t cmd = f.readUint8(pos);
			uint64_t wait = 0;
			if (cmd == 0xFD) {
				ended = true;
				break;
			}
			else if (cmd == 0xFF) {
				wait = 1;
				++pos;
			}
			else if (cmd == 0xFE) {
				uint64_t n = 0;
				int shift = 0;
				uint8_t b;
				++pos;
				do {
					b = f.readUint8(pos++);
					// Seven bits per byte, lowest group first, with the top bit set while more
					// follow. The stored number is the wait less 2: for 300 syncs it is 298,
					// stored as 0xAA 0x02, or 42 + 2 * 128.
					n |= uint64_t(b & 0x7F) << shift;
					shift += 7;
				} while (b & 0x80);
				wait = n + 2;
			}
			else {
				// Each device owns two command numbers, one per register port. With one device
				// only 0 and 1 are valid, with two devices 0 to 3.
				ASSERT_LT(cmd, 2 * devices) << "command for a device the header does not list, at " << pos;
				pos += 3;
			}
			syncs += wait;
			if (loopOnBoundary) afterLoop += wait;
		}
		ASSERT_TRUE(ended);
		EXPECT_TRUE(loopOnBoundary);
		EXPECT_EQ(syncs, total);
		EXPECT_EQ(afterLoop, total - before);
		EXPECT_EQ(f.readUint32(0x10), pos + 1);
		EXPECT_EQ(f.readString(pos + 1, 5), "[S98]");
	}
}
