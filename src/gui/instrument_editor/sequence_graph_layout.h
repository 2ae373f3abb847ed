#pragma once

#include <vector>

// Geometry of a sequence graph's panel: the row field on top, then the loop strip and the
// release strip (one text line each); the label column on the left, then one column per unit.
namespace sequence_graph_layout
{
// Spreads length over n parts as evenly as whole pixels allow: 105 over 10 gives 10, 11, 10, ...
std::vector<int> spread(int length, int n);

// Left edge of column c (c == count gives the right end of the last column).
int columnLeft(const std::vector<int>& colWidths, int labelWidth, int c);

// Row strips of the hit test.
constexpr int LOOP_STRIP = -2;
constexpr int RELEASE_STRIP = -3;
constexpr int LABEL_COLUMN = -2;

// Column under x: LABEL_COLUMN left of the columns, else the first column whose right edge lies
// beyond x; when none does, previous is kept if it is a column and -1 otherwise.
int hitColumn(const std::vector<int>& colWidths, int labelWidth, int x, int previous);
// Visible row under y: RELEASE_STRIP, LOOP_STRIP, or the first visible row whose bottom lies
// beyond y; when none does, previous is kept.
int hitRow(const std::vector<int>& rowHeights, int loopY, int releaseY, int y, int previous);

// Every how many rows a row label can stand without touching the next one: the fewest rows
// that together are at least as high as the text (1 when every row is).
int labelStep(const std::vector<int>& rowHeights, int textHeight);

// The candidate visible rows whose labels are drawn, bottom-most first: a candidate is kept
// when its text (baseline - ascent to baseline + descent) stays above the text kept below it,
// the first one above floorY (the top of text already drawn lower down, or the field's bottom).
std::vector<int> labelsClearOfEachOther(std::vector<int> candidates, const std::vector<int>& baselines, int ascent,
										int descent, int floorY);
}
