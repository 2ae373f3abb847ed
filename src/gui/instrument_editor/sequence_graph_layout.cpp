/*
 * Computes pixel sizes, hit tests and label positions for a sequence graph from plain numbers,
 * without touching a widget. The column widths and row heights that spread can produce are what
 * the other functions add up to find edges.
 */
#include "gui/instrument_editor/sequence_graph_layout.h"

#include <algorithm>
#include <functional>

namespace sequence_graph_layout
{
std::vector<int> spread(int length, int n)
{
	std::vector<int> parts;
	if (n <= 0) return parts;
	const float exact = static_cast<float>(length) / static_cast<float>(n);
	const int base = static_cast<int>(exact);
	const float frac = exact - static_cast<float>(base);
	float acc = 0.0f;
	parts.reserve(static_cast<std::size_t>(n));
	for (int i = 0; i < n; ++i) {
		// The fractions add up until they make a whole pixel: 7 over 4 is 1.75 each, so acc runs
		// 0.75, 1.5, 1.25, 1.0 and the parts are 1, 2, 2, 2.
		acc += frac;
		if (acc >= 1.0f) {
			parts.push_back(base + 1);
			acc -= 1.0f;
		}
		else {
			parts.push_back(base);
		}
	}
	return parts;
}

int columnLeft(const std::vector<int>& colWidths, int labelWidth, int c)
{
	int x = labelWidth;
	for (int i = 0; i < c && i < static_cast<int>(colWidths.size()); ++i) x += colWidths[static_cast<std::size_t>(i)];
	return x;
}

int hitColumn(const std::vector<int>& colWidths, int labelWidth, int x, int previous)
{
	if (x < labelWidth) return LABEL_COLUMN;
	int right = labelWidth;
	for (std::size_t i = 0; i < colWidths.size(); ++i) {
		right += colWidths[i];
		if (x < right) return static_cast<int>(i);
	}
	return (0 <= previous && previous < static_cast<int>(colWidths.size())) ? previous : -1;
}

int hitRow(const std::vector<int>& rowHeights, int loopY, int releaseY, int y, int previous)
{
	// The release strip is tested first because it lies below the loop strip, so its y values also
	// exceed loopY. LOOP_STRIP equals LABEL_COLUMN, so row and column results must not be mixed.
	if (y > releaseY) return RELEASE_STRIP;
	if (y > loopY) return LOOP_STRIP;
	int bottom = 0;
	for (std::size_t i = 0; i < rowHeights.size(); ++i) {
		bottom += rowHeights[i];
		if (y < bottom) return static_cast<int>(i);
	}
	return previous;
}

int labelStep(const std::vector<int>& rowHeights, int textHeight)
{
	if (rowHeights.empty() || textHeight <= 0) return 1;
	const int lowest = *std::min_element(rowHeights.begin(), rowHeights.end());
	if (lowest <= 0) return std::max(static_cast<int>(rowHeights.size()), 1);
	// Division rounded up: text 12 high over rows of 5 gives (12 + 4) / 5 = 3.
	return std::max((textHeight + lowest - 1) / lowest, 1);
}

std::vector<int> labelsClearOfEachOther(std::vector<int> candidates, const std::vector<int>& baselines, int ascent,
										int descent, int floorY)
{
	const int n = static_cast<int>(baselines.size());
	candidates.erase(std::remove_if(candidates.begin(), candidates.end(), [n](int r) { return r < 0 || r >= n; }),
					 candidates.end());
	// Bottom-most first, and duplicates side by side as std::unique needs.
	std::sort(candidates.begin(), candidates.end(), std::greater<int>());
	candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
	std::vector<int> kept;
	int limit = floorY;
	for (int r : candidates) {
		const int baseline = baselines[static_cast<std::size_t>(r)];
		// A skipped label leaves limit alone. With baselines 10, 20, 30, ascent 8, descent 3 and
		// floor 33, row 2 fits and sets 22, row 1 reaches 23 and is skipped, row 0 is kept.
		if (baseline + descent > limit) continue;
		kept.push_back(r);
		limit = baseline - ascent;
	}
	return kept;
}
}
