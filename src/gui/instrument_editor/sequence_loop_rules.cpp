/*
 * Keeps the loops of a sequence nested or apart while they are looked up, trimmed, removed and
 * dragged. The functions share one list order: ascending begin, and the longer loop first among
 * equal begins, so an enclosing loop stands before the loops inside it. Searches use this to stop
 * early and to take the last match as the innermost. No two loops may cover the same range;
 * isWellFormed checks all these rules.
 */
#include "gui/instrument_editor/sequence_loop_rules.h"
#include <algorithm>

namespace sequence_loop_rules
{
namespace
{
// Strict containment: a loop does not contain itself or another of the same range.
bool contains(const SequenceLoop& outer, const SequenceLoop& inner)
{
	return outer.begin <= inner.begin && inner.end <= outer.end && !(outer.begin == inner.begin && outer.end == inner.end);
}

bool apart(const SequenceLoop& a, const SequenceLoop& b)
{
	return a.end < b.begin || b.end < a.begin;
}

void sortStable(std::vector<SequenceLoop>& loops)
{
	// Outer loops first among equal begins: the longer one encloses the shorter.
	std::stable_sort(loops.begin(), loops.end(), [](const SequenceLoop& a, const SequenceLoop& b) {
		if (a.begin != b.begin) return a.begin < b.begin;
		return a.end > b.end;
	});
}
}

int checkLoopRegion(const std::vector<SequenceLoop>& loops, int col)
{
	int found = -1;
	for (std::size_t i = 0; i < loops.size(); ++i) {
		if (loops[i].begin > col) break;
		// Later matches overwrite earlier ones: with loops 0..7 and 2..4, column 3 gives index 1
		// and column 6 gives index 0.
		if (col <= loops[i].end) found = static_cast<int>(i);
	}
	return found;
}

std::size_t insertionIndex(const std::vector<SequenceLoop>& loops, int begin)
{
	std::size_t i = 0;
	while (i < loops.size() && loops[i].begin <= begin) ++i;
	// The place is behind loops of equal begin, which suits a new loop that is shorter than those.
	return i;
}

void trimToLength(std::vector<SequenceLoop>& loops, InstrumentSequenceRelease& release, int length)
{
	for (auto it = loops.begin(); it != loops.end();) {
		if (it->begin >= length) {
			it = loops.erase(it);
			continue;
		}
		if (it->end >= length) it->end = length - 1;
		++it;
	}
	// Clipping can make two loops cover the same columns; the inner one then goes, as the
	// sequence itself keeps one loop per range.
	for (std::size_t i = 0; i + 1 < loops.size();) {
		bool same = false;
		for (std::size_t j = i + 1; j < loops.size(); ++j) {
			if (loops[j].begin == loops[i].begin && loops[j].end == loops[i].end) {
				// The later of the two is the inner one. For length 5, loops 2..7 and 2..5 both
				// become 2..4 and the first stays; i then stays put, as a further duplicate may
				// follow.
				loops.erase(loops.begin() + static_cast<std::ptrdiff_t>(j));
				same = true;
				break;
			}
		}
		if (!same) ++i;
	}
	if (release.getBeginPos() >= length) release.disable();
}

void removeWithInnerLoops(std::vector<SequenceLoop>& loops, std::size_t k)
{
	if (k >= loops.size()) return;
	// A copy, since the erase below shifts the elements.
	const SequenceLoop outer = loops[k];
	loops.erase(loops.begin() + static_cast<std::ptrdiff_t>(k));
	loops.erase(std::remove_if(loops.begin(), loops.end(), [&](const SequenceLoop& l) { return contains(outer, l); }),
				loops.end());
}

EdgeGrab grabEdge(const std::vector<SequenceLoop>& loops, const std::vector<int>& lefts,
				  const std::vector<int>& rights, int x, int tolerance)
{
	EdgeGrab grab;
	const std::size_t n = std::min(lefts.size(), rights.size());
	for (std::size_t c = 0; c < n; ++c) {
		const int col = static_cast<int>(c);
		// Within a column the left edge wins over the right one. Where column 1 ends and column 2
		// begins, loops 0..1 and 2..3 both match, and the later column makes it the head of the
		// second.
		if (lefts[c] - tolerance <= x && x <= lefts[c] + tolerance) {
			for (std::size_t i = 0; i < loops.size(); ++i) {
				if (loops[i].begin > col) break;
				if (loops[i].begin == col) grab = {static_cast<int>(i), true};
			}
		}
		else if (rights[c] - tolerance <= x && x <= rights[c] + tolerance) {
			for (std::size_t i = 0; i < loops.size(); ++i) {
				if (loops[i].begin > col) break;
				if (loops[i].end == col) grab = {static_cast<int>(i), false};
			}
		}
	}
	return grab;
}

EdgeMove moveEdge(std::vector<SequenceLoop>& loops, std::size_t& k, bool head, int col, SequenceLoop& prev)
{
	if (col < 0 || k >= loops.size()) return EdgeMove::Unchanged;
	const SequenceLoop self = loops[k];
	// Handed out before any change, so the caller can name the old range after a move or a
	// removal.
	prev = self;
	// Dragging an edge past the loop's other end deletes the loop and those inside it; k is then
	// no longer its index.
	if ((head && col > self.end) || (!head && col < self.begin)) {
		removeWithInnerLoops(loops, k);
		return EdgeMove::Removed;
	}

	// The enclosing loop is the innermost one containing this loop; neighbours are the other
	// loops of the same parent; children are the loops this one contains.
	int lo = 0;
	// Without an enclosing loop only a neighbour limits the tail, so col has to be a real column
	// of the sequence.
	int hi = 1 << 30;
	int parentIdx = -1;
	for (std::size_t i = 0; i < loops.size(); ++i) {
		if (i == k) continue;
		if (contains(loops[i], self)) parentIdx = static_cast<int>(i);  // the last one is innermost
	}
	if (parentIdx >= 0) {
		lo = loops[static_cast<std::size_t>(parentIdx)].begin;
		hi = loops[static_cast<std::size_t>(parentIdx)].end;
	}

	SequenceLoop moved = self;
	if (head) {
		int c = col;
		if (c < self.begin) {
			int bound = lo;
			for (std::size_t i = 0; i < loops.size(); ++i) {
				if (i == k || contains(loops[i], self) || contains(self, loops[i])) continue;
				// Growing stops beside the nearest neighbour: loop 5..6 with a neighbour 1..2 and
				// head dragged to 1 ends up as 3..6.
				if (loops[i].end < self.begin) bound = std::max(bound, loops[i].end + 1);
			}
			c = std::max(c, bound);
			// Taking the enclosing loop's whole range would make two loops of one range.
			if (parentIdx >= 0 && c == lo && self.end == hi) c = lo + 1;
		}
		else {
			for (const SequenceLoop& l : loops) {
				if (!contains(self, l)) continue;
				// Shrinking may not cut into an inner loop, and one with the same end must stay
				// shorter: for 2..8 around 5..8, a head dragged to 6 stops at 4, but around 5..7
				// it stops at 5.
				c = std::min(c, l.end == self.end ? l.begin - 1 : l.begin);
			}
		}
		if (c == self.begin || c > self.end) return EdgeMove::Unchanged;
		moved.begin = c;
	}
	else {
		int c = col;
		if (c > self.end) {
			int bound = hi;
			for (std::size_t i = 0; i < loops.size(); ++i) {
				if (i == k || contains(loops[i], self) || contains(self, loops[i])) continue;
				if (loops[i].begin > self.end) bound = std::min(bound, loops[i].begin - 1);
			}
			c = std::min(c, bound);
			if (parentIdx >= 0 && c == hi && self.begin == lo) c = hi - 1;
		}
		else {
			for (const SequenceLoop& l : loops) {
				if (!contains(self, l)) continue;
				// The mirror case: for 2..8 around 2..5 the tail stops at 6, around 3..5 at 5.
				c = std::max(c, l.begin == self.begin ? l.end + 1 : l.end);
			}
		}
		if (c == self.end || c < self.begin) return EdgeMove::Unchanged;
		moved.end = c;
	}

	loops[k] = moved;
	// Reorder, then find the moved loop again by value (ranges are unique).
	sortStable(loops);
	for (std::size_t i = 0; i < loops.size(); ++i) {
		if (loops[i] == moved) {
			k = i;
			break;
		}
	}
	return EdgeMove::Changed;
}

bool isWellFormed(const std::vector<SequenceLoop>& loops)
{
	for (std::size_t i = 0; i < loops.size(); ++i) {
		if (loops[i].begin > loops[i].end) return false;
		if (i > 0 && loops[i - 1].begin > loops[i].begin) return false;
		for (std::size_t j = i + 1; j < loops.size(); ++j) {
			const SequenceLoop& a = loops[i];
			const SequenceLoop& b = loops[j];
			if (a.begin == b.begin && a.end == b.end) return false;
			// Rejects partial overlap, such as 0..4 with 3..6.
			if (!(contains(a, b) || contains(b, a) || apart(a, b))) return false;
			if (a.begin == b.begin && b.end > a.end) return false;  // outer first
		}
	}
	return true;
}
}
