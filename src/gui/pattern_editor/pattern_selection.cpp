/*
 * Builds the corners of a selected block, either from two cells or from a select command, and
 * tests cells against them. Positions compare as pairs, track before column and order before step,
 * and both corners belong to the block.
 */
#include "gui/pattern_editor/pattern_selection.h"

#include <algorithm>

namespace
{
// Lexicographic "a is not after b" over two pairs.
bool notAfter(int a1, int a2, int b1, int b2) noexcept
{
	return a1 < b1 || (a1 == b1 && a2 <= b2);
}
}

bool PatternSelection::contains(int track, int column, int order, int step) const noexcept
{
	// Without this, a cleared block would contain the position whose parts are all -1.
	if (upperLeft.track < 0 || upperLeft.order < 0 || lowerRight.track < 0 || lowerRight.order < 0) return false;
	// Columns matter only in the border tracks: a block from track 1, column 8 to track 3, column
	// 2 holds all of track 2.
	return notAfter(upperLeft.track, upperLeft.column, track, column)
		   && notAfter(track, column, lowerRight.track, lowerRight.column)
		   && notAfter(upperLeft.order, upperLeft.step, order, step)
		   && notAfter(order, step, lowerRight.order, lowerRight.step);
}

// Sorts the horizontal and vertical directions separately, so the corners may mix both cells. An
// anchor at track 2, step 3 and a cell at track 1, step 9 give track 1, step 3 to track 2, step 9.
PatternSelection PatternSelection::fromAnchor(const PatternPosition& start, const PatternPosition& end,
											  int lastStep) noexcept
{
	PatternSelection sel;
	const bool startIsLeft = notAfter(start.track, start.column, end.track, end.column);
	if (startIsLeft) {
		if (start.step > end.step) {
			sel.upperLeft = {start.track, start.column, end.order, end.step};
			sel.lowerRight = {end.track, end.column, end.order, std::min(start.step, lastStep)};
		}
		else {
			sel.upperLeft = {start.track, start.column, end.order, start.step};
			sel.lowerRight = end;
		}
	}
	else {
		if (start.step > end.step) {
			sel.upperLeft = end;
			sel.lowerRight = {start.track, start.column, end.order, std::min(start.step, lastStep)};
		}
		else {
			sel.upperLeft = {end.track, end.column, end.order, start.step};
			sel.lowerRight = {start.track, start.column, end.order, end.step};
		}
	}
	return sel;
}

namespace pattern_select
{
bool blockFor(int type, const PatternPosition& cursor, int patternSize, int visibleTrackCount, int& selectAllState,
			  PatternPosition& upperLeft, PatternPosition& lowerRight)
{
	const int o = cursor.order;
	const int last = std::max(0, patternSize - 1);
	const int lastTrack = std::max(0, visibleTrackCount - 1);
	switch (type) {
	case 1:
		// Every other command resets the state to -1, so the first use after one yields 0, the
		// cursor's track; repeating it alternates between all tracks and that track.
		selectAllState = (selectAllState + 1) % 2;
		if (selectAllState == 1) {
			upperLeft = {0, 0, o, 0};
			// Column 10 is the last a track can have, so effect columns that are not shown are
			// included.
			lowerRight = {lastTrack, 10, o, last};
		}
		else {
			upperLeft = {cursor.track, 0, o, 0};
			lowerRight = {cursor.track, 10, o, last};
		}
		return true;
	case 2:
		selectAllState = -1;
		upperLeft = {0, 0, o, cursor.step};
		lowerRight = {lastTrack, 10, o, cursor.step};
		return true;
	case 3:
		selectAllState = -1;
		upperLeft = {cursor.track, cursor.column, o, 0};
		lowerRight = {cursor.track, cursor.column, o, last};
		return true;
	case 4:
		selectAllState = -1;
		upperLeft = {cursor.track, 0, o, 0};
		lowerRight = {cursor.track, 10, o, last};
		return true;
	case 5:
		selectAllState = -1;
		upperLeft = {0, 0, o, 0};
		lowerRight = {lastTrack, 10, o, last};
		return true;
	default:
		selectAllState = -1;
		// Both corners are left as they were, so the caller must check the answer before using
		// them.
		return false;
	}
}
}
