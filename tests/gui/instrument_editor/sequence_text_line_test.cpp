// The text line of the sequence graphs: printing and parsing without any widget.
#include <gtest/gtest.h>
#include "gui/instrument_editor/sequence_text_line.h"

namespace stl = sequence_text_line;

namespace
{
// Parser settings for one kind of graph. A written number is row + offset, and the row must lie in
// 0 to max - 1: with offset -48 and max 96 the text may hold -48 to 47.
struct Graph
{
	int offset = 0;
	int max = 16;
	// Bit mask of the release kinds the text may contain; a kind outside it makes the whole line
	// fail.
	int permitted = stl::FIXED_RELEASE_BIT;

	std::optional<stl::Parsed> parse(const QString& text) const
	{
		// The readers get the text, the position and the column list by reference, so each can
		// move the position on and append columns. A slope appends several at once.
		return stl::parse(
			text, permitted,
			[this](QString& t, int& p, std::vector<SequenceColumn>& c) { return stl::readSlope(t, p, c, offset, max); },
			[this](QString& t, int& p, std::vector<SequenceColumn>& c) { return stl::readValue(t, p, c, offset, max); });
	}
};

std::vector<int> rows(const stl::Parsed& p)
{
	std::vector<int> r;
	for (const SequenceColumn& c : p.cols) r.push_back(c.row);
	return r;
}

QString printRows(const std::vector<int>& values, const std::vector<SequenceLoop>& loops,
				  const InstrumentSequenceRelease& release, int offset = 0)
{
	std::vector<SequenceColumn> cols;
	// Only the row matters to these tests; the formatter below adds the offset that parsing takes
	// away again.
	for (int v : values) cols.push_back({v, -1, QString()});
	return stl::print(cols, loops, release, [offset](const SequenceColumn& c) { return QString::number(c.row + offset); });
}
}

TEST(SequenceTextLine, PrintsLoopsCountsAndRelease)
{
	const InstrumentSequenceRelease none;
	EXPECT_EQ(printRows({0, 1}, {{0, 1, 1}}, none), "[ 0 1 ] ");
	// A count of 1 is printed as a bare bracket, so a number appears only from 2 upwards.
	EXPECT_EQ(printRows({0, 1}, {{0, 1, 2}}, none), "[ 0 1 ]2 ");
	EXPECT_EQ(printRows({0, 1, 2, 3}, {{1, 2, 3}}, InstrumentSequenceRelease(InstrumentSequenceRelease::FixedRelease, 3)),
			  "0 [ 1 2 ]3 | 3 ");
	// Both loops end on the last column: the inner one closes first.
	EXPECT_EQ(printRows({0, 1, 2}, {{1, 2, 4}, {2, 2, 1}}, none), "0 [ 1 [ 2 ] ]4 ");
	EXPECT_EQ(printRows({48, 50}, {}, InstrumentSequenceRelease(InstrumentSequenceRelease::AbsoluteRelease, 0), -48),
			  "/ 0 2 ");
	EXPECT_EQ(printRows({}, {}, none), "");
}

// A line that must parse, with what it must give. loops is ordered from the outer loop inwards,
// closed in the order the brackets close, so nested loops appear reversed between the two. Without
// a release, releasePos is -1.
struct AcceptedCase
{
	const char* name;
	const char* text;
	std::vector<int> rows;
	std::vector<SequenceLoop> loops;
	std::vector<SequenceLoop> closed;
	InstrumentSequenceRelease::ReleaseType releaseType;
	int releasePos;
	int offset;
	int permitted;
};

TEST(SequenceTextLine, AcceptsWellFormedLines)
{
	using R = InstrumentSequenceRelease;
	// A slope includes both ends even when the step does not land on the last one: 0 to 5 by 2
	// gives 0, 2, 4 and then 5. With offset -48, the text -2 becomes row -2 + 48 = 46.
	const AcceptedCase cases[] = {
		{"values", "0 1 2", {0, 1, 2}, {}, {}, R::NoRelease, -1, 0, 1},
		{"brackets_without_spaces", "0[1 2]3", {0, 1, 2}, {{1, 2, 3}}, {{1, 2, 3}}, R::NoRelease, -1, 0, 1},
		{"release_before_first_value", "|3 4", {3, 4}, {}, {}, R::FixedRelease, 0, 0, 1},
		{"nested_loops_reported_outer_first", "[ 0 [ 1 ] ]3 2", {0, 1, 2}, {{0, 1, 3}, {1, 1, 1}},
		 {{1, 1, 1}, {0, 1, 3}}, R::NoRelease, -1, 0, 1},
		{"rising_slope", "0_4", {0, 1, 2, 3, 4}, {}, {}, R::NoRelease, -1, 0, 1},
		{"rising_slope_with_step_and_spaces", "0 _ 5 _ 2", {0, 2, 4, 5}, {}, {}, R::NoRelease, -1, 0, 1},
		{"falling_slope_with_step", "4_0_-2", {4, 2, 0}, {}, {}, R::NoRelease, -1, 0, 1},
		{"slope_with_offset", "-2_2", {46, 47, 48, 49, 50}, {}, {}, R::NoRelease, -1, -48, 1},
		{"relative_release_when_permitted", "1 : 2", {1, 2}, {}, {}, R::RelativeRelease, 1, 0, 7},
		{"lowest_value_with_offset", "-48", {0}, {}, {}, R::NoRelease, -1, -48, 1},
	};
	for (const AcceptedCase& c : cases) {
		SCOPED_TRACE(c.name);
		Graph g;
		g.offset = c.offset;
		g.max = c.offset == 0 ? 16 : 96;
		g.permitted = c.permitted;
		const std::optional<stl::Parsed> p = g.parse(c.text);
		// Stops the test here on a failed parse, since the checks below dereference the result.
		ASSERT_TRUE(p.has_value());
		EXPECT_EQ(rows(*p), c.rows);
		EXPECT_EQ(p->loops, c.loops);
		EXPECT_EQ(p->closedLoops, c.closed);
		EXPECT_EQ(p->release.getType(), c.releaseType);
		EXPECT_EQ(p->release.getBeginPos(), c.releasePos);
	}
}

TEST(SequenceTextLine, RejectsMalformedLines)
{
	// Several lines fail for what they mean, not how they look: a count of 1 has to be written as
	// a bare bracket, a release needs a column after it, and two loops may not share one range.
	// The value 4294967296 is 2 to the 32nd: cut to 32 bits it would become 0, which offset -48
	// would turn into the valid row 48, so the size must be checked before narrowing.
	const struct
	{
		const char* name;
		const char* text;
		int offset;
	} cases[] = {
		{"close_first", "] 1", 0},
		{"never_closed", "[ 1 2", 0},
		{"empty_loop", "1 [ ] 2", 0},
		{"one_range_bracketed_twice", "[ [ 1 ] ]2", 0},
		{"count_of_one", "[ 1 ]1", 0},
		{"count_of_zero", "[ 1 ]0", 0},
		{"count_too_long", "[ 1 ]99999999999", 0},
		{"release_at_end", "1 2 |", 0},
		{"two_releases", "| 1 | 2", 0},
		{"not_permitted_release", "1 / 2", 0},
		{"value_at_max", "16", 0},
		{"negative_value", "-1", 0},
		{"value_above_range_after_offset", "48", -48},
		{"plus_sign", "+1", 0},
		{"tab", "1\t2", 0},
		{"letters", "1 x", 0},
		{"empty", "", 0},
		{"spaces_only", "   ", 0},
		{"equal_slope_ends", "3_3", 0},
		{"slope_step_the_wrong_way", "4_0_2", 0},
		{"number_too_long", "99999999999", 0},
		{"number_too_long_even_with_offset", "4294967296", -48},
		{"slope_end_too_long", "1_99999999999", 0},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		Graph g;
		g.offset = c.offset;
		g.max = c.offset == 0 ? 16 : 96;
		EXPECT_FALSE(g.parse(c.text).has_value());
	}
}

TEST(SequenceTextLine, PrintedTextParsesBackToTheSameSequence)
{
	Graph g;
	// The wider mask is the one under which the table above accepts a relative release.
	g.permitted = 7;
	const std::vector<int> values = {3, 1, 4, 1, 5, 9, 2, 6};
	const std::vector<SequenceLoop> loops = {{0, 5, 2}, {1, 2, 1}, {3, 4, 7}};
	const InstrumentSequenceRelease release(InstrumentSequenceRelease::RelativeRelease, 6);
	// The line in between is "[ 3 [ 1 4 ] [ 1 5 ]7 9 ]2 : 2 6 ". The bare bracket has to come back
	// as count 1, and the outer loop, though closed last, has to be listed first again.
	const std::optional<stl::Parsed> p = g.parse(printRows(values, loops, release));
	ASSERT_TRUE(p.has_value());
	EXPECT_EQ(rows(*p), values);
	EXPECT_EQ(p->loops, loops);
	EXPECT_EQ(p->release, release);
}
