/*
 * Exercises the groove functions as plain calls on vectors of speeds, with no dialog involved.
 * Operations that can fail return an optional, which the tests compare with the new groove or, for
 * a refusal, with nullopt. The limits are shared: a result that could not be stored is refused,
 * and isStorable states the same bounds directly.
 */
#include "gui/module_dialogs/groove_operations.h"

#include <gtest/gtest.h>

namespace
{
using G = std::vector<int>;
using Opt = std::optional<G>;

TEST(GrooveOperationsTest, generates_d_speeds_adding_up_to_n_longest_last)
{
	struct Case
	{
		int n, d;
		Opt out;
	};
	// 13 over 2 gives 7 and 6, the first speed taking the remainder; 10 over 4 spreads its
	// remainder of 2 as 3, 2, 3, 2. 12 over 13 is refused because some speed would be 0.
	const Case cases[] = {
		{12, 2, G{6, 6}}, {13, 2, G{7, 6}}, {7, 3, G{3, 2, 2}}, {10, 4, G{3, 2, 3, 2}},
		{5, 5, G{1, 1, 1, 1, 1}}, {100, 1, G{100}}, {12, 13, std::nullopt},
	};
	for (const auto& c : cases) EXPECT_EQ(groove_ops::generate(c.n, c.d), c.out) << c.n << "/" << c.d;
}

TEST(GrooveOperationsTest, shrinks_expands_and_pads)
{
	EXPECT_EQ(groove_ops::shrink({3, 3, 3, 3}), (Opt{G{6, 6}}));
	EXPECT_EQ(groove_ops::shrink({6, 5, 4, 3}), (Opt{G{11, 7}}));
	EXPECT_EQ(groove_ops::shrink({6, 5, 4}), std::nullopt);
	// An odd speed puts its larger half first, so 7 becomes 4, 3. A speed of 1 cannot be split
	// into two speeds of at least 1.
	EXPECT_EQ(groove_ops::expand({7, 6}), (Opt{G{4, 3, 3, 3}}));
	EXPECT_EQ(groove_ops::expand({2, 2}), (Opt{G{1, 1, 1, 1}}));
	EXPECT_EQ(groove_ops::expand({2, 1}), std::nullopt);
	// A speed s becomes s - pad followed by pad, so padding 3 by 3 is refused for leaving 0.
	EXPECT_EQ(groove_ops::pad({6, 6}, 1), (Opt{G{5, 1, 5, 1}}));
	EXPECT_EQ(groove_ops::pad({6, 4}, 3), (Opt{G{3, 3, 1, 3}}));
	EXPECT_EQ(groove_ops::pad({6, 3}, 3), std::nullopt);
}

TEST(GrooveOperationsTest, refuses_grooves_the_module_file_cannot_store)
{
	// Speeds are stored in one byte, lengths too, and a speed of 0 would stall playback.
	EXPECT_EQ(groove_ops::shrink({200, 100}), std::nullopt);
	// Expanding doubles the length: 128 speeds would give 256, while 127 give 254 and fit.
	EXPECT_EQ(groove_ops::expand(G(128, 4)), std::nullopt);
	EXPECT_TRUE(groove_ops::expand(G(127, 4)).has_value());
	EXPECT_EQ(groove_ops::pad(G(128, 6), 1), std::nullopt);
	EXPECT_FALSE(groove_ops::isStorable({}));
	EXPECT_FALSE(groove_ops::isStorable({0}));
	EXPECT_FALSE(groove_ops::isStorable({256}));
	EXPECT_TRUE(groove_ops::isStorable({1, 255}));
}

TEST(GrooveOperationsTest, parses_typed_speeds)
{
	struct Case
	{
		const char* text;
		Opt out;
	};
	const Case cases[] = {
		{"3  4 5", G{3, 4, 5}}, {" 6 6 ", G{6, 6}}, {"3,4", std::nullopt}, {"-3", std::nullopt},
		{"", std::nullopt}, {"   ", std::nullopt}, {"3\t4", std::nullopt}, {"0 6", std::nullopt},
		{"256", std::nullopt}, {"99999999999", std::nullopt}, {"255", G{255}},
	};
	for (const auto& c : cases) EXPECT_EQ(groove_ops::parse(c.text), c.out) << '"' << c.text << '"';
	// 510 blanks before one number still parse, so the limit counts speeds and not characters.
	EXPECT_EQ(groove_ops::parse(std::string(255 * 2, ' ') + "1"), (Opt{G{1}}));
	std::string many;
	for (int i = 0; i < 256; ++i) many += "1 ";
	EXPECT_EQ(groove_ops::parse(many), std::nullopt);
}

TEST(GrooveOperationsTest, writes_texts_and_the_speed_effect_column)
{
	EXPECT_EQ(groove_ops::toText({6, 6}), "6 6 ");
	EXPECT_EQ(groove_ops::toPatternClipboardText({5, 4, 3}), "PATTERN_COPY:3,2,3,0F,5,0F,4,0F,3,");
	EXPECT_DOUBLE_EQ(groove_ops::meanSpeed({7, 6}), 6.5);
}
}
