/*
 * Checks the arithmetic behind the pattern editor without creating a widget: cell widths and hit
 * tests, row placement, cursor moves, and selections. metrics() and song() supply small fixed
 * shapes, so the expected numbers can be worked out by hand. Cases mostly sit in tables whose
 * loops use SCOPED_TRACE to tell which entry failed. Positions are written as track, column,
 * order, step throughout.
 */
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>
#include "gui/pattern_editor/pattern_cursor.h"
#include "gui/pattern_editor/pattern_layout.h"
#include "gui/pattern_editor/pattern_selection.h"

namespace
{
// w = 10, q = 2: note 38, instrument 28, volume 28, effect id and value 24 pixels wide.
PatternMetrics metrics(bool hex = true)
{
	return PatternMetrics::fromFigures(10, 16, 4, 12, hex, 15, 20, 22, 2, 5, 8);
}

PatternSongShape song(std::vector<int> sizes)
{
	PatternSongShape s;
	s.orderCount = static_cast<int>(sizes.size());
	// The sizes are captured by value, so the callback stays valid after song() returns. at()
	// throws for an order outside the song, which turns a bad lookup into a test failure.
	s.patternSize = [sizes](int order) { return sizes.at(static_cast<size_t>(order)); };
	return s;
}
}

TEST(PatternMetrics, cell_widths_and_track_widths_come_from_the_character_width)
{
	const PatternMetrics m = metrics();
	EXPECT_EQ(m.rowHeight, 18);
	EXPECT_EQ(m.rowNumberWidth, 24);
	// The sum of the five basic cells: 38 + 28 + 28 + 24 + 24. Each further effect adds an id and
	// a value, 48 pixels.
	EXPECT_EQ(m.baseTrackWidth, 142);
	EXPECT_EQ(m.trackWidth(3), 142 + 3 * 48);
	EXPECT_EQ(metrics(false).rowNumberWidth, 34);  // three decimal digits

	const struct
	{
		// text is where the characters start. Ids begin 4 pixels into their cell and values at its
		// left edge, so both read as one group. Effects repeat every 48 pixels: the id at 94 is
		// followed by one at 142.
		int column, left, width, text;
	} cells[] = {{0, 0, 38, 4}, {1, 38, 28, 42}, {2, 66, 28, 70}, {3, 94, 24, 98},
				 {4, 118, 24, 118}, {5, 142, 24, 146}, {8, 214, 24, 214}, {10, 262, 24, 262}};
	for (const auto& c : cells) {
		SCOPED_TRACE(c.column);
		EXPECT_EQ(m.cellLeft(c.column), c.left);
		EXPECT_EQ(m.cellWidth(c.column), c.width);
		EXPECT_EQ(m.textLeft(c.column), c.text);
	}
}

TEST(PatternMetrics, a_boundary_pixel_belongs_to_the_cell_on_its_left)
{
	const PatternMetrics m = metrics();
	const struct
	{
		// Pixel 38 still counts as column 0 although column 1 starts there, and 39 is the first
		// hit on column 1. extra is the number of added effects: 143 lies beyond a plain track
		// (-1) but is column 5 when there is one more.
		int x, extra, column;
	} hits[] = {{0, 0, 0}, {38, 0, 0}, {39, 0, 1}, {66, 0, 1}, {67, 0, 2}, {94, 0, 2},
				{95, 0, 3}, {119, 0, 4}, {142, 0, 4}, {143, 0, -1}, {143, 1, 5}, {190, 1, 6}, {191, 1, -1}};
	for (const auto& h : hits) {
		SCOPED_TRACE(testing::Message() << "x " << h.x << " extra " << h.extra);
		EXPECT_EQ(m.columnAt(h.x, h.extra), h.column);
	}
}

TEST(PatternMetrics, effect_buttons_are_side_by_side_squares_clear_of_the_meter)
{
	const PatternMetrics m = metrics();	 // track 142 wide, header 41 high, its font 20 high
	EXPECT_GE(m.effectButtonSize, 14);
	EXPECT_LE(m.effectButtonTop + m.effectButtonSize, m.headerHeight - 5);	// the meter is 4 from the foot
	EXPECT_LE(m.effectButtonOffset + 2 * m.effectButtonSize, m.baseTrackWidth);
	const int l = m.effectButtonOffset;
	const int s = m.effectButtonSize;
	const int t = m.effectButtonTop;
	const struct
	{
		// button is -1 for the left square, 1 for the right one and 0 for a miss. Unlike the
		// columns, a square owns its left edge and not its right: l + s already belongs to the
		// second and l + 2 * s to neither.
		int x, y, button;
	} cases[] = {{l, t, -1},		 {l + s - 1, t + s - 1, -1}, {l + s, t, 1},	   {l + 2 * s - 1, t + s - 1, 1},
				 {l - 1, t, 0},		 {l + 2 * s, t, 0},			 {l, t + s, 0},	   {l + s, t - 1, 0},
				 {l + s, m.headerHeight - 3, 0}};
	for (const auto& c : cases) {
		SCOPED_TRACE(testing::Message() << "x " << c.x << " y " << c.y);
		EXPECT_EQ(m.effectButtonAt(c.x, c.y), c.button);
	}
}

TEST(PatternRowGeometry, the_visible_row_count_is_always_odd)
{
	const PatternMetrics m = metrics();	 // row height 18, header 41
	const struct
	{
		// An odd count leaves equally many rows above and below the cursor row. Five full rows
		// therefore give 7, not 6, and even a 10 pixel area gets 3.
		int rowsArea, count;
	} cases[] = {{4 * 18, 5}, {5 * 18, 7}, {5 * 18 + 17, 7}, {10, 3}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.rowsArea);
		const auto g = PatternRowGeometry::compute(m, m.headerHeight + c.rowsArea);
		EXPECT_EQ(g.visibleRowCount, c.count);
		EXPECT_EQ(g.cursorRowTop, (g.rowsHeight - 18) / 2);
	}
}

TEST(PatternRowGeometry, the_first_row_under_the_header_is_whole)
{
	const PatternMetrics m = metrics();	 // row height 18, header 41
	// Mixes whole and partial row heights, since a leftover part of a row is what could cut the
	// first one.
	for (int rowsArea : {4 * 18, 4 * 18 + 9, 5 * 18 + 1, 5 * 18 + 17, 7 * 18 + 5, 18}) {
		SCOPED_TRACE(rowsArea);
		const int widgetHeight = m.headerHeight + rowsArea;
		const auto g = PatternRowGeometry::compute(m, widgetHeight);
		EXPECT_EQ(g.rowOffset % 18, 0);	 // the area starts on a row boundary of the layers
		EXPECT_GE(g.rowsAreaTop, m.headerHeight);
		EXPECT_LT(g.rowsAreaTop, m.headerHeight + 18);
		EXPECT_EQ(g.rowsAreaTop + g.rowsAreaHeight, widgetHeight);
		// cursorRowTop is measured in the row layers; taking off the scrolled offset and adding
		// the area's top turns it into widget pixels. The check after it compares doubled centres
		// to stay in integers, so its limit of 18 allows 9 pixels, half a row.
		EXPECT_EQ(g.cursorRowTopInWidget, g.rowsAreaTop + g.cursorRowTop - g.rowOffset);
		// The cursor row stays in the middle of the rows below the header.
		EXPECT_LE(std::abs(2 * g.cursorRowTopInWidget + 18 - (widgetHeight + m.headerHeight)), 18);
	}
}

TEST(PatternTrackLayout, global_columns_scroll_ranges_and_hit_tests)
{
	const PatternMetrics m = metrics();
	// The numbers are added effects per track, giving 5, 7 and 11 columns that start at global
	// columns 0, 5 and 12.
	const PatternTrackLayout tracks({0, 1, 3});	 // 142, 190 and 286 pixels
	EXPECT_EQ(tracks.globalColumn(2, 3), 15);
	EXPECT_EQ(tracks.lastGlobalColumn(), 22);
	// 18 is what eleven columns per track give, 2 * 11 - 4. With false the visible columns count:
	// 12 - 4 = 8.
	EXPECT_EQ(tracks.columnDistance(0, 4, 2, 0, true), 18);
	EXPECT_EQ(tracks.columnDistance(0, 4, 2, 0, false), 8);
	// 400 pixels leave 376 beside the row numbers. Tracks 1 and 2 need 476 and don't fit, so the
	// view must be able to start at track 2.
	EXPECT_EQ(tracks.scrollableCountByTrack(m, 400), 2);
	EXPECT_EQ(tracks.scrollableCountByTrack(m, 1000), 0);
	EXPECT_EQ(tracks.leftTrackToShow(m, 0, 2, 400), 2);
	// Tracks 0 and 1 take 332 of the 376 pixels, so the view needn't move.
	EXPECT_EQ(tracks.leftTrackToShow(m, 0, 1, 400), 0);

	const struct
	{
		// -2 marks the row number area, which ends at pixel 24, and -1 the space after the last
		// track. left is the first track shown, so with left = 2 pixel 25 falls on track 2.
		int left, x, track, column;
	} hits[] = {{0, 24, -2, -2}, {0, 25, 0, 0}, {0, 166, 0, 4}, {0, 167, 1, 0}, {0, 356, 1, 6},
				{0, 357, 2, 0}, {0, 642, 2, 10}, {0, 643, -1, -1}, {2, 25, 2, 0}};
	for (const auto& h : hits) {
		SCOPED_TRACE(testing::Message() << "left " << h.left << " x " << h.x);
		int t = 0, c = 0;
		tracks.hitColumn(m, h.left, h.x, t, c);
		EXPECT_EQ(t, h.track);
		EXPECT_EQ(c, h.column);
	}
}

TEST(PatternCursor, column_moves_wrap_between_the_last_and_the_first_track_only_with_warp)
{
	const PatternTrackLayout tracks({0, 1, 3});
	const struct
	{
		const char* name;
		// Columns are counted across tracks, and a negative n goes left. From track 0, column 3,
		// ten to the right is global column 13, which is column 1 of track 2.
		int track, column, n;
		bool warp;
		int toTrack, toColumn;
	} moves[] = {
		{"right_on_the_last_column_stays", 2, 10, 1, false, 2, 10},
		{"right_on_the_last_column_wraps", 2, 10, 1, true, 0, 0},
		{"left_on_the_first_column_stays", 0, 0, -1, false, 0, 0},
		{"left_on_the_first_column_wraps", 0, 0, -1, true, 2, 10},
		{"right_into_the_next_track", 0, 4, 1, false, 1, 0},
		{"right_over_a_whole_track", 0, 3, 10, false, 2, 1},
		{"left_into_the_previous_track", 1, 0, -1, false, 0, 4},
	};
	for (const auto& m : moves) {
		SCOPED_TRACE(m.name);
		const auto r = pattern_cursor::moveRight(tracks, m.track, m.column, m.n, m.warp);
		EXPECT_EQ(r.track, m.toTrack);
		EXPECT_EQ(r.column, m.toColumn);
	}
}

TEST(PatternCursor, step_moves_continue_into_neighbouring_orders_or_wrap_in_the_pattern)
{
	const auto s = song({64, 32, 16});
	const struct
	{
		const char* name;
		// With warp the three patterns form one ring of 112 rows. Order 1, step 2 is row 66; 100
		// up gives -34, which wraps to 78, or order 1, step 14.
		int order, step, n;
		bool warp;
		int toOrder, toStep;
	} moves[] = {
		{"down_past_the_end_goes_to_the_next_order", 0, 63, 1, true, 1, 0},
		{"down_past_the_end_wraps_in_the_pattern", 0, 63, 1, false, 0, 0},
		{"down_past_the_last_order_goes_to_order_0", 2, 15, 1, true, 0, 0},
		{"up_from_order_0_goes_to_the_last_order", 0, 0, -1, true, 2, 15},
		{"up_from_step_0_wraps_in_the_pattern", 0, 0, -1, false, 0, 63},
		{"page_up_into_the_previous_order", 1, 2, -4, true, 0, 62},
		{"far_up_through_several_orders", 1, 2, -100, true, 1, 14},
		{"no_move", 1, 5, 0, true, 1, 5},
	};
	for (const auto& m : moves) {
		SCOPED_TRACE(m.name);
		const auto r = pattern_cursor::moveDown(s, m.order, m.step, m.n, m.warp);
		EXPECT_EQ(r.order, m.toOrder);
		EXPECT_EQ(r.step, m.toStep);
	}
}

TEST(PatternCursor, highlighted_step_jumps_cross_orders_and_survive_a_zero_highlight)
{
	const auto s = song({64, 64});
	// From step 61 the next highlighted row is step 0 of the next order.
	const int next = pattern_cursor::nextHighlightDistance(s, 0, 61, 4);
	// Steps 61 to 63 are left in the pattern, and the next multiple of 4 is the start of order 1.
	EXPECT_EQ(next, 3);
	const auto landed = pattern_cursor::moveDown(s, 0, 61, next, true);
	EXPECT_EQ(landed.order, 1);
	EXPECT_EQ(landed.step, 0);
	// From step 0 of order 0 the previous one lies in the last order.
	const int prev = pattern_cursor::previousHighlightDistance(s, 0, 0, 4);
	const auto back = pattern_cursor::moveDown(s, 0, 0, prev, true);
	EXPECT_EQ(back.order, 1);
	EXPECT_EQ(back.step, 60);
	EXPECT_EQ(pattern_cursor::previousHighlightDistance(s, 0, 5, 4), -1);
	// A highlight of 0 marks no rows, so the jump falls back to a single step in either direction.
	EXPECT_EQ(pattern_cursor::nextHighlightDistance(s, 0, 5, 0), 1);
	EXPECT_EQ(pattern_cursor::previousHighlightDistance(s, 0, 5, 0), -1);
}

TEST(PatternCursor, distances_positions_and_row_hits_walk_through_pattern_sizes)
{
	const auto s = song({64, 32, 16});
	// Four steps remain from step 60 to the end of order 0, plus two in order 1.
	EXPECT_EQ(pattern_cursor::stepDistance(s, 0, 60, 1, 2), 6);
	EXPECT_EQ(pattern_cursor::stepDistance(s, 1, 2, 0, 60), -6);
	EXPECT_EQ(pattern_cursor::stepDistance(s, 0, 10, 2, 0), 54 + 32);
	// Only order and step are worked out; track and column stay -1 for the caller.
	EXPECT_EQ(pattern_cursor::positionFrom(s, 0, 60, 6), (PatternPosition{-1, -1, 1, 2}));
	// Row 66 minus 70 lies before the song. Unlike moveDown with warp, positionFrom doesn't wrap
	// but reports no position.
	EXPECT_EQ(pattern_cursor::positionFrom(s, 1, 2, -70), NO_PATTERN_POSITION);
	EXPECT_EQ(pattern_cursor::positionFrom(s, 2, 10, 6), NO_PATTERN_POSITION);

	// The offset is in rows and rounds down, so -0.5 is already the row above, while 1.2 is one
	// row below. Past either end of the song the order is -1.
	const auto above = pattern_cursor::rowAt(s, 1, 0, -0.5);
	EXPECT_EQ(above.order, 0);
	EXPECT_EQ(above.step, 63);
	const auto below = pattern_cursor::rowAt(s, 1, 31, 1.2);
	EXPECT_EQ(below.order, 2);
	EXPECT_EQ(below.step, 0);
	EXPECT_EQ(pattern_cursor::rowAt(s, 0, 0, -1.5).order, -1);
	EXPECT_EQ(pattern_cursor::rowAt(s, 2, 15, 1.0).order, -1);
}

TEST(PatternSelection, the_rectangle_from_an_anchor_takes_the_cells_order)
{
	const struct
	{
		const char* name;
		PatternPosition start, end;
		// The last step of the end's pattern. An anchor in another order can't be part of the
		// rectangle, so the block runs from the end's step 5 to this bound, 31. Steps are sorted
		// apart from the columns, so a drag up and to the right still gives the lower step first.
		int lastStep;
		PatternPosition ul, lr;
	} cases[] = {
		{"left_anchor_above", {0, 1, 0, 2}, {1, 3, 0, 8}, 63, {0, 1, 0, 2}, {1, 3, 0, 8}},
		{"left_anchor_below", {0, 1, 0, 10}, {1, 3, 0, 4}, 63, {0, 1, 0, 4}, {1, 3, 0, 10}},
		{"right_anchor_below_dragged_up_left", {2, 0, 0, 10}, {1, 4, 0, 2}, 63, {1, 4, 0, 2}, {2, 0, 0, 10}},
		{"right_anchor_above", {2, 0, 0, 1}, {1, 4, 0, 9}, 63, {1, 4, 0, 1}, {2, 0, 0, 9}},
		{"anchor_of_another_order_is_bounded", {0, 0, 0, 60}, {1, 0, 1, 5}, 31, {0, 0, 1, 5}, {1, 0, 1, 31}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		const auto sel = PatternSelection::fromAnchor(c.start, c.end, c.lastStep);
		EXPECT_EQ(sel.upperLeft, c.ul);
		EXPECT_EQ(sel.lowerRight, c.lr);
	}

	PatternSelection sel{{0, 3, 0, 2}, {1, 1, 0, 4}};
	// Columns matter only on the edge tracks: on track 0 the selection runs from column 3 onwards,
	// on track 1 up to column 1. That is why column 10 of track 0 is inside and column 2 of track
	// 1 is not.
	EXPECT_TRUE(sel.contains(0, 10, 0, 3));
	EXPECT_TRUE(sel.contains(1, 1, 0, 4));
	EXPECT_FALSE(sel.contains(0, 2, 0, 3));
	EXPECT_FALSE(sel.contains(1, 2, 0, 3));
	EXPECT_FALSE(sel.contains(0, 5, 0, 5));
	EXPECT_FALSE(sel.contains(0, 5, 1, 3));
	sel.clear();
	EXPECT_FALSE(sel.exists());
	EXPECT_FALSE(sel.contains(0, 0, -1, -1));
}

TEST(PatternSelection, select_commands_and_the_alternating_select_all)
{
	const PatternPosition cursor{2, 5, 1, 7};
	const struct
	{
		// 2 takes the cursor's row over the tracks, 3 its column, 4 its track and 5 the whole
		// pattern. The 32 steps and 4 tracks passed below give the bounds 31 and 3, and whole
		// tracks reach column 10.
		int type;
		PatternPosition ul, lr;
	} cases[] = {
		{2, {0, 0, 1, 7}, {3, 10, 1, 7}},
		{3, {2, 5, 1, 0}, {2, 5, 1, 31}},
		{4, {2, 0, 1, 0}, {2, 10, 1, 31}},
		{5, {0, 0, 1, 0}, {3, 10, 1, 31}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.type);
		// Starts at 1 so that the reset to -1 by these commands is visible.
		int state = 1;
		PatternPosition ul{}, lr{};
		ASSERT_TRUE(pattern_select::blockFor(c.type, cursor, 32, 4, state, ul, lr));
		EXPECT_EQ(state, -1);
		EXPECT_EQ(ul, c.ul);
		EXPECT_EQ(lr, c.lr);
	}

	// The caller keeps this between calls; it is how a repeated type 1 knows that the track was
	// taken last time and widens to the whole pattern.
	int state = -1;
	PatternPosition ul{}, lr{};
	ASSERT_TRUE(pattern_select::blockFor(1, cursor, 32, 4, state, ul, lr));
	EXPECT_EQ(ul, (PatternPosition{2, 0, 1, 0}));  // the cursor's track first
	ASSERT_TRUE(pattern_select::blockFor(1, cursor, 32, 4, state, ul, lr));
	EXPECT_EQ(ul, (PatternPosition{0, 0, 1, 0}));  // then every track
	EXPECT_EQ(lr, (PatternPosition{3, 10, 1, 31}));
	// Type 0 selects nothing, which is reported by the result.
	EXPECT_FALSE(pattern_select::blockFor(0, cursor, 32, 4, state, ul, lr));
	EXPECT_EQ(state, -1);
}
