#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include "io/binary_container.h"
#include "io/file_type.h"

// The frame shared by the native module, instrument and bank files: a 16-byte magic, the
// file length (counted from its own field), the BCD version word, then tagged sections
// whose uint32 lengths also count from their own first byte. Writers put a zero where a
// length goes and fill it in once the block is complete.
namespace io
{
constexpr size_t NATIVE_MAGIC_SIZE = 16;
constexpr size_t NATIVE_TAG_SIZE = 8;
constexpr size_t NATIVE_FIRST_SECTION = 24;

extern const char MODULE_MAGIC[];
extern const char INSTRUMENT_MAGIC[];
extern const char BANK_MAGIC[];

struct NativeFileHeader
{
	uint32_t fileLength;
	uint32_t version;
	// One past the last byte that the stated file length covers.
	size_t dataEnd() const { return static_cast<size_t>(fileLength) + NATIVE_MAGIC_SIZE; }
};

// Magic, file-length placeholder and version.
void appendNativeHeader(BinaryContainer& ctr, const std::string& magic, uint32_t version);
// Writes the file length at 16; call last.
void finishNativeFile(BinaryContainer& ctr);
// Appends the tag (blank-padded to 8 bytes) and a length placeholder; returns where the
// length field starts, for fillLength32.
size_t beginSection(BinaryContainer& ctr, const std::string& tag);

// Placeholders for a length field of 1, 2 or 4 bytes; each returns the field's offset.
size_t appendLengthPlaceholder8(BinaryContainer& ctr);
size_t appendLengthPlaceholder16(BinaryContainer& ctr);
size_t appendLengthPlaceholder32(BinaryContainer& ctr);
// Writes size() - pos into the field at pos. A block too long for its field throws
// std::length_error rather than storing a length that would misplace every later block.
void fillLength8(BinaryContainer& ctr, size_t pos);
void fillLength16(BinaryContainer& ctr, size_t pos);
void fillLength32(BinaryContainer& ctr, size_t pos);

// Checks the magic (corruption at 0), the version (newer than newest: version error) and
// that the stated file length covers exactly the data (corruption at 16).
NativeFileHeader readNativeHeader(const BinaryContainer& ctr, const std::string& magic,
								  uint32_t newest, FileType type);

// Reads the section at pos + tag; the reader gets the offset of the length field and the
// file version and returns the offset of the next tag.
using SectionReader = std::function<size_t(size_t lengthPos, uint32_t version)>;
using SectionTable = std::vector<std::pair<std::string, SectionReader>>;

// Walks the sections from offset 24 to the stated end, handing each to its reader; an
// unknown tag, a tag met a second time, or a reader that would not move forward, is a
// corruption error at the tag.
void walkSections(const BinaryContainer& ctr, const NativeFileHeader& header,
				  const SectionTable& readers, FileType type);

// Text: uint32 byte count, then the bytes. readText sets pos past the text.
void appendText(BinaryContainer& ctr, const std::string& text);
std::string readText(const BinaryContainer& ctr, size_t& pos);
}
