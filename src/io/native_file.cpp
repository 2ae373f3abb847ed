/*
 * Writes and checks the frame of the native files: header, tagged sections, length fields and
 * texts. A writer calls appendNativeHeader, opens each section with beginSection, closes it with
 * fillLength32 and ends with finishNativeFile. A reader calls readNativeHeader and can then let
 * walkSections hand each section to the reader listed for its tag. The fill functions measure up
 * to the container's current end, so a block has to be closed before anything is appended behind
 * it.
 */
#include "io/native_file.h"
#include <stdexcept>
#include "io/file_corruption_error.h"
#include "io/file_version_error.h"

namespace io
{
const char MODULE_MAGIC[] = "OrrisComposerMod";
const char INSTRUMENT_MAGIC[] = "OrrisComposerIst";
const char BANK_MAGIC[] = "OrrisComposerBnk";

void appendNativeHeader(BinaryContainer& ctr, const std::string& magic, uint32_t version)
{
	ctr.appendString(magic);
	ctr.appendUint32(0);
	ctr.appendUint32(version);
}

void finishNativeFile(BinaryContainer& ctr)
{
	// The length field sits right behind the magic and does not count it: a file of 100 bytes
	// stores 84, which dataEnd turns back into 100.
	fillLength32(ctr, NATIVE_MAGIC_SIZE);
}

size_t beginSection(BinaryContainer& ctr, const std::string& tag)
{
	// A longer tag is cut and a shorter one padded, so a table given to walkSections must list the
	// padded form.
	std::string padded = tag.substr(0, NATIVE_TAG_SIZE);
	padded.resize(NATIVE_TAG_SIZE, ' ');
	ctr.appendString(padded);
	return appendLengthPlaceholder32(ctr);
}

size_t appendLengthPlaceholder8(BinaryContainer& ctr)
{
	size_t pos = ctr.size();
	ctr.appendUint8(0);
	return pos;
}

size_t appendLengthPlaceholder16(BinaryContainer& ctr)
{
	size_t pos = ctr.size();
	ctr.appendUint16(0);
	return pos;
}

size_t appendLengthPlaceholder32(BinaryContainer& ctr)
{
	size_t pos = ctr.size();
	ctr.appendUint32(0);
	return pos;
}

namespace
{
size_t blockLength(const BinaryContainer& ctr, size_t pos, size_t max)
{
	size_t len = ctr.size() - pos;
	// With pos past the end the unsigned subtraction wraps around, hence the first test.
	if (pos >= ctr.size() || len > max) throw std::length_error("Block too long for its length field");
	return len;
}
}

void fillLength8(BinaryContainer& ctr, size_t pos)
{
	ctr.writeUint8(pos, static_cast<uint8_t>(blockLength(ctr, pos, UINT8_MAX)));
}

void fillLength16(BinaryContainer& ctr, size_t pos)
{
	ctr.writeUint16(pos, static_cast<uint16_t>(blockLength(ctr, pos, UINT16_MAX)));
}

void fillLength32(BinaryContainer& ctr, size_t pos)
{
	ctr.writeUint32(pos, static_cast<uint32_t>(blockLength(ctr, pos, UINT32_MAX)));
}

NativeFileHeader readNativeHeader(const BinaryContainer& ctr, const std::string& magic,
								  uint32_t newest, FileType type)
{
	if (ctr.readString(0, NATIVE_MAGIC_SIZE) != magic) throw FileCorruptionError(type, 0);
	NativeFileHeader header;
	header.fileLength = ctr.readUint32(16);
	header.version = ctr.readUint32(20);
	// Tested before the length, so a newer file is reported as newer whatever its length field
	// says.
	if (header.version > newest) throw FileVersionError(type);
	// The writers state the exact size. A length past the data is damage; one short of it
	// would drop every section behind the stated end unnoticed, and the next save the rest.
	if (header.dataEnd() != ctr.size()) throw FileCorruptionError(type, NATIVE_MAGIC_SIZE);
	return header;
}

void walkSections(const BinaryContainer& ctr, const NativeFileHeader& header,
				  const SectionTable& readers, FileType type)
{
	const size_t end = header.dataEnd();
	// A stated length past the data would drop every section behind the damage unnoticed.
	if (end > ctr.size()) throw FileCorruptionError(type, NATIVE_MAGIC_SIZE);
	size_t pos = NATIVE_FIRST_SECTION;
	std::vector<bool> seen(readers.size(), false);
	while (pos < end) {
		const std::string tag = ctr.readString(pos, NATIVE_TAG_SIZE);
		size_t k = 0;
		while (k < readers.size() && readers[k].first != tag) ++k;
		// No writer puts a section twice: read again, a copy would merge into the first.
		if (k == readers.size() || seen[k]) throw FileCorruptionError(type, pos);
		seen[k] = true;
		const SectionReader* reader = &readers[k].second;
		const size_t next = (*reader)(pos + NATIVE_TAG_SIZE, header.version);
		// A reader that does not advance would keep this loop running forever.
		if (next <= pos) throw FileCorruptionError(type, pos);
		if (next > end) throw FileCorruptionError(type, pos + NATIVE_TAG_SIZE);
		pos = next;
	}
}

void appendText(BinaryContainer& ctr, const std::string& text)
{
	if (text.size() > UINT32_MAX) throw std::length_error("Text too long for its length field");
	ctr.appendUint32(static_cast<uint32_t>(text.size()));
	ctr.appendString(text);
}

std::string readText(const BinaryContainer& ctr, size_t& pos)
{
	const uint32_t len = ctr.readUint32(pos);
	pos += 4;
	// An empty text may be the last thing in the data, so nothing is read at pos.
	if (len == 0) return std::string();
	std::string text = ctr.readString(pos, len);
	pos += len;
	return text;
}
}
