/*
 * Pins down the clipboard text that carries a block of order list cells: a fixed prefix, the
 * width, the height, then the values row by row, all parted by commas. Encoding and decoding are
 * checked against literal strings, so a change of format shows up even if both sides change
 * together. Decoding gives an empty result for a text it refuses.
 */
#include <gtest/gtest.h>

#include "gui/order_list_editor/order_clipboard.h"

TEST(OrderClipboardTest, BlocksEncodeRowByRowAndComeBack)
{
	Vector2d<int> block(2, 2);
	block[0] = {0, 1};
	block[1] = {2, 3};
	const std::string text = order_clipboard::encode(block);
	EXPECT_EQ(text, "ORDER_COPY:2,2,0,1,2,3");
	const auto back = order_clipboard::decode(text);
	ASSERT_TRUE(back);
	EXPECT_EQ(*back, block);

	Vector2d<int> wide(1, 3);
	wide[0] = {255, 16, 7};
	// Width comes before height in the text, while the block is built with rows first: one row of
	// three columns reads 3,1.
	EXPECT_EQ(order_clipboard::encode(wide), "ORDER_COPY:3,1,255,16,7");
	EXPECT_EQ(*order_clipboard::decode("ORDER_COPY:3,1,255,16,7\n"), wide) << "one closing line break is fine";
}

TEST(OrderClipboardTest, NumbersOutsideThePatternRangeAreLeftToThePaste)
{
	const auto b = order_clipboard::decode("ORDER_COPY:2,1,-3,300");
	ASSERT_TRUE(b);
	EXPECT_EQ((*b)[0], (std::vector<int>{-3, 300}));
}

TEST(OrderClipboardTest, MalformedTextsAreRefused)
{
	const char* cases[] = {
		"",
		"ORDER_COPY",
		"ORDER_COPY:",
		"PATTERN_COPY:2,1,3,4",
		"order_copy:1,1,3",
		" ORDER_COPY:1,1,3",
		"ORDER_COPY:2,1,3,,4",
		"ORDER_COPY:0,1,5",
		"ORDER_COPY:1,0,5",
		"ORDER_COPY:2,2,1,2,3",
		"ORDER_COPY:1,1,",
		"ORDER_COPY:1,1",
		"ORDER_COPY:1,1,3,",
		"ORDER_COPY:1,1,x",
		"ORDER_COPY:1,1,0x10",
		"ORDER_COPY:1,1, 3",
		"ORDER_COPY:1,1,-",
		"ORDER_COPY:-1,1,3",
		"ORDER_COPY:+1,1,3",
		"ORDER_COPY:1,1,99999999999",
		"ORDER_COPY:4294967297,1,3",
		"ORDER_COPY:65536,65536,1",
		"ORDER_COPY:1,2,3\n4",
	};
	// Among the cases, 4294967297 is 2^32 + 1 and would pass for a width of 1 if cut to 32 bits.
	for (const char* text : cases) {
		SCOPED_TRACE(text);
		EXPECT_FALSE(order_clipboard::decode(text));
	}
}

TEST(OrderClipboardTest, AHugeDeclaredBlockIsRefusedBeforeAnythingIsAllocated)
{
	// Width x height overflows 32 bits; the value count is compared first.
	EXPECT_FALSE(order_clipboard::decode("ORDER_COPY:2147483647,2147483647,1,2"));
	// A million values are declared and only a thousand follow.
	std::string many = "ORDER_COPY:1000,1000,";
	for (int i = 0; i < 999; ++i) many += "1,";
	many += "1";
	EXPECT_FALSE(order_clipboard::decode(many));

	// Larger than any song, even when every value is there.
	std::string huge = "ORDER_COPY:257,256,";
	for (int i = 0; i < 257 * 256 - 1; ++i) huge += "0,";
	huge += "0";
	EXPECT_FALSE(order_clipboard::decode(huge));
	// 256 x 256 is the largest size tried that is accepted; one more column, as above, is refused.
	std::string fits = "ORDER_COPY:256,256,";
	for (int i = 0; i < 256 * 256 - 1; ++i) fits += "0,";
	fits += "0";
	EXPECT_TRUE(order_clipboard::decode(fits));
}
