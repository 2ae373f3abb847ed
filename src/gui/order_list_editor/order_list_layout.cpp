/*
 * Turns font measures and a widget size into pixel sizes, then uses them to translate between
 * pixels and order or track numbers. setFontMeasures finishes by running setWidgetSize on the
 * stored size, because the rows layout depends on the row and header heights. The order_cursor
 * functions stand apart and do plain index arithmetic.
 */
#include "gui/order_list_editor/order_list_layout.h"

#include <algorithm>
#include <cmath>

OrderListLayout::OrderListLayout()
	: charWidth_(8), rowHeight_(14), capHeight_(10), leading_(4), headerHeight_(20), headerTextHeight_(14),
	  rowNumDigits_(2), rowNumBase_(16), rowNumWidth_(18), trackWidth_(28),
	  widgetWidth_(0), widgetHeight_(0),
	  viewedRowCount_(1), rowsAreaHeight_(0), rowsImageHeight_(0), rowsImageOffset_(0), centreRowTop_(0),
	  centreRowBaseline_(0), hoverLine_(0)
{
}

void OrderListLayout::setFontMeasures(const FontMeasures& fm, bool rowNumberInHex)
{
	// The lower bounds of 1 here and on the row height keep later divisions from dividing by zero.
	charWidth_ = std::max(1, fm.zeroAdvance);
	capHeight_ = fm.capHeight;
	leading_ = fm.ascent - fm.capHeight + fm.descent / 2;
	rowHeight_ = std::max(1, leading_ + capHeight_);
	headerHeight_ = fm.headerHeight + 5;
	headerTextHeight_ = fm.headerAscent + 2;
	const int q = charWidth_ / 4;
	rowNumDigits_ = rowNumberInHex ? 2 : 3;
	rowNumBase_ = rowNumberInHex ? 16 : 10;
	rowNumWidth_ = rowNumDigits_ * charWidth_ + q;
	// Names are drawn in the (proportional) header font; keep a gap of at least q on each side.
	trackWidth_ = std::max(3 * charWidth_ + 2 * q, fm.headerLabelWidth + 2 * std::max(q, 3));
	setWidgetSize(widgetWidth_, widgetHeight_);
}

void OrderListLayout::setWidgetSize(int width, int height)
{
	widgetWidth_ = width;
	widgetHeight_ = height;
	rowsAreaHeight_ = height - headerHeight_;
	if (rowsAreaHeight_ < rowHeight_) {
		rowsAreaHeight_ = rowHeight_;
		viewedRowCount_ = 3;
	}
	else {
		const int n = rowsAreaHeight_ / rowHeight_;
		// The count is odd so that one row is the exact middle, and large enough to cover the
		// area. With 14 px rows, 90 px holds 6 whole rows and gives 7; 100 px holds 7 and gives 9.
		viewedRowCount_ = (n % 2) ? n + 2 : n + 1;
	}
	rowsImageHeight_ = viewedRowCount_ * rowHeight_;
	rowsImageOffset_ = (rowsImageHeight_ - rowsAreaHeight_) / 2;
	centreRowTop_ = (rowsImageHeight_ - rowHeight_) / 2;
	centreRowBaseline_ = capHeight_ + centreRowTop_ + leading_ / 2;
	hoverLine_ = (height + headerHeight_) / 2 + leading_ / 2 - capHeight_;
}

int OrderListLayout::widthFromLeftToEnd(int trackCount, int leftTrack) const
{
	return (trackCount - leftTrack) * trackWidth_ + rowNumWidth_;
}

int OrderListLayout::maximumWidth(int trackCount) const
{
	return trackCount * trackWidth_ + rowNumWidth_;
}

int OrderListLayout::drawnWidth(int trackCount, int leftTrack) const
{
	return std::min(widgetWidth_, widthFromLeftToEnd(trackCount, leftTrack));
}

int OrderListLayout::scrollableCountByTrack(int trackCount) const
{
	// Counts whole columns only: width 100 less 18 for row numbers fits two columns of 28, so 10
	// tracks leave 8 positions.
	const int fit = widgetWidth_ > rowNumWidth_ ? (widgetWidth_ - rowNumWidth_) / trackWidth_ : 0;
	return std::max(0, trackCount - fit);
}

int OrderListLayout::columnX(int index, int leftTrack) const
{
	return rowNumWidth_ + (index - leftTrack) * trackWidth_;
}

int OrderListLayout::hoverOrder(int y, int cursorOrder, int orderCount) const
{
	if (y <= headerHeight_) return -2;
	const double g = static_cast<double>(y - hoverLine_) / rowHeight_;
	if (y < hoverLine_) {
		// Above the line g is negative, so 5 px up with 14 px rows gives ceil(-0.36) - 1 = -1, the
		// order before the cursor's.
		const int o = cursorOrder + static_cast<int>(std::ceil(g)) - 1;
		return o < 0 ? -1 : o;
	}
	const int o = cursorOrder + static_cast<int>(std::floor(g));
	return o >= orderCount ? -1 : o;
}

int OrderListLayout::hoverTrack(int x, int leftTrack, int trackCount) const
{
	if (x <= rowNumWidth_) return -2;
	for (int k = 1; leftTrack + k - 1 < trackCount; ++k) {
		if (x <= rowNumWidth_ + k * trackWidth_) return leftTrack + k - 1;
	}
	return -1;
}

int OrderListLayout::clampedOrderAt(int y, int cursorOrder, int orderCount) const
{
	const int yy = std::max(y, headerHeight_ + 1);
	const double g = static_cast<double>(yy - hoverLine_) / rowHeight_;
	const int o = yy < hoverLine_ ? cursorOrder + static_cast<int>(std::ceil(g)) - 1
								  : cursorOrder + static_cast<int>(std::floor(g));
	// The inner max keeps the upper bound from dropping below 0 for an empty song, which
	// std::clamp does not allow.
	return std::clamp(o, 0, std::max(0, orderCount - 1));
}

int OrderListLayout::followLeftTrack(int leftTrack, int oldIndex, int target) const
{
	// Scrolls right just until the target's right edge fits. With width 100, row numbers 18 and
	// tracks 28, moving to column 3 from left track 0 stops at 2, where the edge is at 74. In a
	// widget too narrow for one column it stops at the target itself.
	if (target > oldIndex) {
		while (leftTrack < target && rowNumWidth_ + (target - leftTrack + 1) * trackWidth_ > widgetWidth_) ++leftTrack;
	}
	if (target < leftTrack) leftTrack = target;
	return leftTrack;
}

namespace order_cursor
{
int horizontalTarget(int index, int n, int count, bool warp)
{
	if (count <= 0) return 0;
	int t = index + n;
	if (n > 0) {
		if (t >= count) t = warp ? t % count : count - 1;
	}
	else if (t < 0) {
		// % keeps the sign of a negative number, hence the added count: from column 0 one step
		// left of 6 gives -1 + 6 = 5.
		t = warp ? ((t % count) + count) % count : 0;
	}
	return t;
}

int verticalTarget(int order, int n, int count)
{
	if (count <= 0) return 0;
	return ((order + n) % count + count) % count;
}
}
