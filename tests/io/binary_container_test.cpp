/*
 * Checks a byte container that appends, reads and overwrites values in little-endian order.
 * bytesOf and tenBytes supply known contents, where each of the ten bytes equals its index, and
 * thrownText turns a range error into its message for comparison. All access by position follows
 * one rule: the start must lie inside the data and the length must fit in what remains. Appending
 * is the way to grow; a write by position either fits or changes nothing.
 */
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>
#include "io/binary_container.h"

using io::BinaryContainer;

namespace
{
const char RANGE_TEXT[] = "Invalid buffer range in binary container";

BinaryContainer bytesOf(std::vector<uint8_t> v) { return BinaryContainer(std::move(v)); }

BinaryContainer tenBytes()
{
	return bytesOf({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 });
}

// Only std::out_of_range is caught; another exception type escapes and fails the test. The text
// returned when nothing is thrown can't equal the container's message, so a missing error fails
// the comparison.
template <class F>
std::string thrownText(F f)
{
	try {
		f();
	}
	catch (const std::out_of_range& e) {
		return e.what();
	}
	return "(nothing thrown)";
}
}

// Negative values are stored in two's complement: -300 is 0xFED4 and gives the bytes D4 FE.
// Strings go in without a length or a terminator.
TEST(BinaryContainerTest, AppendsLittleEndianInEveryWidth)
{
	BinaryContainer c;
	c.appendUint16(0x1234);
	c.appendInt32(-2);
	c.appendInt8(-1);
	c.appendChar('z');
	c.appendInt16(-300);
	c.appendUint32(0xA1B2C3D4);
	c.appendString("abc");
	const uint8_t arr[] = { 7, 8 };
	c.appendArray(arr, 2);
	c.appendArray(arr, 0);
	c.appendVector(std::vector<uint8_t>{ 9 });
	EXPECT_EQ(c.toVector(), (std::vector<uint8_t>{ 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 'z', 0xD4, 0xFE,
												   0xD4, 0xC3, 0xB2, 0xA1, 'a', 'b', 'c', 7, 8, 9 }));
}

TEST(BinaryContainerTest, ReadsBackSignedAndUnsigned)
{
	BinaryContainer c = bytesOf({ 0xFE, 0xFF, 0xFF, 0xFF, 0x80 });
	EXPECT_EQ(c.readInt16(0), -2);
	EXPECT_EQ(c.readUint16(0), 65534);
	EXPECT_EQ(c.readInt32(0), -2);
	// The read starts at an odd offset and takes FF FF FF 80, so the last byte becomes the highest
	// one.
	EXPECT_EQ(c.readUint32(1), 0x80FFFFFFu);
	EXPECT_EQ(c.readInt8(4), -128);
	EXPECT_EQ(c.readUint8(4), 0x80);
}

TEST(BinaryContainerTest, RangeRuleAtAndPastTheEnd)
{
	struct Case
	{
		const char* name;
		size_t pos;
		size_t len;
		bool valid;
	};
	// A zero length is accepted at 9 but not at 10, because the start itself must be a valid
	// index. The wrapping cases guard against testing pos + len: 2 + SIZE_MAX wraps to 1 and would
	// seem to fit into ten bytes.
	const Case cases[] = {
		{ "ends exactly at the last byte", 6, 4, true },
		{ "one byte past the end", 7, 4, false },
		{ "single last byte", 9, 1, true },
		{ "zero length at size", 10, 0, false },
		{ "zero length inside", 9, 0, true },
		{ "start past the end", 11, 0, false },
		{ "length wraps around", 2, SIZE_MAX, false },
		{ "huge position", SIZE_MAX, 1, false },
	};
	const BinaryContainer c = tenBytes();
	for (const Case& k : cases) {
		SCOPED_TRACE(k.name);
		if (k.valid) {
			EXPECT_EQ(c.readString(k.pos, k.len).size(), k.len);
			EXPECT_EQ(c.getSubcontainer(k.pos, k.len).size(), k.len);
		}
		else {
			EXPECT_EQ(thrownText([&] { c.readString(k.pos, k.len); }), RANGE_TEXT);
			EXPECT_EQ(thrownText([&] { c.getSubcontainer(k.pos, k.len); }), RANGE_TEXT);
			BinaryContainer w = c;
			// The text is capped at 16 characters, since a string of SIZE_MAX can't be built. The
			// cap keeps the case invalid: 16 bytes from position 2 still run past the end.
			EXPECT_EQ(thrownText([&] { w.writeString(k.pos, std::string(k.len < 16 ? k.len : 16, 'x')); }), RANGE_TEXT);
			EXPECT_EQ(w.toVector(), c.toVector());
		}
	}
	EXPECT_EQ(c.readUint32(6), 0x09080706u);
	EXPECT_EQ(thrownText([&] { c.readUint32(7); }), RANGE_TEXT);
	EXPECT_EQ(thrownText([&] { c.readUint16(9); }), RANGE_TEXT);
}

TEST(BinaryContainerTest, EmptyContainerRefusesEveryRead)
{
	// Position 0 equals the size here, so even a read of zero bytes is out of range.
	const BinaryContainer c;
	EXPECT_EQ(c.size(), 0u);
	EXPECT_TRUE(c.toVector().empty());
	EXPECT_EQ(thrownText([&] { c.readUint8(0); }), RANGE_TEXT);
	EXPECT_EQ(thrownText([&] { c.readString(0, 0); }), RANGE_TEXT);
	EXPECT_EQ(thrownText([&] { c.getSubcontainer(0, 0); }), RANGE_TEXT);
}

// One-byte reads speak the container's own words, not the library's, and say where they
// were asked for.
TEST(BinaryContainerTest, SingleByteAccessUsesTheContainersOwnCheck)
{
	BinaryContainer c = tenBytes();
	EXPECT_EQ(thrownText([&] { c.readChar(10); }), RANGE_TEXT);
	try {
		c.readUint8(12);
		ADD_FAILURE() << "read";
	}
	catch (const io::ContainerRangeError& e) {
		// The read asked for position 12, but the error reports 10, the end of the data.
		EXPECT_EQ(e.getPosition(), 10u);
	}
	EXPECT_THROW(c.writeUint8(10, 1), std::out_of_range);
	EXPECT_THROW(c.writeInt8(99, 1), std::out_of_range);
	c.writeChar(9, 'q');
	EXPECT_EQ(c.readChar(9), 'q');
	EXPECT_EQ(c.size(), 10u);
}

TEST(BinaryContainerTest, PositionalWritesNeverGrowAndFailWithoutChange)
{
	BinaryContainer c = tenBytes();
	// Four bytes before the end is the last position where a 32-bit write fits.
	c.writeUint32(c.size() - 4, 0xDDCCBBAA);
	c.writeInt16(0, -2);
	c.writeString(3, "");
	c.writeString(2, "xy");
	EXPECT_EQ(c.toVector(), (std::vector<uint8_t>{ 0xFE, 0xFF, 'x', 'y', 4, 5, 0xAA, 0xBB, 0xCC, 0xDD }));
	const auto before = c.toVector();
	EXPECT_THROW(c.writeUint32(7, 0), std::out_of_range);
	EXPECT_THROW(c.writeUint16(9, 0), std::out_of_range);
	// Two of the three characters would fit at 8 and 9, yet neither may be written, so the range
	// has to be checked before the first byte is stored.
	EXPECT_THROW(c.writeString(8, "abc"), std::out_of_range);
	EXPECT_EQ(c.toVector(), before);
}

TEST(BinaryContainerTest, StringsKeepZeroBytes)
{
	BinaryContainer c = bytesOf({ 'a', 0, 'b', 'c' });
	// The string must be built from the length; stopping at the zero byte would give only "a".
	const std::string s = c.readString(0, 4);
	ASSERT_EQ(s.size(), 4u);
	EXPECT_EQ(s[1], '\0');
	EXPECT_EQ(s.substr(2), "bc");
}

TEST(BinaryContainerTest, CopiesAndSubcontainersAreIndependent)
{
	BinaryContainer a = tenBytes();
	BinaryContainer b = a;
	BinaryContainer sub = a.getSubcontainer(2, 3);
	a.writeUint8(2, 99);
	EXPECT_EQ(b.readUint8(2), 2);
	EXPECT_EQ(sub.toVector(), (std::vector<uint8_t>{ 2, 3, 4 }));
	b.appendBinaryContainer(sub);
	EXPECT_EQ(b.size(), 13u);
	EXPECT_EQ(sub.size(), 3u);
	// Appending a container to itself must cope with its source growing during the copy. Byte 25
	// repeats byte 12, the last one taken from sub, which is 4.
	b.appendBinaryContainer(b);
	EXPECT_EQ(b.size(), 26u);
	EXPECT_EQ(b.readUint8(25), 4);
	std::vector<uint8_t> v{ 1, 2 };
	BinaryContainer fromVec(v);
	v[0] = 7;
	EXPECT_EQ(fromVec.readUint8(0), 1);
	b.clear();
	EXPECT_EQ(b.size(), 0u);
}

TEST(BinaryContainerTest, IteratesInOrder)
{
	const BinaryContainer c = tenBytes();
	std::vector<uint8_t> out(c.begin(), c.end());
	EXPECT_EQ(out, c.toVector());
}
