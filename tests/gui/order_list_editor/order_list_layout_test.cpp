/*
 * Checks the order list's geometry and cursor arithmetic as plain numbers, with no widget or real
 * font involved. A layout is fed font measures and a widget size, and then answers questions about
 * sizes, hit tests and scrolling. The cursor functions only map an index, a step and a count to a
 * new index.
 */
#include <gtest/gtest.h>

#include "gui/order_list_editor/order_list_layout.h"

namespace
{
// A font of 8-pixel digits, cap height 10, ascent 12, descent 3 (leading 3, row 13) and a
// header font 15 high with ascent 12 (header 20 high).
OrderListLayout makeLayout(int width, int height, bool hex = true)
{
	OrderListLayout l;
	l.setFontMeasures({8, 10, 12, 3, 15, 12}, hex);
	l.setWidgetSize(width, height);
	return l;
}
}

TEST(OrderListLayoutTest, MetricsFollowTheFontsAndTheRowNumberBase)
{
	const auto hex = makeLayout(200, 300, true);
	EXPECT_EQ(hex.charWidth(), 8);
	EXPECT_EQ(hex.leading(), 3);
	EXPECT_EQ(hex.rowHeight(), 13);
	// These values recur below: a header of 20, rows of 10 + 3 = 13, a number column of 18 and
	// tracks of 28 pixels.
	EXPECT_EQ(hex.headerHeight(), 20);
	EXPECT_EQ(hex.headerTextHeight(), 14);
	EXPECT_EQ(hex.rowNumberDigits(), 2);
	EXPECT_EQ(hex.rowNumberBase(), 16);
	EXPECT_EQ(hex.rowNumberWidth(), 2 * 8 + 2);
	EXPECT_EQ(hex.trackWidth(), 3 * 8 + 2 * 2);
	EXPECT_EQ(hex.textOffset(), 28 / 2 - 8);

	const auto dec = makeLayout(200, 300, false);
	EXPECT_EQ(dec.rowNumberDigits(), 3);
	EXPECT_EQ(dec.rowNumberBase(), 10);
	EXPECT_EQ(dec.rowNumberWidth(), 3 * 8 + 2);
}

TEST(OrderListLayoutTest, ViewedRowsAreOddAndCoverTheArea)
{
	struct Case
	{
		const char* name;
		int height;
		int rows;
	} cases[] = {
		{"shorter than header and one row: three rows", 25, 3},
		{"exactly one row", 33, 3},  // n = 1 is odd: n + 2
		{"two rows", 46, 3},		 // n = 2 is even: n + 1
		{"ten rows", 150, 11},
		{"eleven rows", 163, 13},
	};
	// The odd count gives the cursor's row a true middle. At height 150 the area is 130, ten rows,
	// so eleven are drawn: 143 pixels with the centre row at (143 - 13) / 2 = 65.
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		const auto l = makeLayout(200, c.height);
		EXPECT_EQ(l.viewedRowCount(), c.rows);
		EXPECT_EQ(l.rowsImageHeight(), c.rows * l.rowHeight());
		EXPECT_GE(l.rowsImageHeight(), l.rowsAreaHeight());
		EXPECT_EQ(l.centreRowTop(), (l.rowsImageHeight() - l.rowHeight()) / 2);
	}
	// Only 25 - 20 = 5 pixels are left under the header, but the area never gets smaller than one
	// row.
	EXPECT_EQ(makeLayout(200, 25).rowsAreaHeight(), 13);
}

TEST(OrderListLayoutTest, HoverFindsTheHeaderTheRowNumbersAndTheCells)
{
	const auto l = makeLayout(18 + 4 * 28, 300);
	// The line is taken from the layout, so the checks hold wherever the centre row falls. A
	// result of -2 means the header or the number column, -1 a place with no order or track.
	const int line = l.hoverReferenceLine();
	// Orders: the cursor's row starts at the reference line.
	EXPECT_EQ(l.hoverOrder(5, 10, 20), -2);
	EXPECT_EQ(l.hoverOrder(l.headerHeight(), 10, 20), -2);
	EXPECT_EQ(l.hoverOrder(line, 10, 20), 10);
	EXPECT_EQ(l.hoverOrder(line + l.rowHeight() - 1, 10, 20), 10);
	EXPECT_EQ(l.hoverOrder(line + l.rowHeight(), 10, 20), 11);
	EXPECT_EQ(l.hoverOrder(line - 1, 10, 20), 9);
	// With the cursor on 1 of three orders, three rows further down would be order 4.
	EXPECT_EQ(l.hoverOrder(line + 3 * l.rowHeight(), 1, 3), -1) << "below the last order";
	EXPECT_EQ(l.hoverOrder(line - 3 * l.rowHeight(), 1, 3), -1) << "above order 0";

	// Tracks: an edge belongs to the column left of it.
	EXPECT_EQ(l.hoverTrack(18, 0, 4), -2);
	EXPECT_EQ(l.hoverTrack(19, 0, 4), 0);
	// x = 46 is the edge between the first two columns and still counts as track 0; 47 is track 1.
	EXPECT_EQ(l.hoverTrack(18 + 28, 0, 4), 0);
	EXPECT_EQ(l.hoverTrack(18 + 29, 0, 4), 1);
	EXPECT_EQ(l.hoverTrack(19, 2, 4), 2);
	EXPECT_EQ(l.hoverTrack(18 + 3 * 28, 2, 4), -1) << "right of the last column";
}

TEST(OrderListLayoutTest, DragPositionsAreClampedIntoTheSong)
{
	const auto l = makeLayout(200, 300);
	EXPECT_EQ(l.clampedOrderAt(2, 0, 8), 0) << "the header is the top row";
	// Whole rows between the header and the cursor's row are counted, plus one for the row the
	// header partly covers; the result stops at 0.
	EXPECT_EQ(l.clampedOrderAt(2, 6, 8), std::max(0, 6 - (l.hoverReferenceLine() - l.headerHeight()) / l.rowHeight() - 1));
	EXPECT_EQ(l.clampedOrderAt(299, 6, 8), 7) << "past the last order";
	EXPECT_EQ(l.clampedOrderAt(l.hoverReferenceLine(), 3, 8), 3);
}

TEST(OrderListLayoutTest, WidthsAndScrollableCount)
{
	const auto l = makeLayout(18 + 3 * 28 + 10, 300);
	EXPECT_EQ(l.maximumWidth(16), 18 + 16 * 28);
	EXPECT_EQ(l.widthFromLeftToEnd(16, 10), 18 + 6 * 28);
	EXPECT_EQ(l.drawnWidth(16, 0), l.widgetWidth());
	// The drawn width is the smaller of the widget's width, 112, and what is left of the song: two
	// columns from track 14 on, 74.
	EXPECT_EQ(l.drawnWidth(16, 14), 18 + 2 * 28);
	// The 10 spare pixels make no whole column, so three fit and 16 - 3 = 13 can be scrolled.
	EXPECT_EQ(l.scrollableCountByTrack(16), 13);
	EXPECT_EQ(l.scrollableCountByTrack(3), 0);
	EXPECT_EQ(l.scrollableCountByTrack(2), 0);
}

TEST(OrderListLayoutTest, TheViewFollowsTheCursorColumn)
{
	const auto l = makeLayout(18 + 3 * 28, 300);  // three whole columns
	EXPECT_EQ(l.followLeftTrack(0, 1, 2), 0);
	// The arguments are the left column, the old and the new cursor column. Columns 0 to 2 are in
	// view, so a cursor on 3 shifts the view by one; a cursor on 9 needs 7 to 9.
	EXPECT_EQ(l.followLeftTrack(0, 2, 3), 1);
	EXPECT_EQ(l.followLeftTrack(0, 0, 9), 7);
	EXPECT_EQ(l.followLeftTrack(5, 6, 4), 4);
	EXPECT_EQ(l.followLeftTrack(5, 15, 0), 0) << "a warp to the first column";
	const auto tiny = makeLayout(10, 300);
	EXPECT_EQ(tiny.followLeftTrack(0, 0, 3), 3) << "a widget narrower than a column keeps the cursor shown";
}

TEST(OrderListCursorTest, HorizontalMovesStopOrWrapAndVerticalMovesAlwaysWrap)
{
	struct Case
	{
		const char* name;
		int index, n, count;
		bool warp;
		int expected;
	} cases[] = {
		{"right inside", 2, 1, 16, false, 3},
		{"right on the last column stops", 15, 1, 16, false, 15},
		{"right on the last column wraps", 15, 1, 16, true, 0},
		{"left on the first column stops", 0, -1, 16, false, 0},
		{"left on the first column wraps", 0, -1, 16, true, 15},
		{"a long jump wraps more than once", 3, 40, 16, true, 11},
		{"a long jump back wraps more than once", 3, -40, 16, true, 11},
		{"no move", 4, 0, 16, true, 4},
	};
	// Wrapping has to cope with jumps longer than the row: 3 + 40 = 43 leaves 11 after two times
	// 16, and 3 - 40 = -37 gives 11 after adding 48.
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(order_cursor::horizontalTarget(c.index, c.n, c.count, c.warp), c.expected);
	}
	EXPECT_EQ(order_cursor::verticalTarget(7, 1, 8), 0);
	EXPECT_EQ(order_cursor::verticalTarget(0, -1, 8), 7);
	EXPECT_EQ(order_cursor::verticalTarget(6, 4, 8), 2) << "page down near the end continues from the top";
	// 1 - 20 = -19, and three times 8 brings it back to 5.
	EXPECT_EQ(order_cursor::verticalTarget(1, -20, 8), 5);
}

TEST(OrderListLayoutTest, ColumnsWidenToTheirHeaderNames)
{
	OrderListLayout l;
	// Header names 34 px wide in a proportional font: wider than three 8-px digits.
	l.setFontMeasures({8, 10, 12, 3, 15, 12, 34}, true);
	// The seventh measure is the width of the header names, which makeLayout leaves out. 34 + 6 =
	// 40 beats the 28 pixels the digits need; a name of 16 gives 22 and loses.
	EXPECT_EQ(l.trackWidth(), 34 + 2 * 3);
	// Narrow names leave the columns as wide as their digits need.
	l.setFontMeasures({8, 10, 12, 3, 15, 12, 16}, true);
	EXPECT_EQ(l.trackWidth(), 3 * 8 + 2 * 2);
}
