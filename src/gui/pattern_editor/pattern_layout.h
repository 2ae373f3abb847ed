#pragma once

#include <cstddef>
#include <utility>
#include <vector>

class QFont;

// Pixel geometry of the pattern grid, derived from the rows and header fonts. Everything is
// a whole pixel; halves and fifths truncate. With w the width of "0" and q = w / 5, a track
// is note (4q + 3w), instrument (4q + 2w), volume (4q + 2w) and per shown effect an id and a
// value (2q + 2w each) wide.
struct PatternMetrics
{
	int charWidth = 0;	// w
	int quarter = 0;	// q, a fifth of w: the unit of the gaps
	int rowHeight = 1;
	int capHeight = 0;
	int baselineOffset = 0;
	int headerNameBaseline = 0;
	int rowNumberDigits = 2;
	int rowNumberRadix = 16;
	int rowNumberWidth = 0;
	int baseTrackWidth = 0;
	int effectWidth = 0;
	int plusWidth = 0;
	int effectButtonOffset = 0;	 // left edge of the "-" button from the track's left edge; "+" follows it
	int effectButtonTop = 0;
	int effectButtonSize = 0;	 // both buttons are squares of this side, side by side on the name line
	int headerHeight = 0;
	int headerFirstBaseline = 0;
	int headerSecondBaseline = 0;

	// Built from raw font figures, so tests need no fonts.
	static PatternMetrics fromFigures(int charWidth, int ascent, int descent, int capHeight, bool hexRowNumbers,
									  int headerAscent, int headerHeight, int headerLineSpacing, int headerLeading,
									  int headerDescent, int plusWidth);
	static PatternMetrics fromFonts(const QFont& rows, const QFont& header, bool hexRowNumbers);

	int trackWidth(int extraEffects) const noexcept { return baseTrackWidth + extraEffects * effectWidth; }
	// Left edge of a column's cell, from the track's left edge.
	int cellLeft(int column) const noexcept;
	int cellWidth(int column) const noexcept;
	// Where the cell's text starts, from the track's left edge.
	int textLeft(int column) const noexcept;
	// Column under x (from the track's left edge; a boundary pixel belongs to the cell on its
	// left); -1 when x lies right of the track.
	int columnAt(int x, int extraEffects) const noexcept;
	// Effect-column button under (x from the track's left edge, y): -1 for "-", 1 for "+", 0 for none.
	int effectButtonAt(int x, int y) const noexcept;
};

// Rows the grid shows: always odd, so the cursor row sits in the middle.
struct PatternRowGeometry
{
	int visibleRowCount = 1;
	int rowsAreaTop = 0;		// widget y of the rows area: below the header, on a row boundary
	int rowsAreaHeight = 0;
	int rowsHeight = 0;
	int rowOffset = 0;
	int cursorRowTop = 0;		// within the row layers
	int cursorRowBaseline = 0;	// within the row layers
	int cursorRowTopInWidget = 0;

	static PatternRowGeometry compute(const PatternMetrics& m, int widgetHeight);
};

// Widths of the visible tracks from their extra-effect counts (shown effects minus one).
class PatternTrackLayout
{
public:
	PatternTrackLayout() = default;
	explicit PatternTrackLayout(std::vector<int> extraEffects) : extra_(std::move(extraEffects)) {}

	int trackCount() const noexcept { return static_cast<int>(extra_.size()); }
	int extraEffects(int visIdx) const { return extra_.at(static_cast<size_t>(visIdx)); }
	void setExtraEffects(int visIdx, int e) { extra_.at(static_cast<size_t>(visIdx)) = e; }
	const std::vector<int>& allExtraEffects() const noexcept { return extra_; }
	void assign(std::vector<int> extra) { extra_ = std::move(extra); }

	int columnCount(int visIdx) const { return 5 + 2 * extraEffects(visIdx); }
	// Columns of all tracks before visIdx plus col: the horizontal scroll value per column.
	int globalColumn(int visIdx, int col) const;
	int lastGlobalColumn() const;
	// c + 11 t when allExpanded, else the global column.
	int columnNumberInRow(int visIdx, int col, bool allExpanded) const
	{
		return allExpanded ? col + 11 * visIdx : globalColumn(visIdx, col);
	}
	int columnDistance(int fromTrack, int fromCol, int toTrack, int toCol, bool allExpanded) const
	{
		return columnNumberInRow(toTrack, toCol, allExpanded) - columnNumberInRow(fromTrack, fromCol, allExpanded);
	}

	// Row-number width plus the widths of tracks begin..end inclusive.
	int tracksWidthWithRowNumber(const PatternMetrics& m, int begin, int end) const;
	// Left edge of a visible track when the view starts at leftTrack (tracks before leftTrack
	// are not drawn, so asking for them answers the row-number width).
	int trackLeft(const PatternMetrics& m, int leftTrack, int visIdx) const;
	// The largest left track that still shows the last track whole; 0 when all fit.
	int scrollableCountByTrack(const PatternMetrics& m, int widgetWidth) const;
	// Moves leftTrack right until the tracks from it through cursorTrack fit the width.
	int leftTrackToShow(const PatternMetrics& m, int leftTrack, int cursorTrack, int widgetWidth) const;
	// Visible track and column under x with the view starting at leftTrack: {-2, -2} in the
	// row-number column, {-1, -1} right of the last track.
	void hitColumn(const PatternMetrics& m, int leftTrack, int x, int& track, int& column) const;

private:
	std::vector<int> extra_;
};
