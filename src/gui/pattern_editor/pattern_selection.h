#pragma once

#include "gui/pattern_editor/pattern_position.h"

// The selected block of the pattern grid: two corners in one order, as visible track
// indices and columns. There is no selection while the upper-left corner's order is -1.
struct PatternSelection
{
	PatternPosition upperLeft = NO_PATTERN_POSITION;
	PatternPosition lowerRight = NO_PATTERN_POSITION;

	bool exists() const noexcept { return upperLeft.order >= 0; }
	void clear() noexcept
	{
		upperLeft.clear();
		lowerRight.clear();
	}
	// True when the cell lies inside the block (track before column, order before step).
	bool contains(int track, int column, int order, int step) const noexcept;

	// The block between an anchor and a cell, taken in the cell's order; lastStep is that
	// order's last step, which bounds the anchor's step when the anchor is the lower one.
	static PatternSelection fromAnchor(const PatternPosition& start, const PatternPosition& end, int lastStep) noexcept;
};

// The select commands of the editor (0 none, 1 all, 2 row, 3 column, 4 pattern, 5 order).
namespace pattern_select
{
// Block for a select command; selectAllState is the alternating state of command 1 and is
// updated here. Answers false for command 0 or an unknown type (the selection is cleared).
bool blockFor(int type, const PatternPosition& cursor, int patternSize, int visibleTrackCount, int& selectAllState,
			  PatternPosition& upperLeft, PatternPosition& lowerRight);
}
