/*
 * Works out cursor moves and distances over tracks and orders of different sizes, without touching
 * the cursor itself. The functions walk from one track or order to the next and carry the
 * remainder along. Cursor moves wrap or stay within bounds as the caller asks, while positionFrom
 * and rowAt report that a place lies outside the song. The step walks rely on positive order
 * sizes, or their loops would not end.
 */
#include "gui/pattern_editor/pattern_cursor.h"

#include <algorithm>
#include <cmath>

namespace pattern_cursor
{
ColumnMove moveRight(const PatternTrackLayout& tracks, int track, int column, int n, bool warp)
{
	const int count = tracks.trackCount();
	if (count == 0) return {track, column};
	column += n;
	if (n > 0) {
		while (column >= tracks.columnCount(track)) {
			const int c = tracks.columnCount(track);
			if (track == count - 1) {
				if (!warp) return {track, c - 1};
				track = 0;
			}
			else {
				++track;
			}
			column -= c;
		}
	}
	else {
		while (column < 0) {
			if (track == 0) {
				if (!warp) return {0, 0};
				track = count - 1;
			}
			else {
				--track;
			}
			column += tracks.columnCount(track);
		}
	}
	return {track, column};
}

StepMove moveDown(const PatternSongShape& song, int order, int step, int n, bool warpAcrossOrders)
{
	const int orders = std::max(1, song.orderCount);
	int s = step + n;
	if (n > 0) {
		// Without warpAcrossOrders the step wraps within the same order: with 64 steps, one down
		// from 63 is 0.
		while (s >= song.sizeOf(order)) {
			s -= song.sizeOf(order);
			if (warpAcrossOrders) order = (order + 1) % orders;
		}
	}
	else {
		while (s < 0) {
			if (warpAcrossOrders) order = (order + orders - 1) % orders;
			s += song.sizeOf(order);
		}
	}
	return {order, s};
}

int stepDistance(const PatternSongShape& song, int fromOrder, int fromStep, int toOrder, int toStep)
{
	if (fromOrder == toOrder) return toStep - fromStep;
	if (fromOrder < toOrder) {
		int d = song.sizeOf(fromOrder) - fromStep;
		for (int o = fromOrder + 1; o < toOrder; ++o) d += song.sizeOf(o);
		return d + toStep;
	}
	return -stepDistance(song, toOrder, toStep, fromOrder, fromStep);
}

PatternPosition positionFrom(const PatternSongShape& song, int order, int step, int count)
{
	int s = step + count;
	if (count >= 0) {
		while (s >= song.sizeOf(order)) {
			s -= song.sizeOf(order);
			if (++order >= song.orderCount) return NO_PATTERN_POSITION;
		}
	}
	else {
		while (s < 0) {
			if (--order < 0) return NO_PATTERN_POSITION;
			s += song.sizeOf(order);
		}
	}
	return {-1, -1, order, s};
}

int previousHighlightDistance(const PatternSongShape& song, int order, int step, int highlight)
{
	const int h = std::max(1, highlight);
	int s = step;
	if (s == 0) s = song.sizeOf(order == 0 ? song.orderCount - 1 : order - 1);
	// The s - 1 sends a step that is on a highlight to the one before: with highlight 4, step 6
	// gives -2 and step 4 gives -4.
	return h * ((s - 1) / h) - s;
}

int nextHighlightDistance(const PatternSongShape& song, int order, int step, int highlight)
{
	const int h = std::max(1, highlight);
	// The order's end caps the jump: with 10 steps and highlight 4, step 9 gives 1.
	return std::min(song.sizeOf(order), h * (step / h + 1)) - step;
}

StepMove rowAt(const PatternSongShape& song, int cursorOrder, int cursorStep, double rowsFromCursor)
{
	int order = cursorOrder;
	int step = cursorStep;
	if (rowsFromCursor < 0) {
		// Rounds away from the cursor row: -0.3 must give the row above, while 0.3 is still the
		// cursor row. Plain truncation would put both on it.
		step += static_cast<int>(std::ceil(rowsFromCursor)) - 1;
		while (step < 0) {
			if (--order < 0) return {-1, -1};
			step += song.sizeOf(order);
		}
	}
	else {
		step += static_cast<int>(std::floor(rowsFromCursor));
		while (step >= song.sizeOf(order)) {
			step -= song.sizeOf(order);
			if (++order >= song.orderCount) return {-1, -1};
		}
	}
	return {order, step};
}
}
