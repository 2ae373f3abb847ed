#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "io/binary_container.h"
#include "io/file_type.h"

namespace io
{
// Reads the fields of one length-prefixed block in order. The block's stated end must lie
// inside the data (else the container's std::out_of_range, as for any read past the end);
// a field that would cross the stated end is a FileCorruptionError at that field.
class RecordReader
{
public:
	// The block covers [begin, begin + length).
	RecordReader(const BinaryContainer& ctr, size_t begin, size_t length, FileType type);

	size_t position() const { return pos_; }
	size_t end() const { return end_; }
	size_t remaining() const { return end_ - pos_; }
	FileType fileType() const { return type_; }

	uint8_t readUint8();
	int8_t readInt8();
	uint16_t readUint16();
	uint32_t readUint32();
	int32_t readInt32();
	std::string readString(size_t length);
	std::vector<uint8_t> readBytes(size_t length);
	// uint32 byte count, then the bytes.
	std::string readText();
	void skip(size_t n);
	// The block whose uint32 length, counted from that field's first byte, comes next: a
	// reader over it positioned after the length, this one moved past the block. A length
	// shorter than its own field or reaching past this block is a FileCorruptionError at it.
	RecordReader block32();

	// Throws FileCorruptionError at pos unless ok.
	void check(bool ok, size_t pos) const;
	// Marks record id of this block as read; one read before is a FileCorruptionError at pos.
	// No writer repeats a record, and read again a copy would merge into the first or replace it.
	void checkFirstReading(std::vector<bool>& read, size_t id, size_t pos) const;
	// A block whose fields end before its stated end was read as something else: refused at
	// the first byte left over.
	void expectEnd() const;

private:
	const BinaryContainer& ctr_;
	size_t pos_;
	size_t end_;
	FileType type_;

	void need(size_t n) const;
};

// The block whose uint32 length, counted from its own first byte, stands at lengthPos, for
// a reader positioned after that field; a length shorter than the field or reaching past the
// data is a FileCorruptionError at lengthPos.
RecordReader openBlock32(const BinaryContainer& ctr, size_t lengthPos, FileType type);
}
