/*
 * These tests pin down how the loop tree of an instrument sequence is edited and played, and how
 * release points and unit subdata are stored. Most are tables of cases: rootWith builds a tree,
 * one edit is applied, and the text made by shape is compared with the expected text. Playback
 * cases go through walk, which drives a LoopStack over the tree and records each position visited.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "instrument/sequence_property.h"

namespace
{
using Region = std::vector<int>;  // begin, end, times

// The tree as "[b,e]xt{...}" so that a failing case shows the whole shape.
std::string shape(const InstrumentSequenceLoop& loop)
{
	// Only the inner loops are printed, not the loop passed in, so a tree without inner loops
	// gives an empty string. The recursion puts nested loops in braces after their parent.
	std::string s;
	for (const auto& pair : loop.getInnerLoops()) {
		const auto& l = *pair.second;
		s += "[" + std::to_string(l.getBeginPos()) + "," + std::to_string(l.getEndPos()) + "]x" + std::to_string(l.getTimes());
		// Inner loops are keyed by their begin position. The key is printed only when the two
		// disagree, so a loop moved from 2 to 3 without re-keying would read "[3,4]x2(key 2)" and
		// fail the comparison.
		if (pair.first != l.getBeginPos()) s += "(key " + std::to_string(pair.first) + ")";
		if (l.hasInnerLoops()) s += "{" + shape(l) + "}";
	}
	return s;
}

// Regions must be listed from outer to inner, because adding a loop that encloses existing ones is
// refused. The size counts positions, so size 10 gives a root ending at 9.
InstrumentSequenceLoopRoot rootWith(int size, const std::vector<Region>& loops)
{
	InstrumentSequenceLoopRoot root(size);
	// EXPECT is needed here because the ASSERT macros return without a value and cannot be used in
	// a function that returns one.
	for (const auto& r : loops) EXPECT_TRUE(root.addInnerLoop(InstrumentSequenceLoop(r[0], r[1], r[2])));
	return root;
}

// Plays the loop tree from position 0 the way an iterator does, up to the given number of ticks.
std::vector<int> walk(const InstrumentSequenceLoopRoot& root, std::size_t ticks)
{
	auto shared = std::make_shared<InstrumentSequenceLoopRoot>(root);
	inst_utils::LoopStack stack(shared);
	std::vector<int> out;
	int pos = 0;
	// Loops that begin at 0 have to be on the stack before the first step, as the loop below only
	// pushes for positions it moves to.
	stack.pushLoopsAtPos(0);
	// The tick limit is what ends a case with an infinite loop; finite trees end when the position
	// passes the root's end.
	while (out.size() < ticks && pos <= root.getEndPos()) {
		out.push_back(pos);
		// Loop ends are settled first, then loops beginning at the new position are entered. After
		// a jump back the push runs again for a loop that is already active, and it must not be
		// entered twice or its repeat count would be wrong.
		pos = stack.checkLoopEndAndNextPos(pos);
		stack.pushLoopsAtPos(pos);
	}
	return out;
}
}

// A new loop may stand beside others or lie inside one, sharing an edge if need be. [4,6] against
// [5,7] overlaps only in part and is refused. Adding an existing region replaces its times and
// keeps its nested loops.
TEST(SequenceLoopTest, AddingLoopsFollowsNestingRules)
{
	struct Case
	{
		const char* name;
		std::vector<Region> before;
		Region added;
		bool accepted;
		std::string after;
	};
	const Case cases[] = {
		{ "beside existing loops", { { 0, 0, 2 }, { 5, 7, 2 } }, { 2, 2, 3 }, true, "[0,0]x2[2,2]x3[5,7]x2" },
		{ "nested inside", { { 0, 0, 2 }, { 5, 7, 2 } }, { 6, 6, 4 }, true, "[0,0]x2[5,7]x2{[6,6]x4}" },
		{ "nested at same begin", { { 5, 7, 2 } }, { 5, 6, 3 }, true, "[5,7]x2{[5,6]x3}" },
		{ "nested at same end", { { 5, 7, 2 } }, { 6, 7, 3 }, true, "[5,7]x2{[6,7]x3}" },
		{ "crossing is refused", { { 0, 0, 2 }, { 5, 7, 2 } }, { 4, 6, 2 }, false, "[0,0]x2[5,7]x2" },
		{ "crossing from inside is refused", { { 5, 7, 2 } }, { 6, 8, 2 }, false, "[5,7]x2" },
		{ "enclosing is refused", { { 0, 0, 2 }, { 5, 7, 2 } }, { 0, 8, 2 }, false, "[0,0]x2[5,7]x2" },
		{ "same region changes only times", { { 5, 7, 2 }, { 6, 6, 4 } }, { 5, 7, 3 }, true, "[5,7]x3{[6,6]x4}" },
		{ "deeply nested", { { 0, 9, 2 }, { 2, 6, 2 } }, { 3, 4, 5 }, true, "[0,9]x2{[2,6]x2{[3,4]x5}}" },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		auto root = rootWith(10, c.before);
		EXPECT_EQ(root.addInnerLoop(InstrumentSequenceLoop(c.added[0], c.added[1], c.added[2])), c.accepted);
		// The shape is compared for refused loops too, so a refusal must leave the tree as it was.
		EXPECT_EQ(shape(root), c.after);
	}
}

// Removal needs both begin and end to match exactly; [5,6] or [4,6] leaves [5,7] alone.
TEST(SequenceLoopTest, RemovingLoopsTakesNestedLoopsAlong)
{
	struct Case
	{
		const char* name;
		std::vector<Region> before;
		int begin, end;
		std::string after;
	};
	const Case cases[] = {
		{ "top-level loop", { { 0, 0, 2 }, { 3, 3, 2 } }, 3, 3, "[0,0]x2" },
		{ "loop with nested loops", { { 5, 7, 2 }, { 6, 6, 2 } }, 5, 7, "" },
		{ "nested loop only", { { 5, 7, 2 }, { 6, 6, 2 } }, 6, 6, "[5,7]x2" },
		{ "no such region", { { 5, 7, 2 } }, 5, 6, "[5,7]x2" },
		{ "overlapping region removes nothing", { { 5, 7, 2 } }, 4, 6, "[5,7]x2" },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		auto root = rootWith(10, c.before);
		root.removeInnerLoop(c.begin, c.end);
		EXPECT_EQ(shape(root), c.after);
	}
}

// The target is found by its old begin and end together. Begin alone is not enough: [2,8] and its
// nested [2,4] both begin at 2, and only the inner one may change.
TEST(SequenceLoopTest, ChangingLoopsMovesEdgesAndRekeys)
{
	struct Case
	{
		const char* name;
		std::vector<Region> before;
		int oldBegin, oldEnd;
		Region changed;
		bool found;
		std::string after;
	};
	const Case cases[] = {
		{ "times only", { { 2, 4, 2 } }, 2, 4, { 2, 4, 5 }, true, "[2,4]x5" },
		{ "begin moves and re-keys", { { 2, 4, 2 } }, 2, 4, { 3, 4, 2 }, true, "[3,4]x2" },
		{ "end shrinks and clips inner", { { 2, 8, 2 }, { 6, 8, 3 } }, 2, 8, { 2, 7, 2 }, true, "[2,7]x2{[6,7]x3}" },
		{ "nested target with the same begin", { { 2, 8, 2 }, { 2, 4, 3 } }, 2, 4, { 2, 3, 3 }, true, "[2,8]x2{[2,3]x3}" },
		{ "nested target with its own begin", { { 2, 8, 2 }, { 4, 5, 3 } }, 4, 5, { 4, 6, 3 }, true, "[2,8]x2{[4,6]x3}" },
		{ "missing target", { { 2, 4, 2 } }, 3, 4, { 3, 4, 5 }, false, "[2,4]x2" },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		auto root = rootWith(10, c.before);
		EXPECT_EQ(root.changeInnerLoop(c.oldBegin, c.oldEnd, InstrumentSequenceLoop(c.changed[0], c.changed[1], c.changed[2])), c.found);
		EXPECT_EQ(shape(root), c.after);
	}
}

// Inner loops are clipped to the new range and dropped once nothing of them remains. With the end
// at 7, [6,8] becomes [6,7]; with the end at 4 it starts too late and goes, while [2,3] stays.
TEST(SequenceLoopTest, MovingEdgesClipsInnerLoops)
{
	struct Case
	{
		const char* name;
		bool moveEnd;
		int pos;
		std::string after;
	};
	// Loop [0,9] holding [2,3] and [6,8].
	const Case cases[] = {
		{ "end to 7 shrinks the last", true, 7, "[2,3]x2[6,7]x2" },
		{ "end to 4 drops the last", true, 4, "[2,3]x2" },
		{ "end to 1 drops all", true, 1, "" },
		{ "end up changes nothing", true, 12, "[2,3]x2[6,8]x2" },
		{ "begin to 7 keeps a clipped last", false, 7, "[7,8]x2" },
		{ "begin to 3 clips the first", false, 3, "[3,3]x2[6,8]x2" },
		{ "begin past all drops all", false, 9, "" },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		InstrumentSequenceLoop loop(0, 9, 1);
		ASSERT_TRUE(loop.addInnerLoop(InstrumentSequenceLoop(2, 3, 2)));
		ASSERT_TRUE(loop.addInnerLoop(InstrumentSequenceLoop(6, 8, 2)));
		if (c.moveEnd) loop.setEndPos(c.pos);
		else loop.setBeginPos(c.pos);
		EXPECT_EQ(shape(loop), c.after);
		// The moved edge takes the exact value given, even 12, which lies beyond the old end of 9.
		EXPECT_EQ(c.moveEnd ? loop.getEndPos() : loop.getBeginPos(), c.pos);
	}
}

TEST(SequenceLoopTest, CopiesShareInnerLoopsButClonesDoNot)
{
	auto root = rootWith(10, { { 2, 5, 2 }, { 3, 4, 2 } });
	InstrumentSequenceLoopRoot copy = root;
	InstrumentSequenceLoopRoot deep = root.clone();
	// The copy holds pointers to the same inner loops, so this change shows through it, while the
	// clone keeps its own value of 2.
	root.getInnerLoops().at(2)->setTimes(9);
	EXPECT_EQ(copy.getInnerLoops().at(2)->getTimes(), 9);
	EXPECT_EQ(deep.getInnerLoops().at(2)->getTimes(), 2);
	EXPECT_EQ(shape(deep), "[2,5]x2{[3,4]x2}");
	EXPECT_EQ(deep.getEndPos(), 9);
	EXPECT_TRUE(deep.hasSameTree(copy) == false);
	// Putting the old value back makes the trees equal again, which shows that the times alone
	// caused the mismatch.
	root.getInnerLoops().at(2)->setTimes(2);
	EXPECT_TRUE(deep.hasSameTree(root));
}

// A parent comes before its nested loops, and siblings follow in order of begin position.
TEST(SequenceLoopTest, AllInnerLoopsAreListedInPreOrder)
{
	auto root = rootWith(12, { { 0, 5, 2 }, { 1, 2, 3 }, { 4, 5, 2 }, { 8, 9, 4 } });
	std::vector<InstrumentSequenceLoop> expected = { { 0, 5, 2 }, { 1, 2, 3 }, { 4, 5, 2 }, { 8, 9, 4 } };
	EXPECT_EQ(root.getAllInnerLoops(), expected);
}

// Times of 1 means endless repetition, not a single pass. In the first case one pass of [0,3]
// takes 8 ticks, 0, then 1 and 2 three times, then 3; two passes and the final 4 make 17.
TEST(SequenceLoopTest, LoopStackPlaysNestedRepeats)
{
	struct Case
	{
		const char* name;
		int size;
		std::vector<Region> loops;
		std::size_t ticks;
		std::vector<int> positions;
	};
	const Case cases[] = {
		{ "[1,2]x3 in [0,3]x2", 5, { { 0, 3, 2 }, { 1, 2, 3 } }, 30,
		  { 0, 1, 2, 1, 2, 1, 2, 3, 0, 1, 2, 1, 2, 1, 2, 3, 4 } },
		{ "same begin entered together", 4, { { 0, 3, 2 }, { 0, 1, 2 } }, 30, { 0, 1, 0, 1, 2, 3, 0, 1, 0, 1, 2, 3 } },
		{ "same end finishes both at once", 5, { { 0, 3, 2 }, { 2, 3, 2 } }, 30, { 0, 1, 2, 3, 2, 3, 0, 1, 2, 3, 2, 3, 4 } },
		{ "infinite loop", 4, { { 1, 2, 1 } }, 9, { 0, 1, 2, 1, 2, 1, 2, 1, 2 } },
		{ "infinite inner loop holds the outer", 5, { { 0, 3, 2 }, { 2, 2, 1 } }, 7, { 0, 1, 2, 2, 2, 2, 2 } },
		{ "no loops", 3, {}, 10, { 0, 1, 2 } },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(walk(rootWith(c.size, c.loops), c.ticks), c.positions);
	}
}

TEST(SequenceLoopTest, ClearCutsTheStackBackToTheRoot)
{
	auto root = std::make_shared<InstrumentSequenceLoopRoot>(rootWith(4, { { 0, 3, 2 }, { 0, 1, 2 } }));
	inst_utils::LoopStack stack(root);
	stack.pushLoopsAtPos(0);
	// The root itself occupies one entry, and both loops beginning at 0 are entered by the single
	// push.
	EXPECT_EQ(stack.size(), 3u);
	stack.clear();
	EXPECT_EQ(stack.size(), 1u);
	// With [0,3] no longer active, position 3 leads on to 4 instead of jumping back to 0.
	EXPECT_EQ(stack.checkLoopEndAndNextPos(3), 4);
}

// Without a release type the position is held at -1: the constructor and setBeginPos ignore the
// value given, and switching to NoRelease discards the 3 set before.
TEST(SequenceLoopTest, ReleaseKeepsPositionOnlyWithAType)
{
	InstrumentSequenceRelease none(InstrumentSequenceRelease::NoRelease, 5);
	EXPECT_EQ(none.getBeginPos(), -1);
	none.setBeginPos(3);
	EXPECT_EQ(none.getBeginPos(), -1);

	InstrumentSequenceRelease fixed(InstrumentSequenceRelease::FixedRelease, 5);
	fixed.setBeginPos(3);
	EXPECT_EQ(fixed.getBeginPos(), 3);
	fixed.setType(InstrumentSequenceRelease::NoRelease);
	EXPECT_EQ(fixed, InstrumentSequenceRelease(InstrumentSequenceRelease::NoRelease, -1));
}

// The bits from 16 upwards tell the kinds apart and the low bits carry the value. A shift is
// stored as sign and magnitude, so -3 is 0x30003 rather than a negative number, and 0 shares the
// tag of negative shifts. A ratio takes one byte per term: 3:2 gives 0x0302 below its tag.
TEST(SequenceUnitTest, SubdataRoundTripsThroughItsStoredForm)
{
	struct Case
	{
		const char* name;
		InstrumentSequenceExtendUnit unit;
		InstrumentSequenceExtendUnit::SubdataType type;
		int stored;
	};
	const Case cases[] = {
		{ "shift +3", InstrumentSequenceExtendUnit::makeShiftUnit(1, 3), InstrumentSequenceExtendUnit::ShiftSubdata, 0x20003 },
		{ "shift -3", InstrumentSequenceExtendUnit::makeShiftUnit(1, -3), InstrumentSequenceExtendUnit::ShiftSubdata, 0x30003 },
		{ "shift 0", InstrumentSequenceExtendUnit::makeShiftUnit(1, 0), InstrumentSequenceExtendUnit::ShiftSubdata, 0x30000 },
		{ "ratio 3:2", InstrumentSequenceExtendUnit::makeRatioUnit(1, 3, 2), InstrumentSequenceExtendUnit::RatioSubdata, 0x10302 },
		{ "raw", InstrumentSequenceExtendUnit::makeRawUnit(1, 77), InstrumentSequenceExtendUnit::RawSubdata, 77 },
		{ "data only", InstrumentSequenceExtendUnit::makeOnlyDataUnit(1), InstrumentSequenceExtendUnit::NoSubdata, -1 },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(c.unit.subdataType, c.type);
		EXPECT_EQ(c.unit.subdata, c.stored);
		// The -1 of a data-only unit marks the absence of subdata, so it is left out of the
		// decoding check.
		if (c.type != InstrumentSequenceExtendUnit::NoSubdata) {
			EXPECT_EQ(InstrumentSequenceExtendUnit::makeUnitWithDecode(1, c.stored), c.unit);
		}
	}
	// The shifts are read as -3, 3, 0 so that each expected value differs from the one before; a
	// getter that left n untouched would fail.
	int n = 0, a = 0, b = 0;
	InstrumentSequenceExtendUnit::makeShiftUnit(0, -3).getSubdataAsShift(n);
	EXPECT_EQ(n, -3);
	InstrumentSequenceExtendUnit::makeShiftUnit(0, 3).getSubdataAsShift(n);
	EXPECT_EQ(n, 3);
	InstrumentSequenceExtendUnit::makeShiftUnit(0, 0).getSubdataAsShift(n);
	EXPECT_EQ(n, 0);
	InstrumentSequenceExtendUnit::makeRatioUnit(0, 3, 2).getSubdataAsRatio(a, b);
	EXPECT_EQ(a, 3);
	EXPECT_EQ(b, 2);
	EXPECT_EQ(InstrumentSequenceExtendUnit::makeUnitWithDecode(0, 0x30005).subdataType, InstrumentSequenceExtendUnit::ShiftSubdata);
	EXPECT_EQ(InstrumentSequenceExtendUnit().data, -1);
	EXPECT_EQ(InstrumentSequenceExtendUnit().subdata, -1);
}
