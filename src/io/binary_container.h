#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace io
{
// A read or write outside the buffer; position is where it was asked for (at most the size),
// so that a reader's caller can report a damaged file at the place reading stopped.
class ContainerRangeError : public std::out_of_range
{
public:
	explicit ContainerRangeError(size_t position)
		: std::out_of_range("Invalid buffer range in binary container"), position_(position)
	{
	}
	size_t getPosition() const noexcept { return position_; }

private:
	size_t position_;
};

// Little-endian byte buffer through which every file is built and taken apart. Readers read
// at absolute positions; writers append and later overwrite the length fields they remembered.
// Every access is range-checked and throws std::out_of_range before touching a byte.
class BinaryContainer
{
public:
	using const_iterator = std::vector<uint8_t>::const_iterator;

	BinaryContainer() = default;
	explicit BinaryContainer(const std::vector<uint8_t>& bytes);
	explicit BinaryContainer(std::vector<uint8_t>&& bytes);

	size_t size() const { return buf_.size(); }
	const_iterator begin() const { return buf_.cbegin(); }
	const_iterator end() const { return buf_.cend(); }
	std::vector<uint8_t> toVector() const;
	BinaryContainer getSubcontainer(size_t pos, size_t length) const;
	void clear();

	void appendInt8(int8_t v);
	void appendUint8(uint8_t v);
	void appendChar(char v);
	void appendInt16(int16_t v);
	void appendUint16(uint16_t v);
	void appendInt32(int32_t v);
	void appendUint32(uint32_t v);
	void appendString(const std::string& str);
	void appendArray(const uint8_t* array, size_t count);
	void appendVector(const std::vector<uint8_t>& bytes);
	void appendVector(std::vector<uint8_t>&& bytes);
	void appendBinaryContainer(const BinaryContainer& other);
	void appendBinaryContainer(BinaryContainer&& other);

	void writeInt8(size_t pos, int8_t v);
	void writeUint8(size_t pos, uint8_t v);
	void writeChar(size_t pos, char v);
	void writeInt16(size_t pos, int16_t v);
	void writeUint16(size_t pos, uint16_t v);
	void writeInt32(size_t pos, int32_t v);
	void writeUint32(size_t pos, uint32_t v);
	void writeString(size_t pos, const std::string& str);

	int8_t readInt8(size_t pos) const;
	uint8_t readUint8(size_t pos) const;
	char readChar(size_t pos) const;
	int16_t readInt16(size_t pos) const;
	uint16_t readUint16(size_t pos) const;
	int32_t readInt32(size_t pos) const;
	uint32_t readUint32(size_t pos) const;
	std::string readString(size_t pos, size_t length) const;

private:
	// One contiguous block: readers take files apart byte by byte at absolute positions, and a
	// bank keeps hundreds of short records, each of which should cost one small allocation.
	std::vector<uint8_t> buf_;

	// A range is valid when it starts inside the buffer and ends at or before its end;
	// written so that pos + length cannot wrap.
	void checkRange(size_t pos, size_t length) const;
	void appendLittleEndian(uint32_t v, size_t width);
	void writeLittleEndian(size_t pos, uint32_t v, size_t width);
	uint32_t readLittleEndian(size_t pos, size_t width) const;
};
}
