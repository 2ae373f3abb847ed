// Loop list rules of the sequence graphs: region lookup, trimming and edge moves.
#include <gtest/gtest.h>
#include "gui/instrument_editor/sequence_loop_rules.h"

namespace slr = sequence_loop_rules;

TEST(SequenceLoopRules, FindsTheInnermostLoopAndWhereNewLoopsGo)
{
	const std::vector<SequenceLoop> loops = {{0, 5, 2}, {1, 2, 1}, {7, 7, 3}};
	// Where loops overlap, the later entry wins because inner loops follow their outer one: column
	// 2 lies in both 0..5 and 1..2 and gives index 1.
	EXPECT_EQ(slr::checkLoopRegion(loops, 0), 0);
	EXPECT_EQ(slr::checkLoopRegion(loops, 2), 1);
	EXPECT_EQ(slr::checkLoopRegion(loops, 6), -1);
	EXPECT_EQ(slr::checkLoopRegion(loops, 7), 2);
	// A new loop goes behind those that begin at or before its column. Column 1 therefore gives 2,
	// after the loop beginning at 1, which keeps the list ordered by begin.
	EXPECT_EQ(slr::insertionIndex(loops, 1), 2u);
	EXPECT_EQ(slr::insertionIndex(loops, 6), 2u);
	EXPECT_EQ(slr::insertionIndex(loops, 9), 3u);
}

TEST(SequenceLoopRules, TrimmingDropsAndClipsLoopsAndTheRelease)
{
	std::vector<SequenceLoop> loops = {{0, 1, 1}, {2, 4, 2}, {3, 4, 1}, {5, 6, 3}};
	InstrumentSequenceRelease release(InstrumentSequenceRelease::FixedRelease, 4);
	// Length 4 leaves columns 0 to 3, so an end at 4 moves to 3 and anything that begins at 4 or
	// later has no column left.
	slr::trimToLength(loops, release, 4);
	// 3..4 clips to 3..3 and stays inside 2..3; 5..6 goes; the release at 4 is switched off.
	EXPECT_EQ(loops, (std::vector<SequenceLoop>{{0, 1, 1}, {2, 3, 2}, {3, 3, 1}}));
	EXPECT_EQ(release.getType(), InstrumentSequenceRelease::NoRelease);

	// Clipping both loops to column 0 would give two loops of one range; the inner one goes.
	std::vector<SequenceLoop> nested = {{0, 3, 2}, {0, 2, 1}};
	InstrumentSequenceRelease none;
	slr::trimToLength(nested, none, 1);
	EXPECT_EQ(nested, (std::vector<SequenceLoop>{{0, 0, 2}}));
}

TEST(SequenceLoopRules, GrabsTheEdgeUnderThePointer)
{
	const std::vector<SequenceLoop> loops = {{1, 2, 1}, {4, 4, 1}};
	// Pixel edges of each column. Loop 1..2 therefore runs from x 20 to 40, and loop 4..4 from 50
	// to 60.
	const std::vector<int> lefts = {10, 20, 30, 40, 50};
	const std::vector<int> rights = {20, 30, 40, 50, 60};
	EXPECT_EQ(slr::grabEdge(loops, lefts, rights, 21).loop, 0);
	EXPECT_TRUE(slr::grabEdge(loops, lefts, rights, 21).head);
	EXPECT_EQ(slr::grabEdge(loops, lefts, rights, 39).loop, 0);
	EXPECT_FALSE(slr::grabEdge(loops, lefts, rights, 39).head);
	EXPECT_EQ(slr::grabEdge(loops, lefts, rights, 58).loop, 1);
	// Five pixels short of the end at 40 is too far to grab, whereas 58 above, two pixels from 60,
	// still counts.
	EXPECT_EQ(slr::grabEdge(loops, lefts, rights, 35).loop, -1);
}

// One edge move: loop k of loops has its begin (head true) or its end dragged to col. The list
// must then equal after in full, so neighbours that should stay put are checked too.
struct MoveCase
{
	const char* name;
	std::vector<SequenceLoop> loops;
	std::size_t k;
	bool head;
	int col;
	slr::EdgeMove result;
	std::vector<SequenceLoop> after;
};

TEST(SequenceLoopRules, MovesEdgesKeepingLoopsNestedOrApart)
{
	using M = slr::EdgeMove;
	// A move is limited by the neighbours, not refused. In the second case begin 4 is sent to 0,
	// but the previous loop ends at 1, so it stops at 2. An inner end sent to 9 under parent 2..8
	// stops at 7 when both begin at 2, since 8 would give two loops of one range. Dragging an edge
	// past its opposite edge removes the loop along with the loops inside it.
	const MoveCase cases[] = {
		{"begin_left", {{3, 5, 1}}, 0, true, 1, M::Changed, {{1, 5, 1}}},
		{"begin_left_stops_after_previous_loop", {{0, 1, 1}, {4, 5, 2}}, 1, true, 0, M::Changed, {{0, 1, 1}, {2, 5, 2}}},
		{"begin_right_within", {{1, 5, 1}}, 0, true, 3, M::Changed, {{3, 5, 1}}},
		{"begin_on_itself", {{1, 5, 1}}, 0, true, 1, M::Unchanged, {{1, 5, 1}}},
		{"begin_past_end_removes_with_inner", {{1, 5, 1}, {2, 3, 2}}, 0, true, 6, M::Removed, {}},
		{"end_right_stops_before_next_loop", {{0, 1, 1}, {4, 5, 2}}, 0, false, 7, M::Changed, {{0, 3, 1}, {4, 5, 2}}},
		{"end_left_within", {{0, 4, 1}}, 0, false, 2, M::Changed, {{0, 2, 1}}},
		{"end_before_begin_removes", {{2, 4, 1}}, 0, false, 1, M::Removed, {}},
		{"inner_begin_stays_inside_parent", {{2, 8, 1}, {4, 5, 1}}, 1, true, 0, M::Changed, {{2, 8, 1}, {2, 5, 1}}},
		{"inner_end_stays_inside_parent", {{2, 8, 1}, {4, 5, 1}}, 1, false, 10, M::Changed, {{2, 8, 1}, {4, 8, 1}}},
		{"inner_never_takes_parent_range", {{2, 8, 1}, {2, 5, 1}}, 1, false, 9, M::Changed, {{2, 8, 1}, {2, 7, 1}}},
		{"outer_shrink_keeps_inner_loop", {{0, 8, 1}, {3, 4, 1}}, 0, true, 6, M::Changed, {{3, 8, 1}, {3, 4, 1}}},
		{"outer_end_shrink_keeps_inner_loop", {{0, 8, 1}, {3, 4, 1}}, 0, false, 2, M::Changed, {{0, 4, 1}, {3, 4, 1}}},
		{"inner_sibling_bounds", {{0, 9, 1}, {1, 2, 1}, {5, 6, 1}}, 2, true, 0, M::Changed,
		 {{0, 9, 1}, {1, 2, 1}, {3, 6, 1}}},
		{"outer_cannot_shrink_past_inner_sharing_its_begin", {{0, 8, 1}, {0, 4, 1}}, 0, true, 3, M::Unchanged,
		 {{0, 8, 1}, {0, 4, 1}}},
	};
	for (const MoveCase& c : cases) {
		SCOPED_TRACE(c.name);
		std::vector<SequenceLoop> loops = c.loops;
		std::size_t k = c.k;
		SequenceLoop prev;
		EXPECT_EQ(slr::moveEdge(loops, k, c.head, c.col, prev), c.result);
		EXPECT_EQ(loops, c.after);
		// The loop as it was before the move is handed back for each result, Unchanged and Removed
		// included.
		EXPECT_EQ(prev, c.loops[c.k]);
		EXPECT_TRUE(slr::isWellFormed(loops));
		// After a removal k need not name a loop any more, so its range is checked only for a
		// changed list.
		if (c.result == M::Changed) {
			EXPECT_LT(k, loops.size());
		}
	}
}

TEST(SequenceLoopRules, EveryMoveOfEveryEdgeKeepsTheListWellFormed)
{
	// Loops three deep, two siblings within one parent and a separate loop after them, so an edge
	// can meet a parent, a child or a neighbour as its limit.
	const std::vector<SequenceLoop> start = {{0, 9, 2}, {1, 3, 1}, {2, 2, 3}, {5, 8, 1}, {11, 12, 1}};
	ASSERT_TRUE(slr::isWellFormed(start));
	for (std::size_t k = 0; k < start.size(); ++k) {
		for (bool head : {true, false}) {
			// Targets run to 14, two past the last loop's end at 12, so moves beyond every loop
			// are tried as well.
			for (int col = 0; col < 15; ++col) {
				// Each move starts from a fresh copy; otherwise a removal would leave k pointing
				// at another loop or past the end.
				std::vector<SequenceLoop> loops = start;
				std::size_t kk = k;
				SequenceLoop prev;
				slr::moveEdge(loops, kk, head, col, prev);
				EXPECT_TRUE(slr::isWellFormed(loops)) << "loop " << k << (head ? " begin" : " end") << " to " << col;
			}
		}
	}
}
