#pragma once

#include <functional>
#include "gui/pattern_editor/pattern_layout.h"
#include "gui/pattern_editor/pattern_position.h"

// The song as the cursor sees it: how many orders there are and how long each order's
// pattern is. The pattern size must be at least 1 for every existing order.
struct PatternSongShape
{
	int orderCount = 1;
	std::function<int(int order)> patternSize;

	int sizeOf(int order) const { return std::max(1, patternSize(order)); }
};

// Cursor arithmetic of the pattern grid, without widgets: pure functions of the track
// layout, the song shape and the wrap settings.
namespace pattern_cursor
{
struct ColumnMove
{
	int track;
	int column;
};

// n columns to the right (negative: left). With warp the move runs on from the last track
// to the first and back; without it stops at the outermost column.
ColumnMove moveRight(const PatternTrackLayout& tracks, int track, int column, int n, bool warp);

struct StepMove
{
	int order;
	int step;
};

// n steps down (negative: up). With warpAcrossOrders the move continues into the next or
// previous order (wrapping round the song); without it wraps within the cursor's pattern.
StepMove moveDown(const PatternSongShape& song, int order, int step, int n, bool warpAcrossOrders);

// Steps walked from one position to another through the orders between; negative when the
// second lies before the first.
int stepDistance(const PatternSongShape& song, int fromOrder, int fromStep, int toOrder, int toStep);

// The position count steps away as {-1, -1, order, step}; all -1 when the walk leaves the song.
PatternPosition positionFrom(const PatternSongShape& song, int order, int step, int count);

// Distance down to the previous / next step on the first highlight; a zero highlight counts as 1.
int previousHighlightDistance(const PatternSongShape& song, int order, int step, int highlight);
int nextHighlightDistance(const PatternSongShape& song, int order, int step, int highlight);

// The row under a pointer l rows from the cursor row (l negative above it): rows of the
// neighbouring orders are hit too; {-1, -1} outside the song.
StepMove rowAt(const PatternSongShape& song, int cursorOrder, int cursorStep, double rowsFromCursor);
}
