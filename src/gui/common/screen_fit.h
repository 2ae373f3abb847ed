#pragma once

#include <vector>
#include <QRect>

// Where a window may go on a screen: the rectangle math behind every window and dialog,
// kept apart from the widgets so that the rules can be tried on any screen size.
class ScreenFit
{
public:
	// The rectangle made to fit the available area: no larger than it, and moved the least
	// that puts it wholly inside. A rectangle already inside is returned as it is.
	static QRect fit(const QRect& rect, const QRect& available);

	// The rectangle with its centre on the anchor's centre, then fitted to the available area.
	static QRect centreOn(const QRect& rect, const QRect& anchor, const QRect& available);

	// The index of the screen a rectangle belongs to: the one it overlaps most, else the one
	// nearest to its centre; -1 only when there is no screen.
	static int screenOf(const QRect& rect, const std::vector<QRect>& screens);

	// True when the rectangle lies wholly inside the available area.
	static bool isInside(const QRect& rect, const QRect& available);
};
