/*
 * Checks a pattern as a list of steps with a visible size that can be smaller than its storage.
 * Row edits and resizing move steps across that border, and the tests follow them by distinct
 * notes to see that hidden rows survive. Walks such as hasEvent and the effective size must look
 * at visible rows only. Steps are created only on the first non-const access, so later tests
 * compare untouched patterns with filled ones, then cover copies, moves and two threads starting
 * that creation together.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "module/pattern.h"

namespace
{
// Marks a step by its note so rows can be followed through edits.
Pattern lettered(size_t size, const std::vector<int>& notes)
{
	Pattern p(0, size);
	// Rows past the given notes stay blank. The list must not be longer than the size, since
	// getStep throws outside the storage.
	for (size_t i = 0; i < notes.size(); ++i) p.getStep(static_cast<int>(i)).setNoteNumber(notes[i]);
	return p;
}

// Uses the raw size, because getSize would stop early at a break or jump effect. The const
// parameter also keeps this reading from creating steps in a blank pattern.
std::vector<int> visibleNotes(const Pattern& p)
{
	std::vector<int> notes;
	for (size_t i = 0; i < p.getRawSize(); ++i) notes.push_back(p.getStep(static_cast<int>(i)).getNoteNumber());
	return notes;
}

constexpr int A = 10, B = 11, C = 12, D = 13, BLANK = Step::NOTE_NONE;

// The effective size includes the row holding the effect: a break on row 9 gives 10. The effect
// counts in any of the slots tried, but needs a value other than -1.
TEST(PatternTest, EffectiveSizeEndsAtJumpEndOrBreak)
{
	struct Case
	{
		const char* name;
		int row;
		// Counted from 0, so the case named "slot 3" uses 2.
		int slot;
		const char* id;
		int value;
		size_t want;
	};
	const Case cases[] = {
		{"pattern break in slot 3", 9, 2, "0D", 0, 10},
		{"break without value does not count", 9, 2, "0D", -1, 64},
		{"position jump on the last row", 63, 0, "0B", 1, 64},
		{"song end in the first row", 0, 3, "0C", 0, 1},
		{"other effect", 9, 1, "0F", 3, 64},
		{"lower-case id is no break", 9, 0, "0d", 0, 64},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		Pattern p(3, 64);
		p.getStep(c.row).setEffectID(c.slot, c.id);
		p.getStep(c.row).setEffectValue(c.slot, c.value);
		EXPECT_EQ(p.getSize(), c.want);
	}
}

// The break on row 40 is ignored while the size is 32, but it is still stored. Growing back to 64
// makes it count again and gives 40 + 1 = 41.
TEST(PatternTest, BreakHiddenPastTheSizeDoesNotCount)
{
	Pattern p(0, 64);
	p.getStep(40).setEffectID(0, "0D");
	p.getStep(40).setEffectValue(0, 0);
	p.changeSize(32);
	EXPECT_EQ(p.getSize(), 32u);
	p.changeSize(64);
	EXPECT_EQ(p.getSize(), 41u);
}

TEST(PatternTest, RowEditsKeepHiddenSteps)
{
	struct Case
	{
		const char* name;
		// A plain function pointer is enough since the lambdas capture nothing.
		void (*edit)(Pattern&);
		std::vector<int> want;
	};
	// Inserting at 0 pushes D from row 3 to the hidden row 4, where growing to 5 shows it again.
	// deletePreviousStep removes the row before its argument, so 2 removes B, and 4, one past the
	// last row, is still valid. Deleting pulls hidden rows up first and adds a blank only when the
	// storage would become shorter than the size.
	const Case cases[] = {
		{"insert at 0", [](Pattern& p) { p.insertStep(0); }, {BLANK, A, B, C}},
		{"insert then grow brings D back", [](Pattern& p) { p.insertStep(0); p.changeSize(5); }, {BLANK, A, B, C, D}},
		{"insert at the size does nothing", [](Pattern& p) { p.insertStep(4); }, {A, B, C, D}},
		{"insert at a negative row does nothing", [](Pattern& p) { p.insertStep(-1); }, {A, B, C, D}},
		{"delete above row 2", [](Pattern& p) { p.deletePreviousStep(2); }, {A, C, D, BLANK}},
		{"delete above the last row", [](Pattern& p) { p.deletePreviousStep(4); }, {A, B, C, BLANK}},
		{"delete at 0 does nothing", [](Pattern& p) { p.deletePreviousStep(0); }, {A, B, C, D}},
		{"delete past the storage does nothing", [](Pattern& p) { p.deletePreviousStep(9); }, {A, B, C, D}},
		{"insert then delete restores", [](Pattern& p) { p.insertStep(1); p.deletePreviousStep(2); }, {A, B, C, D}},
		{"shrink and grow keeps rows", [](Pattern& p) { p.changeSize(2); p.changeSize(4); }, {A, B, C, D}},
		{"size 0 ignored", [](Pattern& p) { p.changeSize(0); }, {A, B, C, D}},
		{"size 257 ignored", [](Pattern& p) { p.changeSize(257); }, {A, B, C, D}},
		{"clear drops hidden rows", [](Pattern& p) { p.insertStep(0); p.clear(); p.changeSize(5); },
		 {BLANK, BLANK, BLANK, BLANK, BLANK}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		Pattern p = lettered(4, {A, B, C, D});
		c.edit(p);
		EXPECT_EQ(visibleNotes(p), c.want);
		// Visible rows must have storage behind them after any edit, or getStep would throw for a
		// row inside the size.
		EXPECT_GE(p.getStorageSize(), p.getRawSize());
	}
}

TEST(PatternTest, ClearCutsStorageToTheSize)
{
	Pattern p = lettered(4, {A, B, C, D});
	// Each insertion lengthens the storage by one while the size stays 4. Clearing is the edit
	// that gives up hidden rows, so they cannot return on a later resize.
	p.insertStep(0);
	p.insertStep(0);
	EXPECT_EQ(p.getStorageSize(), 6u);
	p.clear();
	EXPECT_EQ(p.getStorageSize(), 4u);
	EXPECT_FALSE(p.hasEvent());
}

TEST(PatternTest, ShrinkThenGrowKeepsLaterRows)
{
	Pattern p(0, 64);
	// Each volume equals its row number, so a lost or shifted row is noticed and not just a blank
	// one.
	for (int i = 0; i < 64; ++i) p.getStep(i).setVolume(i);
	p.changeSize(32);
	p.changeSize(64);
	for (int i = 32; i < 64; ++i) ASSERT_EQ(p.getStep(i).getVolume(), i) << "row " << i;
}

// Real notes are clamped to 0 to 95: 90 + 12 ends at 95 and 7 - 12 at 0. Key off, key cut and echo
// values are markers and must stay as they are, since shifting them would turn them into something
// else.
TEST(PatternTest, TransposeMovesRealNotesOnly)
{
	struct Case
	{
		const char* name;
		int note;
		int instrument;
		int semitones;
		// Instruments whose steps are left alone. A step without an instrument carries -1 and
		// moves like the others unless -1 itself is listed.
		std::vector<int> excluded;
		int want;
	};
	const Case cases[] = {
		{"clamped at the top", 90, 1, 12, {}, 95},
		{"octave up", 5, 1, 12, {}, 17},
		{"key off untouched", Step::NOTE_KEY_OFF, 1, 12, {}, Step::NOTE_KEY_OFF},
		{"key cut untouched", Step::NOTE_KEY_CUT, 1, -12, {}, Step::NOTE_KEY_CUT},
		{"echo untouched", Step::NOTE_ECHO2, 1, 3, {}, Step::NOTE_ECHO2},
		{"excluded instrument", 5, 3, 12, {3}, 5},
		{"other instrument excluded", 5, 1, 12, {3}, 17},
		{"no instrument, not listed", 40, -1, -12, {3}, 28},
		{"no instrument, listed", 40, -1, -12, {-1}, 40},
		{"clamped at the bottom", 7, 1, -12, {}, 0},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		Pattern p(0, 8);
		p.getStep(2).setNoteNumber(c.note);
		p.getStep(2).setInstrumentNumber(c.instrument);
		p.transpose(c.semitones, c.excluded);
		EXPECT_EQ(p.getStep(2).getNoteNumber(), c.want);
	}
}

TEST(PatternTest, WalksStopAtTheSize)
{
	Pattern p(0, 8);
	p.getStep(1).setInstrumentNumber(4);
	// An effect value without an id is enough to make a step count as edited, even when that value
	// is 0.
	p.getStep(3).setEffectValue(0, 0);
	p.getStep(5).setInstrumentNumber(2);
	p.getStep(7).setInstrumentNumber(9);
	// Hides row 7, so instrument 9 must be missing from the results below, while row 5, now the
	// last visible one, must still be found.
	p.changeSize(6);
	EXPECT_EQ(p.getEditedStepIndices(), (std::vector<int>{1, 3, 5}));
	EXPECT_EQ(p.getRegisteredInstruments(), (std::set<int>{2, 4}));
	EXPECT_TRUE(p.hasEvent());

	Pattern hiddenOnly(0, 8);
	hiddenOnly.getStep(7).setNoteNumber(1);
	hiddenOnly.changeSize(4);
	EXPECT_FALSE(hiddenOnly.hasEvent());
}

// A clone gets the number passed in and starts with a use count of 0, because nothing refers to it
// yet. Hidden rows do come along: the insertion left D in row 4, outside the size of 4 but within
// the storage of 5.
TEST(PatternTest, CloneCopiesStorageButNotUse)
{
	Pattern p = lettered(4, {A, B, C, D});
	p.insertStep(0);
	p.increaseUsedCount();
	const Pattern copy = p.clone(9);
	EXPECT_EQ(copy.getNumber(), 9);
	EXPECT_EQ(copy.getUsedCount(), 0);
	EXPECT_EQ(copy.getStorageSize(), 5u);
	EXPECT_EQ(copy.getStep(4).getNoteNumber(), D);
}

// The limit is the storage, not the visible size; here both are 4, so row 3 is the last valid one.
TEST(PatternTest, StepAccessOutsideTheStorageThrows)
{
	Pattern p(0, 4);
	EXPECT_THROW(p.getStep(4), std::out_of_range);
	EXPECT_THROW(p.getStep(-1), std::out_of_range);
	EXPECT_NO_THROW(p.getStep(3));
}

// Everything a pattern shows, read through const access.
struct Seen
{
	size_t rawSize, size, storage;
	bool event;
	std::vector<int> edited;
	std::vector<Step> steps;

	// Taking the pattern by const reference selects the const getStep, so the snapshot itself does
	// not create the steps whose absence is being tested.
	explicit Seen(const Pattern& p)
		: rawSize(p.getRawSize()), size(p.getSize()), storage(p.getStorageSize()), event(p.hasEvent()),
		  edited(p.getEditedStepIndices())
	{
		// Runs over the whole storage so that differences in hidden rows are found too.
		for (size_t i = 0; i < storage; ++i) steps.push_back(p.getStep(static_cast<int>(i)));
	}
	bool operator==(const Seen& o) const
	{
		return rawSize == o.rawSize && size == o.size && storage == o.storage && event == o.event
			   && edited == o.edited && steps == o.steps;
	}
};

TEST(PatternTest, UntouchedPatternActsAsOneWithBlankSteps)
{
	// A pattern whose steps were never reached for writing keeps no steps; every edit must
	// leave it looking exactly like a pattern whose blank steps exist.
	struct Case
	{
		const char* name;
		void (*edit)(Pattern&);
	};
	// The edits reach both sides of the size border. In "write after inserting", one insertion
	// makes the storage 9, so row 8 is hidden yet writable. The renumbering from -1 to 3 touches
	// blank steps, so a pattern without stored steps has to remember that change as well.
	const Case cases[] = {
		{"nothing", [](Pattern&) {}},
		{"insert rows", [](Pattern& p) { p.insertStep(0); p.insertStep(3); }},
		{"delete rows", [](Pattern& p) { p.insertStep(0); p.deletePreviousStep(1); p.deletePreviousStep(8); }},
		{"delete past the storage", [](Pattern& p) { p.deletePreviousStep(9); }},
		{"shrink then grow", [](Pattern& p) { p.changeSize(3); p.changeSize(12); }},
		{"insert then clear", [](Pattern& p) { p.insertStep(2); p.clear(); }},
		{"transpose and renumber", [](Pattern& p) { p.transpose(5, {}); p.replaceInstrumentNumbers({{-1, 3}}); }},
		{"write after inserting", [](Pattern& p) { p.insertStep(0); p.getStep(8).setVolume(7); }},
		{"write a row then clear", [](Pattern& p) { p.getStep(2).setNoteNumber(4); p.clear(); }},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		Pattern untouched(1, 8);
		Pattern made(1, 8);
		// Must come before the edit; otherwise both patterns would start without steps and the
		// comparison would prove nothing.
		made.getStep(0);  // non-const access makes the steps
		c.edit(untouched);
		c.edit(made);
		EXPECT_TRUE(Seen(untouched) == Seen(made));
		// The cast forces const access on a non-const object. A pattern that keeps no steps has no
		// array to run past, yet must still throw at its storage size.
		EXPECT_THROW(static_cast<const Pattern&>(untouched).getStep(static_cast<int>(untouched.getStorageSize())),
					 std::out_of_range);
	}
}

TEST(PatternTest, CopiesAndMovesKeepTheirOwnSteps)
{
	Pattern p = lettered(4, {A, B});
	// Copied while p already has steps, so both need separate arrays; the blank pattern below
	// tests the same for steps not yet made.
	Pattern copy(p);
	copy.getStep(0).setNoteNumber(C);
	EXPECT_EQ(p.getStep(0).getNoteNumber(), A) << "a copy's edit stays in the copy";

	Pattern blank(2, 4);
	Pattern blankCopy = blank;
	blankCopy.getStep(1).setNoteNumber(D);
	EXPECT_FALSE(blank.hasEvent()) << "a copy of a blank pattern makes its own steps";

	// Assignment discards the steps copy had and also takes over the number, which is why 2 is
	// expected next.
	copy = blankCopy;
	EXPECT_EQ(copy.getNumber(), 2);
	EXPECT_EQ(visibleNotes(copy), (std::vector<int>{BLANK, D, BLANK, BLANK}));

	std::vector<Pattern> moved;
	// p is not read after this point, since its contents now belong to the vector element.
	moved.push_back(std::move(p));
	moved.push_back(Pattern(5, 6));
	moved.emplace_back(6, 4);  // may move the others
	EXPECT_EQ(visibleNotes(moved[0]), (std::vector<int>{A, B, BLANK, BLANK}));
	EXPECT_EQ(moved[1].getStorageSize(), 6u);
	EXPECT_FALSE(moved[2].hasEvent());

	// Assigns over a blank pattern that has no steps yet; the target must take over the moved ones
	// in full.
	moved[2] = std::move(moved[0]);
	EXPECT_EQ(visibleNotes(moved[2]), (std::vector<int>{A, B, BLANK, BLANK}));
}

TEST(PatternTest, StepsMadeFromTwoThreadsAtOnceAreOneStorage)
{
	// Playback and the editor may reach a blank pattern through non-const access together.
	for (int round = 0; round < 50; ++round) {
		// A new pattern each round, because only the first non-const access creates the steps. The
		// repetition gives the two threads many chances to meet at that moment.
		Pattern p(0, 64);
		// The threads write different rows, so the step creation is the only thing they contend
		// for. If each made its own array, one of the two volumes would be lost.
		std::thread other([&p] { p.getStep(10).setVolume(1); });
		p.getStep(20).setVolume(2);
		// Both writes must be finished before they are read, and a std::thread still joinable when
		// destroyed would end the program.
		other.join();
		ASSERT_EQ(p.getStep(10).getVolume(), 1) << "round " << round;
		ASSERT_EQ(p.getStep(20).getVolume(), 2) << "round " << round;
	}
}
}
