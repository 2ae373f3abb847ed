#pragma once

// Geometry of the order list, free of widgets so that sizes and hit tests can be checked on
// their own: a row-number column, then one column per visible track; the cursor's order always
// sits in the middle row of the rows area under the header.
class OrderListLayout
{
public:
	// What the fonts give: the advance of "0", the rows font's cap height, ascent and descent,
	// and the header font's height and ascent.
	struct FontMeasures
	{
		int zeroAdvance;
		int capHeight;
		int ascent;
		int descent;
		int headerHeight;
		int headerAscent;
		// Advance of the widest track name in the header font: a column never squeezes its name.
		int headerLabelWidth = 0;
	};

	OrderListLayout();

	void setFontMeasures(const FontMeasures& fm, bool rowNumberInHex);
	// Rebuilds the rows layout for a widget of this size.
	void setWidgetSize(int width, int height);

	// Metrics.
	int charWidth() const { return charWidth_; }
	int rowHeight() const { return rowHeight_; }
	int capHeight() const { return capHeight_; }
	int leading() const { return leading_; }
	int headerHeight() const { return headerHeight_; }
	int headerTextHeight() const { return headerTextHeight_; }
	int rowNumberDigits() const { return rowNumDigits_; }
	int rowNumberBase() const { return rowNumBase_; }
	int rowNumberWidth() const { return rowNumWidth_; }
	int trackWidth() const { return trackWidth_; }
	// Left offset of the two pattern digits inside a cell.
	int textOffset() const { return trackWidth_ / 2 - charWidth_; }

	// Rows layout.
	int widgetWidth() const { return widgetWidth_; }
	int widgetHeight() const { return widgetHeight_; }
	int viewedRowCount() const { return viewedRowCount_; }
	int rowsAreaHeight() const { return rowsAreaHeight_; }
	int rowsImageHeight() const { return rowsImageHeight_; }
	int rowsImageOffset() const { return rowsImageOffset_; }
	int centreRowTop() const { return centreRowTop_; }
	int centreRowBaseline() const { return centreRowBaseline_; }
	// The y from which hovered orders are counted.
	int hoverReferenceLine() const { return hoverLine_; }

	// Widths for a list of trackCount visible tracks whose first shown column is leftTrack.
	int widthFromLeftToEnd(int trackCount, int leftTrack) const;
	int maximumWidth(int trackCount) const;
	int drawnWidth(int trackCount, int leftTrack) const;
	// Left-track positions the view can scroll through: the columns that do not fit.
	int scrollableCountByTrack(int trackCount) const;
	// Left x of the column of a visible index.
	int columnX(int index, int leftTrack) const;

	// Hit tests. hoverOrder gives -2 over the header and -1 outside the song; hoverTrack -2
	// over the row numbers and -1 right of the last column (an edge belongs to its left column).
	int hoverOrder(int y, int cursorOrder, int orderCount) const;
	int hoverTrack(int x, int leftTrack, int trackCount) const;
	// The order under y brought into the song: the header counts as the top row shown.
	int clampedOrderAt(int y, int cursorOrder, int orderCount) const;

	// The left track after the cursor moved from oldIndex to target, keeping target in view.
	int followLeftTrack(int leftTrack, int oldIndex, int target) const;

private:
	int charWidth_, rowHeight_, capHeight_, leading_, headerHeight_, headerTextHeight_;
	int rowNumDigits_, rowNumBase_, rowNumWidth_, trackWidth_;
	int widgetWidth_, widgetHeight_;
	int viewedRowCount_, rowsAreaHeight_, rowsImageHeight_, rowsImageOffset_, centreRowTop_, centreRowBaseline_;
	int hoverLine_;
};

namespace order_cursor
{
// Column after moving n columns (negative: left). Past either end it wraps with warp, else it
// stops at the end. count must be positive.
int horizontalTarget(int index, int n, int count, bool warp);
// Order after moving n orders (negative: up), always wrapping around the order count.
int verticalTarget(int order, int n, int count);
}
