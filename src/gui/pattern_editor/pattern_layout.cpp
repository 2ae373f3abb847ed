/*
 * Turns font figures into whole-pixel measures, then uses them to place rows and columns and to
 * map pointer positions back to cells. PatternMetrics comes first: the row geometry and the track
 * layout both take one and keep no copy, so their results hold only for the metrics passed in.
 * Cell positions are relative to a track's left edge; the track layout adds the row-number column
 * and the tracks before it.
 */
#include "gui/pattern_editor/pattern_layout.h"

#include <algorithm>
#include <QFont>
#include <QFontMetrics>

PatternMetrics PatternMetrics::fromFigures(int charWidth, int ascent, int descent, int capHeight, bool hexRowNumbers,
										   int headerAscent, int headerHeight, int headerLineSpacing,
										   int headerLeading, int headerDescent, int plusWidth)
{
	PatternMetrics m;
	const int w = charWidth;
	m.charWidth = w;
	m.capHeight = capHeight;
	m.rowHeight = std::max(1, ascent + descent / 2);
	m.baselineOffset = ascent - capHeight + descent / 2;
	m.quarter = w / 5;
	const int q = m.quarter;
	m.rowNumberDigits = hexRowNumbers ? 2 : 3;
	m.rowNumberRadix = hexRowNumbers ? 16 : 10;
	m.rowNumberWidth = w * m.rowNumberDigits + 2 * q;
	m.effectWidth = 4 * w + 4 * q;
	// Equals the five basic cells together, so it must change along with cellLeft() and
	// cellWidth(). With w = 10 and q = 2 it is 142, and each further effect adds 48.
	m.baseTrackWidth = 11 * w + 16 * q;

	m.headerNameBaseline = headerAscent + 2;
	m.plusWidth = plusWidth;
	m.headerHeight = 2 * headerHeight + 1;
	// A hit area a pointer can find: at least 14 pixels, the buttons level with the track name
	// and clear of the level meter at the header's foot.
	m.effectButtonSize = std::max(14, plusWidth + 6);
	const int meterTop = m.headerHeight - 4;
	// Two pixels from the top when there is room; a tall button moves up to stay clear of the
	// meter, but not past the top edge.
	m.effectButtonTop = std::max(0, std::min(2, meterTop - 1 - m.effectButtonSize));
	m.effectButtonOffset = std::max(w / 2, m.baseTrackWidth - 2 * m.effectButtonSize - w / 2);
	m.headerFirstBaseline = m.headerHeight / 4 + headerLineSpacing / 2 - headerLeading / 2 - headerDescent;
	m.headerSecondBaseline = m.headerFirstBaseline + m.headerHeight / 2;
	return m;
}

PatternMetrics PatternMetrics::fromFonts(const QFont& rows, const QFont& header, bool hexRowNumbers)
{
	const QFontMetrics r(rows);
	const QFontMetrics h(header);
	return fromFigures(r.horizontalAdvance('0'), r.ascent(), r.descent(), r.capHeight(), hexRowNumbers, h.ascent(),
					   h.height(), h.lineSpacing(), h.leading(), h.descent(), h.horizontalAdvance('+'));
}

int PatternMetrics::cellLeft(int column) const noexcept
{
	const int w = charWidth;
	const int q = quarter;
	switch (column) {
	case 0:
		return 0;
	case 1:
		return 4 * q + 3 * w;
	case 2:
		return 8 * q + 5 * w;
	default:
	{
		// Columns pair up as id and value: 3 and 4 give effect 0, 5 and 6 give effect 1. With w =
		// 10 and q = 2, column 6 starts at 94 + 48 + 24 = 166.
		const int effect = (column - 3) / 2;
		const int idLeft = 12 * q + 7 * w + effect * (4 * q + 4 * w);
		return (column % 2) ? idLeft : idLeft + 2 * q + 2 * w;
	}
	}
}

int PatternMetrics::effectButtonAt(int x, int y) const noexcept
{
	// Both ranges exclude their far edge, so the pixel where the buttons meet belongs to "+"
	// alone.
	if (y < effectButtonTop || y >= effectButtonTop + effectButtonSize) return 0;
	if (x < effectButtonOffset || x >= effectButtonOffset + 2 * effectButtonSize) return 0;
	return x < effectButtonOffset + effectButtonSize ? -1 : 1;
}

int PatternMetrics::cellWidth(int column) const noexcept
{
	const int w = charWidth;
	const int q = quarter;
	switch (column) {
	case 0:
		return 4 * q + 3 * w;
	case 1:
	case 2:
		return 4 * q + 2 * w;
	default:
		return 2 * q + 2 * w;
	}
}

int PatternMetrics::textLeft(int column) const noexcept
{
	// Effect values sit at their cell's left edge, right after the id.
	const bool isValue = column >= 4 && column % 2 == 0;
	return cellLeft(column) + (isValue ? 0 : 2 * quarter);
}

// Tests right edges only, so a negative x answers column 0; callers must rule out positions left
// of the track first, as hitColumn() does.
int PatternMetrics::columnAt(int x, int extraEffects) const noexcept
{
	const int last = 4 + 2 * extraEffects;
	for (int c = 0; c <= last; ++c) {
		if (x <= cellLeft(c) + cellWidth(c)) return c;
	}
	return -1;
}

PatternRowGeometry PatternRowGeometry::compute(const PatternMetrics& m, int widgetHeight)
{
	PatternRowGeometry g;
	const int rowH = std::max(1, m.rowHeight);
	int area = widgetHeight - m.headerHeight;
	if (area < rowH) {
		area = rowH;
		g.visibleRowCount = 3;
	}
	else {
		const int k = area / rowH;
		// One or two rows more than fit whole, whichever makes the count odd. An area of 100 with
		// rows of 16 holds 6, so 7 are laid out, 112 pixels high, with 6 hidden above the area.
		g.visibleRowCount = (k % 2) ? k + 2 : k + 1;
	}
	g.rowsAreaTop = m.headerHeight;
	g.rowsAreaHeight = area;
	g.rowsHeight = g.visibleRowCount * rowH;
	g.rowOffset = (g.rowsHeight - area) / 2;
	g.cursorRowTop = (g.rowsHeight - rowH) / 2;
	// The area starts where a row starts, so no sliver of a row shows under the header; the
	// strip above it stays background.
	const int trim = (rowH - g.rowOffset % rowH) % rowH;
	// Top, height and offset move together, so rows keep their place in the widget. In the example
	// above trim is 10: the area shrinks to 90 and the offset grows to 16, one whole row. It is
	// skipped when less than a row would remain.
	if (g.rowsAreaHeight - trim >= rowH) {
		g.rowsAreaTop += trim;
		g.rowsAreaHeight -= trim;
		g.rowOffset += trim;
	}
	g.cursorRowBaseline = m.capHeight + g.cursorRowTop + m.baselineOffset / 2;
	g.cursorRowTopInWidget = g.rowsAreaTop + g.cursorRowTop - g.rowOffset;
	return g;
}

// Walks all earlier tracks because their column counts differ; extra effects of 0, 2 and 1 put
// column 3 of track 2 at 5 + 9 + 3 = 17.
int PatternTrackLayout::globalColumn(int visIdx, int col) const
{
	int g = col;
	for (int t = 0; t < visIdx; ++t) g += columnCount(t);
	return g;
}

int PatternTrackLayout::lastGlobalColumn() const
{
	if (extra_.empty()) return 0;
	return globalColumn(trackCount() - 1, columnCount(trackCount() - 1) - 1);
}

// Out-of-range bounds are cut to existing tracks, and an end before begin adds nothing;
// trackLeft() relies on that for the leftmost track.
int PatternTrackLayout::tracksWidthWithRowNumber(const PatternMetrics& m, int begin, int end) const
{
	int width = m.rowNumberWidth;
	for (int t = std::max(0, begin); t <= end && t < trackCount(); ++t) width += m.trackWidth(extraEffects(t));
	return width;
}

int PatternTrackLayout::trackLeft(const PatternMetrics& m, int leftTrack, int visIdx) const
{
	return tracksWidthWithRowNumber(m, leftTrack, visIdx - 1);
}

// Adds tracks from the right until one no longer fits; k counts them, so the answer is the track
// just after that one. With 5 tracks of which the last two fit, it stops at k = 3 and answers 3.
int PatternTrackLayout::scrollableCountByTrack(const PatternMetrics& m, int widgetWidth) const
{
	int width = m.rowNumberWidth;
	for (int t = trackCount() - 1, k = 1; t >= 0; --t, ++k) {
		width += m.trackWidth(extraEffects(t));
		if (width > widgetWidth) return trackCount() - k + 1;
	}
	return 0;
}

// Stops at the cursor's track even if that alone is too wide, and never moves left: a cursor
// before leftTrack leaves it unchanged.
int PatternTrackLayout::leftTrackToShow(const PatternMetrics& m, int leftTrack, int cursorTrack, int widgetWidth) const
{
	while (leftTrack < cursorTrack && tracksWidthWithRowNumber(m, leftTrack, cursorTrack) > widgetWidth) ++leftTrack;
	return leftTrack;
}

void PatternTrackLayout::hitColumn(const PatternMetrics& m, int leftTrack, int x, int& track, int& column) const
{
	if (x <= m.rowNumberWidth) {
		track = column = -2;
		return;
	}
	int h = m.rowNumberWidth;
	for (int t = std::max(0, leftTrack); t < trackCount(); ++t) {
		// x - h is positive here, since the row-number column and each earlier track have already
		// claimed everything up to their right edge.
		const int c = m.columnAt(x - h, extraEffects(t));
		if (c >= 0) {
			track = t;
			column = c;
			return;
		}
		h += m.trackWidth(extraEffects(t));
	}
	track = column = -1;
}
