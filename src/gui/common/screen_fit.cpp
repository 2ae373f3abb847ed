/*
 * Works out window places from plain rectangles, without touching a widget or a screen. Whatever
 * centreOn() moves still passes through fit(), so the available area wins over the exact centre.
 */
#include "gui/common/screen_fit.h"

#include <algorithm>
#include <cstdint>

QRect ScreenFit::fit(const QRect& rect, const QRect& available)
{
	if (!available.isValid()) return rect;
	// The size comes first because the limits of the position depend on it: 1000 wide at x 1500 in
	// an area from 0 to 1920 may start at 920 at most.
	const int w = std::clamp(rect.width(), 0, available.width());
	const int h = std::clamp(rect.height(), 0, available.height());
	// The last position that still keeps the far edge inside.
	const int x = std::clamp(rect.x(), available.x(), available.x() + available.width() - w);
	const int y = std::clamp(rect.y(), available.y(), available.y() + available.height() - h);
	return QRect(x, y, w, h);
}

QRect ScreenFit::centreOn(const QRect& rect, const QRect& anchor, const QRect& available)
{
	QRect moved = rect;
	moved.moveCenter(anchor.center());
	return fit(moved, available);
}

int ScreenFit::screenOf(const QRect& rect, const std::vector<QRect>& screens)
{
	int best = -1;
	int64_t bestArea = 0;
	for (size_t i = 0; i < screens.size(); ++i) {
		const QRect common = screens[i].intersected(rect);
		const int64_t area = common.isEmpty() ? 0 : int64_t(common.width()) * common.height();
		// Strictly greater, so the first of two equal overlaps wins.
		if (area > bestArea) {
			bestArea = area;
			best = static_cast<int>(i);
		}
	}
	if (best >= 0) return best;
	// Off every screen: the nearest one, measured between centres.
	int64_t bestDistance = INT64_MAX;
	for (size_t i = 0; i < screens.size(); ++i) {
		const QPoint d = screens[i].center() - rect.center();
		// The squared distance orders the screens just as well; 64 bits keep the products from
		// overflowing.
		const int64_t distance = int64_t(d.x()) * d.x() + int64_t(d.y()) * d.y();
		if (distance < bestDistance) {
			bestDistance = distance;
			best = static_cast<int>(i);
		}
	}
	return best;
}

bool ScreenFit::isInside(const QRect& rect, const QRect& available)
{
	return available.contains(rect);
}
