/*
 * Checks how an instrument sequence plays, loops, releases and reacts to edits, using small
 * hand-made data. makeSeq builds a shared sequence, createIterator opens a playback cursor on it,
 * play drives that cursor from a string of one-letter calls, and show turns the recorded steps
 * into text such as "0:10 1:20 " for comparison. The iterator reads the live sequence, so some
 * tests edit or drop the sequence between two calls. The remaining tests work on the property
 * itself: unit editing, the edited state, equality, cloning and the record of users.
 */
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "instrument/sequence_property.h"

namespace
{
using Seq = InstrumentSequenceProperty<InstrumentSequenceBaseUnit>;
using ExtSeq = InstrumentSequenceProperty<InstrumentSequenceExtendUnit>;
using Release = InstrumentSequenceRelease;

// Begin and end are inclusive unit indices. A times value of 1 makes the loop endless, while 2 or
// more is the number of passes.
struct Loop
{
	int begin, end, times;
};

// data needs at least one value, because at(0) throws on an empty vector. Loops are added in the
// order given, and callers with nested loops list the outer one first.
std::shared_ptr<Seq> makeSeq(const std::vector<int>& data, const std::vector<Loop>& loops = {},
							 Release release = Release(), double maxValue = 1.0)
{
	// The -1 unit is what the iterator hands out when nothing sounds, which is why silent steps
	// read "-1:-1". maxValue is the full scale that a relative release measures against.
	auto seq = std::make_shared<Seq>(0, SequenceType::None, InstrumentSequenceBaseUnit(0), InstrumentSequenceBaseUnit(-1), maxValue);
	// A new sequence already holds one unit, so the first value replaces it and only the others
	// are appended. Appending them all would leave an extra 0 in front.
	seq->setSequenceUnit(0, InstrumentSequenceBaseUnit(data.at(0)));
	for (std::size_t i = 1; i < data.size(); ++i) seq->addSequenceUnit(InstrumentSequenceBaseUnit(data[i]));
	// A refused loop is reported here, so it can't show up later as a puzzling playback mismatch.
	for (const auto& l : loops) EXPECT_TRUE(seq->addLoop(InstrumentSequenceLoop(l.begin, l.end, l.times)));
	seq->setRelease(release);
	return seq;
}

// A script of iterator calls: 'f' front, 'n' next, 'r' release, 'e' end; each records position and data.
struct Step
{
	int position;
	int data;
};

// The data is read after the call has moved the iterator, so each step pairs the new position with
// the value heard there. Any letter other than f, n and r counts as end.
std::vector<Step> play(SequenceIteratorInterface<InstrumentSequenceBaseUnit>& it, const std::string& script)
{
	std::vector<Step> out;
	for (char c : script) {
		int pos = 0;
		switch (c) {
		case 'f': pos = it.front(); break;
		case 'n': pos = it.next(); break;
		case 'r': pos = it.release(); break;
		default: pos = it.end(); break;
		}
		out.push_back({ pos, it.data().data });
	}
	return out;
}

std::string show(const std::vector<Step>& steps)
{
	std::string s;
	for (const auto& st : steps) s += std::to_string(st.position) + ":" + std::to_string(st.data) + " ";
	return s;
}
}

TEST(SequencePropertyTest, IteratorFollowsLoopsAndReleases)
{
	struct Case
	{
		const char* name;
		std::vector<int> data;
		std::vector<Loop> loops;
		Release release;
		double maxValue;
		std::string script;
		// show writes a blank after every step, so each expected text ends with one too.
		std::string expected;
	};
	const Release none;
	// In "nested loops" the inner loop runs 3 times in each of the 2 outer passes, so its count
	// must restart. An absolute release picks the first unit of the release part that is not above
	// the value at key-off: from 8, the units 12 and 9 are skipped and 6 at index 5 is taken.
	// After stopping, the last value played is the reference. A relative release scales by value
	// over maximum: 12/15 turns 15, 10, 5, 0 into 12, 8, 4, 0.
	const Case cases[] = {
		{ "cleared sequence", { 0 }, {}, none, 1.0, "fn", "0:0 -1:-1 " },
		{ "infinite loop", { 10, 20, 30 }, { { 1, 2, 1 } }, none, 1.0, "fnnnnnn", "0:10 1:20 2:30 1:20 2:30 1:20 2:30 " },
		{ "nested loops", { 0, 1, 2, 3 }, { { 0, 3, 2 }, { 1, 2, 3 } }, none, 1.0, "fnnnnnnnnnnnnnnnn",
		  "0:0 1:1 2:2 1:1 2:2 1:1 2:2 3:3 0:0 1:1 2:2 1:1 2:2 1:1 2:2 3:3 -1:-1 " },
		{ "fixed release leaves an infinite loop", { 10, 20, 30, 40 }, { { 0, 1, 1 } }, Release(Release::FixedRelease, 2), 1.0,
		  "fnnnrnn", "0:10 1:20 0:10 1:20 2:30 3:40 -1:-1 " },
		{ "stops before the release part", { 10, 20, 30, 40 }, {}, Release(Release::FixedRelease, 2), 1.0, "fnnr",
		  "0:10 1:20 -1:-1 2:30 " },
		{ "release at 0", { 10, 20 }, {}, Release(Release::FixedRelease, 0), 1.0, "fr", "-1:-1 0:10 " },
		{ "no release ends on key-off", { 10, 20 }, {}, none, 1.0, "fr", "0:10 -1:-1 " },
		{ "absolute release from index 1", { 15, 8, 2, 12, 9, 6, 3, 0 }, {}, Release(Release::AbsoluteRelease, 3), 15.0, "fnr",
		  "0:15 1:8 5:6 " },
		{ "absolute release from index 2", { 15, 8, 2, 12, 9, 6, 3, 0 }, {}, Release(Release::AbsoluteRelease, 3), 15.0, "fnnr",
		  "0:15 1:8 2:2 7:0 " },
		{ "absolute release from index 0", { 15, 8, 2, 12, 9, 6, 3, 0 }, {}, Release(Release::AbsoluteRelease, 3), 15.0, "fr",
		  "0:15 3:12 " },
		{ "absolute release after stopping", { 15, 8, 2, 12, 9, 6, 3, 0 }, {}, Release(Release::AbsoluteRelease, 3), 15.0, "fnnnr",
		  "0:15 1:8 2:2 -1:-1 7:0 " },
		{ "absolute release with nothing low enough", { 2, 9, 8 }, {}, Release(Release::AbsoluteRelease, 1), 15.0, "fr", "0:2 -1:-1 " },
		{ "absolute release entered from inside a loop", { 15, 10, 5, 9, 4, 1 }, { { 0, 2, 1 } }, Release(Release::AbsoluteRelease, 3),
		  15.0, "fnnnnr", "0:15 1:10 2:5 0:15 1:10 3:9 " },
		{ "relative release scales the release part", { 12, 15, 10, 5, 0 }, {}, Release(Release::RelativeRelease, 1), 15.0, "frnnnn",
		  "0:12 1:12 2:8 3:4 4:0 -1:-1 " },
		{ "relative release entered from inside a loop", { 15, 6, 15, 10, 5 }, { { 0, 1, 1 } }, Release(Release::RelativeRelease, 2),
		  15.0, "fnnrnn", "0:15 1:6 0:15 2:15 3:10 4:5 " },
		{ "front resets the relative ratio", { 6, 15, 10 }, {}, Release(Release::RelativeRelease, 1), 15.0, "frf", "0:6 1:6 0:6 " },
		{ "release part with its own loop", { 1, 2, 3, 4 }, { { 2, 3, 1 } }, Release(Release::FixedRelease, 2), 1.0, "frnnnn",
		  "0:1 2:3 3:4 2:3 3:4 2:3 " },
		{ "end silences", { 1, 2, 3 }, {}, none, 1.0, "fen", "0:1 -1:-1 -1:-1 " },
		{ "next before front does nothing", { 1, 2 }, {}, none, 1.0, "nnf", "0:1 0:1 0:1 " },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		// Each case gets a new sequence and iterator, so no loop count or release ratio carries
		// over.
		auto seq = makeSeq(c.data, c.loops, c.release, c.maxValue);
		auto it = seq->createIterator();
		EXPECT_EQ(show(play(*it, c.script)), c.expected);
	}
}

TEST(SequencePropertyTest, EditsWhileANoteSoundsNeverReadPastTheUnits)
{
	struct Case
	{
		const char* name;
		Release playing;     // release while the note starts
		std::string before;
		int remove;          // units removed after `before`
		Release edited;      // release the editor sets afterwards
		std::string after;
		std::string expected;
	};
	// All cases start from 10, 8, 6, 4, 2, 0. In the relative case the iterator stands at index 5
	// and three removals leave 10, 8, 6, so the reference becomes 6 at index 2. Unit 1 then gives
	// 8 * 6 / 10 = 4.8, cut to 4. The absolute case uses the same 6, passes over the 8 and lands
	// on index 2.
	const Case cases[] = {
		{ "standing beyond the new end", Release(), "fnnnn", 2, Release(), "n", "-1:-1 " },
		{ "data beyond the new end is blank", Release(), "fnnnn", 3, Release(), "", "" },
		{ "absolute reference clamps to the last unit", Release(), "fnnnnn", 3, Release(Release::AbsoluteRelease, 1), "r", "2:6 " },
		{ "relative reference clamps to the last unit", Release(), "fnnnnn", 3, Release(Release::RelativeRelease, 1), "r", "1:4 " },
		{ "release point beyond the units ends", Release(), "fn", 2, Release(Release::FixedRelease, 4), "r", "-1:-1 " },
		{ "absolute release point beyond the units ends", Release(), "fn", 2, Release(Release::AbsoluteRelease, 5), "r", "-1:-1 " },
		{ "release before the end survives", Release(Release::FixedRelease, 2), "f", 3, Release(Release::FixedRelease, 2), "r", "2:6 " },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		auto seq = makeSeq({ 10, 8, 6, 4, 2, 0 }, {}, c.playing, 10.0);
		auto it = seq->createIterator();
		play(*it, c.before);
		for (int i = 0; i < c.remove; ++i) ASSERT_TRUE(seq->removeSequenceUnit());
		// The release is set after the removals because removing units can clear a release that
		// pointed at them, and some cases need a release point beyond the end.
		seq->setRelease(c.edited);
		// With no further call to make, data() itself is tested at a position that no longer
		// exists.
		if (c.after.empty()) { EXPECT_EQ(it->data().data, -1); }
		EXPECT_EQ(show(play(*it, c.after)), c.expected);
	}
}

TEST(SequencePropertyTest, IteratorOutlivesAReplacedProperty)
{
	auto seq = makeSeq({ 1, 2, 3 });
	auto it = seq->createIterator();
	it->front();
	// The iterator must keep the sequence alive by itself, since the only other owner is gone from
	// here on.
	seq.reset();  // the table dropped its handle
	EXPECT_EQ(it->next(), 1);
	EXPECT_EQ(it->data().data, 2);
}

// An iterator that worked on a private copy would still report the old type and the old value 2.
TEST(SequencePropertyTest, TypeAndUnitEditsReachSoundingNotes)
{
	auto seq = makeSeq({ 1, 2, 3 });
	auto it = seq->createIterator();
	it->front();
	seq->setType(SequenceType::Fixed);
	seq->setSequenceUnit(1, InstrumentSequenceBaseUnit(7));
	EXPECT_EQ(it->type(), SequenceType::Fixed);
	it->next();
	EXPECT_EQ(it->data().data, 7);
}

TEST(SequencePropertyTest, UnitEditingKeepsTheRootAtTheLastUnit)
{
	// Removing unit 3 cuts the loop 1-3 to 1-2, drops the loop 3-3 because no unit of it is left,
	// and clears the release that started at 3.
	auto seq = makeSeq({ 1, 2, 3, 4 }, { { 1, 3, 2 }, { 3, 3, 2 } }, Release(Release::FixedRelease, 3));
	ASSERT_TRUE(seq->removeSequenceUnit());
	EXPECT_EQ(seq->getLoopRoot().getEndPos(), 2);
	EXPECT_EQ(seq->getLoopRoot().getAllInnerLoops(), std::vector<InstrumentSequenceLoop>({ { 1, 2, 2 } }));
	EXPECT_EQ(seq->getRelease().getType(), Release::NoRelease);
	seq->addSequenceUnit(InstrumentSequenceBaseUnit(9));
	EXPECT_EQ(seq->getLoopRoot().getEndPos(), 3);

	auto one = makeSeq({ 5 });
	// A sequence never becomes empty: the last unit can't be removed.
	EXPECT_FALSE(one->removeSequenceUnit());
	EXPECT_EQ(one->getSequenceSize(), 1u);
	EXPECT_THROW(one->setSequenceUnit(1, InstrumentSequenceBaseUnit(0)), std::out_of_range);
	EXPECT_THROW(one->setSequenceUnit(-1, InstrumentSequenceBaseUnit(0)), std::out_of_range);
}

TEST(SequencePropertyTest, EditedMeansDifferentFromACleared)
{
	struct Case
	{
		const char* name;
		void (*edit)(Seq&);
		bool edited;
	};
	// A type change alone does not count as an edit. A second unit does, even though it holds the
	// default value 0, and so does a release at position 0. The lambdas capture nothing, which
	// lets them convert to plain function pointers.
	const Case cases[] = {
		{ "cleared", [](Seq&) {}, false },
		{ "type only", [](Seq& s) { s.setType(SequenceType::Relative); }, false },
		{ "first unit changed", [](Seq& s) { s.setSequenceUnit(0, InstrumentSequenceBaseUnit(1)); }, true },
		{ "two units", [](Seq& s) { s.addSequenceUnit(InstrumentSequenceBaseUnit(0)); }, true },
		{ "a loop", [](Seq& s) { s.addLoop(InstrumentSequenceLoop(0, 0, 2)); }, true },
		{ "a release", [](Seq& s) { s.setRelease(Release(Release::FixedRelease, 0)); }, true },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		auto seq = makeSeq({ 0 });
		c.edit(*seq);
		EXPECT_EQ(seq->isEdited(), c.edited);
		seq->clearParameters();
		EXPECT_FALSE(seq->isEdited());
	}

	// The data stays 15 and only the second value of the unit changes, so the comparison with the
	// default must cover the whole unit.
	ExtSeq ext(0, SequenceType::None, InstrumentSequenceExtendUnit::makeOnlyDataUnit(15), InstrumentSequenceExtendUnit(), 15.0);
	EXPECT_FALSE(ext.isEdited());
	ext.setSequenceUnit(0, InstrumentSequenceExtendUnit::makeRawUnit(15, 3));
	EXPECT_TRUE(ext.isEdited());
}

TEST(SequencePropertyTest, EqualityComparesContentsNotIdentity)
{
	struct Case
	{
		const char* name;
		void (*edit)(Seq&);
		bool equal;
	};
	// The number and the users say who refers to a sequence, not what it contains, so they are
	// left out of the comparison.
	const Case cases[] = {
		{ "plain copy", [](Seq&) {}, true },
		{ "other number and users", [](Seq& s) { s.setNumber(9); s.registerUserInstrument(3); }, true },
		{ "other type", [](Seq& s) { s.setType(SequenceType::Fixed); }, false },
		{ "other unit", [](Seq& s) { s.setSequenceUnit(1, InstrumentSequenceBaseUnit(5)); }, false },
		{ "other release", [](Seq& s) { s.setRelease(Release(Release::FixedRelease, 2)); }, false },
		{ "other loop times", [](Seq& s) { s.addLoop(InstrumentSequenceLoop(0, 2, 3)); }, false },
		{ "other nested loop", [](Seq& s) { s.addLoop(InstrumentSequenceLoop(1, 1, 2)); }, false },
		{ "extra unit", [](Seq& s) { s.addSequenceUnit(InstrumentSequenceBaseUnit(3)); }, false },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		auto a = makeSeq({ 1, 2, 3 }, { { 0, 2, 2 } }, Release(Release::FixedRelease, 1));
		std::shared_ptr<Seq> b = a->clone();
		c.edit(*b);
		EXPECT_EQ(*a == *b, c.equal);
	}
}

// The clone starts without users, and adding or removing loops in it must leave the loop tree of
// the source as it was.
TEST(SequencePropertyTest, CloneOwnsItsLoopTree)
{
	auto a = makeSeq({ 1, 2, 3 }, { { 0, 2, 2 } });
	a->registerUserInstrument(4);
	std::shared_ptr<Seq> b = a->clone();
	EXPECT_FALSE(b->isUserInstrument());
	b->addLoop(InstrumentSequenceLoop(1, 1, 3));
	b->removeLoop(0, 2);
	EXPECT_EQ(a->getLoopRoot().getAllInnerLoops(), std::vector<InstrumentSequenceLoop>({ { 0, 2, 2 } }));
	auto it = b->createIterator();  // a clone taken over by a shared handle can be iterated
	EXPECT_EQ(it->front(), 0);
}

// Registering twice needs deregistering twice, because one instrument can refer to the same entry
// from several places. Deregistering an instrument that isn't listed changes nothing.
TEST(SequencePropertyTest, UsersAreAMultiset)
{
	auto seq = makeSeq({ 0 });
	seq->registerUserInstrument(2);
	seq->registerUserInstrument(2);
	seq->deregisterUserInstrument(2);
	EXPECT_EQ(seq->getUserInstruments(), std::multiset<int>({ 2 }));
	seq->deregisterUserInstrument(5);
	EXPECT_TRUE(seq->isUserInstrument());
	seq->deregisterUserInstrument(2);
	EXPECT_FALSE(seq->isUserInstrument());
}
