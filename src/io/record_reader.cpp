/*
 * Walks a bounded stretch of a container with a cursor that never passes the block's end. The
 * typed reads first ask need() for their bytes, then read and advance, so a failed read leaves the
 * cursor where the bad field starts. Nested blocks come from block32(), which gives the inner
 * reader its own bounds and moves the outer one past it.
 */
#include "io/record_reader.h"
#include <algorithm>
#include <stdexcept>
#include "io/file_corruption_error.h"

namespace io
{
RecordReader::RecordReader(const BinaryContainer& ctr, size_t begin, size_t length, FileType type)
	: ctr_(ctr), pos_(begin), end_(begin), type_(type)
{
	// Comparing length with what is left after begin avoids the sum begin + length, which could
	// wrap for a huge length.
	if (begin > ctr.size() || length > ctr.size() - begin) {
		throw ContainerRangeError(std::min(begin, ctr.size()));
	}
	end_ = begin + length;
}

void RecordReader::need(size_t n) const
{
	// The cursor is at most end_, so the subtraction cannot wrap, whatever n is.
	if (n > end_ - pos_) throw FileCorruptionError(type_, pos_);
}

void RecordReader::check(bool ok, size_t pos) const
{
	if (!ok) throw FileCorruptionError(type_, pos);
}

void RecordReader::checkFirstReading(std::vector<bool>& read, size_t id, size_t pos) const
{
	// An id beyond the vector is refused like a repeated one, so the caller sets the valid range
	// by sizing the vector.
	check(id < read.size() && !read[id], pos);
	read[id] = true;
}

uint8_t RecordReader::readUint8()
{
	need(1);
	return ctr_.readUint8(pos_++);
}

int8_t RecordReader::readInt8()
{
	need(1);
	return ctr_.readInt8(pos_++);
}

uint16_t RecordReader::readUint16()
{
	need(2);
	uint16_t v = ctr_.readUint16(pos_);
	pos_ += 2;
	return v;
}

uint32_t RecordReader::readUint32()
{
	need(4);
	uint32_t v = ctr_.readUint32(pos_);
	pos_ += 4;
	return v;
}

int32_t RecordReader::readInt32()
{
	need(4);
	int32_t v = ctr_.readInt32(pos_);
	pos_ += 4;
	return v;
}

std::string RecordReader::readString(size_t length)
{
	need(length);
	if (length == 0) return std::string();
	std::string s = ctr_.readString(pos_, length);
	pos_ += length;
	return s;
}

std::vector<uint8_t> RecordReader::readBytes(size_t length)
{
	need(length);
	if (length == 0) return {};
	std::vector<uint8_t> v = ctr_.getSubcontainer(pos_, length).toVector();
	pos_ += length;
	return v;
}

std::string RecordReader::readText()
{
	// Kept so that a bad byte count is reported at the count itself, not at the text after it.
	const size_t at = pos_;
	const uint32_t len = readUint32();
	if (len > remaining()) throw FileCorruptionError(type_, at);
	return readString(len);
}

void RecordReader::skip(size_t n)
{
	need(n);
	pos_ += n;
}

RecordReader RecordReader::block32()
{
	const size_t at = pos_;
	const uint32_t length = readUint32();
	// The first test guards the second, as length - 4 would wrap below 4. A length of 4 is an
	// empty block; a length of 10 leaves 6 bytes of fields.
	check(length >= 4 && length - 4 <= remaining(), at);
	pos_ += length - 4;
	RecordReader inner(ctr_, at, length, type_);
	// The inner range includes the length field, so its cursor must start 4 bytes in.
	inner.pos_ = at + 4;
	return inner;
}

void RecordReader::expectEnd() const
{
	check(pos_ == end_, pos_);
}

RecordReader openBlock32(const BinaryContainer& ctr, size_t lengthPos, FileType type)
{
	if (lengthPos > ctr.size() || ctr.size() - lengthPos < 4) throw FileCorruptionError(type, lengthPos);
	RecordReader whole(ctr, lengthPos, ctr.size() - lengthPos, type);
	return whole.block32();
}
}
