/*
 * Builds and takes apart byte buffers whose numbers are stored lowest byte first. Appends grow the
 * buffer at its end, while positioned writes replace existing bytes and never extend it, so a
 * length field must be appended before it can be overwritten. The 16- and 32-bit accessors go
 * through three little-endian helpers, which keeps the byte order independent of the host.
 * Positioned access passes checkRange before it touches the buffer, so a refused write leaves the
 * contents unchanged.
 */
#include "io/binary_container.h"
#include <algorithm>
#include <stdexcept>
#include <utility>

namespace io
{
BinaryContainer::BinaryContainer(const std::vector<uint8_t>& bytes)
	: buf_(bytes.begin(), bytes.end())
{
}

BinaryContainer::BinaryContainer(std::vector<uint8_t>&& bytes)
	: buf_(std::move(bytes))
{
}

std::vector<uint8_t> BinaryContainer::toVector() const
{
	return std::vector<uint8_t>(buf_.begin(), buf_.end());
}

// The slice is a copy whose positions start again at 0. A zero length is accepted inside the
// buffer, but a pos equal to the size throws even then.
BinaryContainer BinaryContainer::getSubcontainer(size_t pos, size_t length) const
{
	checkRange(pos, length);
	BinaryContainer sub;
	auto first = buf_.begin() + static_cast<std::ptrdiff_t>(pos);
	sub.buf_.assign(first, first + static_cast<std::ptrdiff_t>(length));
	return sub;
}

void BinaryContainer::clear()
{
	// Swapping with a temporary also releases the memory, which vector::clear() would keep as
	// capacity.
	std::vector<uint8_t>().swap(buf_);
}

void BinaryContainer::appendInt8(int8_t v) { buf_.push_back(static_cast<uint8_t>(v)); }
void BinaryContainer::appendUint8(uint8_t v) { buf_.push_back(v); }
void BinaryContainer::appendChar(char v) { buf_.push_back(static_cast<uint8_t>(v)); }
// Signed values pass through the unsigned type of the same width, which keeps their bit pattern:
// -2 becomes 0xFFFE and is stored as FE FF.
void BinaryContainer::appendInt16(int16_t v) { appendLittleEndian(static_cast<uint16_t>(v), 2); }
void BinaryContainer::appendUint16(uint16_t v) { appendLittleEndian(v, 2); }
void BinaryContainer::appendInt32(int32_t v) { appendLittleEndian(static_cast<uint32_t>(v), 4); }
void BinaryContainer::appendUint32(uint32_t v) { appendLittleEndian(v, 4); }

void BinaryContainer::appendString(const std::string& str)
{
	buf_.insert(buf_.end(), str.begin(), str.end());
}

void BinaryContainer::appendArray(const uint8_t* array, size_t count)
{
	if (count) buf_.insert(buf_.end(), array, array + count);
}

void BinaryContainer::appendVector(const std::vector<uint8_t>& bytes)
{
	buf_.insert(buf_.end(), bytes.begin(), bytes.end());
}

void BinaryContainer::appendVector(std::vector<uint8_t>&& bytes)
{
	buf_.insert(buf_.end(), bytes.begin(), bytes.end());
}

void BinaryContainer::appendBinaryContainer(const BinaryContainer& other)
{
	if (&other == this) {
		// Inserting a vector's own range into itself is undefined, since growth may move the
		// storage under the iterators; the copy keeps the source stable.
		const std::vector<uint8_t> copy(buf_);
		buf_.insert(buf_.end(), copy.begin(), copy.end());
		return;
	}
	buf_.insert(buf_.end(), other.buf_.begin(), other.buf_.end());
}

void BinaryContainer::appendBinaryContainer(BinaryContainer&& other)
{
	// Into an empty container the bytes move: a large module's file is built apart, then handed on.
	if (buf_.empty() && &other != this) {
		buf_ = std::move(other.buf_);
		// A moved-from vector has no guaranteed contents, so it is emptied explicitly. When this
		// container already holds bytes, other is copied and keeps its own.
		other.buf_.clear();
		return;
	}
	appendBinaryContainer(static_cast<const BinaryContainer&>(other));
}

void BinaryContainer::writeInt8(size_t pos, int8_t v) { writeUint8(pos, static_cast<uint8_t>(v)); }
void BinaryContainer::writeUint8(size_t pos, uint8_t v)
{
	checkRange(pos, 1);
	buf_[pos] = v;
}
void BinaryContainer::writeChar(size_t pos, char v) { writeUint8(pos, static_cast<uint8_t>(v)); }
void BinaryContainer::writeInt16(size_t pos, int16_t v) { writeLittleEndian(pos, static_cast<uint16_t>(v), 2); }
void BinaryContainer::writeUint16(size_t pos, uint16_t v) { writeLittleEndian(pos, v, 2); }
void BinaryContainer::writeInt32(size_t pos, int32_t v) { writeLittleEndian(pos, static_cast<uint32_t>(v), 4); }
void BinaryContainer::writeUint32(size_t pos, uint32_t v) { writeLittleEndian(pos, v, 4); }

void BinaryContainer::writeString(size_t pos, const std::string& str)
{
	checkRange(pos, str.size());
	std::copy(str.begin(), str.end(), buf_.begin() + static_cast<std::ptrdiff_t>(pos));
}

int8_t BinaryContainer::readInt8(size_t pos) const { return static_cast<int8_t>(readUint8(pos)); }
uint8_t BinaryContainer::readUint8(size_t pos) const
{
	checkRange(pos, 1);
	return buf_[pos];
}
char BinaryContainer::readChar(size_t pos) const { return static_cast<char>(readUint8(pos)); }
// The helper yields 0 to 65535; the cast brings the sign back, so 0xFFFE reads as -2.
int16_t BinaryContainer::readInt16(size_t pos) const { return static_cast<int16_t>(readLittleEndian(pos, 2)); }
uint16_t BinaryContainer::readUint16(size_t pos) const { return static_cast<uint16_t>(readLittleEndian(pos, 2)); }
int32_t BinaryContainer::readInt32(size_t pos) const { return static_cast<int32_t>(readLittleEndian(pos, 4)); }
uint32_t BinaryContainer::readUint32(size_t pos) const { return readLittleEndian(pos, 4); }

std::string BinaryContainer::readString(size_t pos, size_t length) const
{
	checkRange(pos, length);
	auto first = buf_.begin() + static_cast<std::ptrdiff_t>(pos);
	return std::string(first, first + static_cast<std::ptrdiff_t>(length));
}

void BinaryContainer::checkRange(size_t pos, size_t length) const
{
	// With 10 bytes, pos 8 and length 2 pass, while length 3 exceeds the 2 left and reports
	// position 8. A pos of 12 reports 10. The first test must come first, or the subtraction would
	// wrap.
	if (pos >= buf_.size() || length > buf_.size() - pos) throw ContainerRangeError(std::min(pos, buf_.size()));
}

void BinaryContainer::appendLittleEndian(uint32_t v, size_t width)
{
	for (size_t i = 0; i < width; ++i) buf_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void BinaryContainer::writeLittleEndian(size_t pos, uint32_t v, size_t width)
{
	checkRange(pos, width);
	for (size_t i = 0; i < width; ++i) buf_[pos + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t BinaryContainer::readLittleEndian(size_t pos, size_t width) const
{
	checkRange(pos, width);
	uint32_t v = 0;
	// Widening before the shift matters: a byte promotes to int, and 0x80 shifted by 24 would not
	// fit in it.
	for (size_t i = 0; i < width; ++i) v |= static_cast<uint32_t>(buf_[pos + i]) << (8 * i);
	return v;
}
}
