#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>
#include "io/binary_container.h"

// A record given twice, named for the test's trace.
struct RecordCopy
{
	const char* name;
	size_t from, size;            // the record copied, which the copy follows
	std::vector<size_t> counts;   // count bytes that take the copy in
	std::vector<size_t> lengths;  // uint32 length fields that take it in
};

// A native file with a record given twice, as the reader's refusal of repeats is tried with:
// good with a copy of the size bytes at from inserted at to, each count byte given one more and
// each uint32 length field given (all before to) and the file's own the copy longer.
inline io::BinaryContainer withCopy(const io::BinaryContainer& good, size_t from, size_t size, size_t to,
									const std::vector<size_t>& counts, const std::vector<size_t>& lengths)
{
	std::vector<uint8_t> v = good.toVector();
	const std::vector<uint8_t> copy(v.begin() + static_cast<std::ptrdiff_t>(from),
									v.begin() + static_cast<std::ptrdiff_t>(from + size));
	v.insert(v.begin() + static_cast<std::ptrdiff_t>(to), copy.begin(), copy.end());
	io::BinaryContainer c(v);
	for (const size_t at : counts) c.writeUint8(at, static_cast<uint8_t>(good.readUint8(at) + 1));
	for (const size_t at : lengths) c.writeUint32(at, static_cast<uint32_t>(good.readUint32(at) + size));
	c.writeUint32(16, static_cast<uint32_t>(good.readUint32(16) + size));
	return c;
}
