#pragma once

#include <cstddef>
#include <vector>
#include "gui/instrument_editor/sequence_graph_types.h"
#include "instrument/instrument_sequence_release.h"

// The loop list of a sequence graph: one flat list ordered by begin, an outer loop before the
// loops nested in it. Loops either nest or lie apart; these rules keep it so.
namespace sequence_loop_rules
{
// Index of the innermost loop covering col (the last in list order), -1 when none does.
int checkLoopRegion(const std::vector<SequenceLoop>& loops, int col);

// Where a loop beginning at begin goes: before the first loop that begins later.
std::size_t insertionIndex(const std::vector<SequenceLoop>& loops, int begin);

// The sequence was cut to length columns: loops that begin past the end go, the others are
// clipped; a release past the end is switched off.
void trimToLength(std::vector<SequenceLoop>& loops, InstrumentSequenceRelease& release, int length);

// Removes loop k and every loop nested in it (the sequence drops them together).
void removeWithInnerLoops(std::vector<SequenceLoop>& loops, std::size_t k);

// Index of the loop whose edge lies under x in the loop strip, with whether it is the begin
// edge; columns are given by their left edges (lefts[c]) and right edges (rights[c]).
struct EdgeGrab
{
	int loop = -1;
	bool head = false;
};
EdgeGrab grabEdge(const std::vector<SequenceLoop>& loops, const std::vector<int>& lefts,
				  const std::vector<int>& rights, int x, int tolerance = 3);

enum class EdgeMove
{
	Unchanged,
	Changed,
	Removed,
};

// Moves the begin (head) or the end edge of loop k to column col. An edge moved past the
// loop's other end removes the loop (and its inner loops). Otherwise the new range is clamped so
// that the loop stays inside its enclosing loop, apart from its neighbours and around every loop
// nested in it, and never takes the very range of another loop. The list stays ordered.
// prev receives the range before the move; k is updated to the moved loop's new index.
EdgeMove moveEdge(std::vector<SequenceLoop>& loops, std::size_t& k, bool head, int col, SequenceLoop& prev);

// Whether the list is valid: ordered, begin <= end, every pair nested or apart, no equal ranges.
bool isWellFormed(const std::vector<SequenceLoop>& loops);
}
