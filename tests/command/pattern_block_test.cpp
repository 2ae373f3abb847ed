/*
 * Checks how a rectangular block of pattern cells is measured, read as texts, written back and
 * erased. A track has 11 columns: note 0, instrument 1, volume 2, then an id and a value for each
 * of four effects. getPreviousCells and restorePattern have to walk rows alike, into the next
 * order and no further than the last, because what one reads the other writes back. The erase
 * tests then run the same walk as a command, with undo and redo.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "block_helpers.h"
#include "command/command_utils.h"
#include "command/erase_cells_in_pattern_command.h"
#include "song_state.h"

namespace
{
using MP = std::shared_ptr<Module>;

// Steps 0-7 of tracks 2 and 3 (order 0) hold every field, all different.
void fillSteps(Module& mod)
{
	for (int t = 2; t <= 3; ++t) {
		for (int s = 0; s < 8; ++s) {
			Step& st = stepAt(mod, t, 0, s);
			// Track 2 gets 20 to 27 and track 3 gets 30 to 37, so a wrong value in a check points
			// to its track and step.
			const int base = 10 * t + s;
			st.setNoteNumber(base);
			st.setInstrumentNumber(base % 128);
			st.setVolume(base + 1);
			for (int e = 0; e < Step::N_EFFECT; ++e) {
				st.setEffectID(e, e % 2 ? "0A" : "P0");
				st.setEffectValue(e, base + e);
			}
		}
	}
}

// Effect 0D with value 0 makes the given step the last one played in its pattern. It sits in
// effect 3, the last pair of columns, away from the note column that the walk test reads.
void breakPatternAt(Module& mod, int track, int order, int step)
{
	Step& st = stepAt(mod, track, order, step);
	st.setEffectID(3, "0D");
	st.setEffectValue(3, 0);
}
}

TEST(PatternBlockTest, ColumnSizeCountsBothEnds)
{
	struct Case { int bt, bc, et, ec; size_t expected; };
	// The size is 11 * (end track - begin track) + end column - begin column + 1. From track 2
	// column 9 to track 3 column 1 that is 11 + 1 - 9 + 1 = 4. In the last two rows the end lies
	// just before the begin, which gives 0.
	const Case cases[] = {
		{2, 9, 3, 1, 4}, {5, 4, 5, 4, 1}, {0, 0, 15, 10, 176}, {0, 3, 0, 2, 0}, {3, 0, 2, 10, 0},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(testing::Message() << c.bt << ',' << c.bc << " - " << c.et << ',' << c.ec);
		EXPECT_EQ(command_utils::calculateColumnSize(c.bt, c.bc, c.et, c.ec), c.expected);
	}
}

TEST(PatternBlockTest, SnapshotTextsOfCells)
{
	auto mod = makeTestModule();
	Step& st = stepAt(*mod, 0, 0, 1);
	st.setNoteNumber(Step::NOTE_KEY_OFF);
	st.setEffectID(1, "0A");
	st.setEffectValue(1, 12);
	// Width 13 covers the 11 columns of track 0 and the first two of track 1. An empty number
	// reads as -1, an empty id as two dashes, and a key off as -2.
	const auto cells = command_utils::getPreviousCells(mod->getSong(0), 13, 2, 0, 0, 0, 0);
	EXPECT_EQ(cells, textBlock({{"-1", "-1", "-1", "--", "-1", "--", "-1", "--", "-1", "--", "-1", "-1", "-1"},
								{"-2", "-1", "-1", "--", "-1", "0A", "12", "--", "-1", "--", "-1", "-1", "-1"}}));
}

TEST(PatternBlockTest, SnapshotWalksIntoTheNextOrderAndStopsAfterTheLast)
{
	auto mod = makeTestModule(2);
	breakPatternAt(*mod, 0, 0, 3);
	stepAt(*mod, 0, 0, 2).setNoteNumber(2);
	stepAt(*mod, 0, 1, 0).setNoteNumber(40);
	stepAt(*mod, 0, 1, 1).setNoteNumber(41);
	stepAt(*mod, 0, 1, 63).setNoteNumber(63);
	struct Case { const char* name; int order, step; size_t height; Vector2d<std::string> expected; };
	const Case cases[] = {
		{"past a pattern break", 0, 2, 4, textBlock({{"2"}, {"-1"}, {"40"}, {"41"}})},
		{"past the last order", 1, 62, 4, textBlock({{"-1"}, {"63"}, {""}, {""}})},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(command_utils::getPreviousCells(mod->getSong(0), 1, c.height, 0, 0, c.order, c.step), c.expected);
	}

	// Writing back stops at the same point, so the empty texts are never read.
	const auto cells = textBlock({{"5"}, {"6"}, {""}, {""}});
	EXPECT_NO_THROW(command_utils::restorePattern(mod->getSong(0), cells, 0, 0, 1, 62));
	EXPECT_EQ(stepAt(*mod, 0, 1, 63).getNoteNumber(), 6);
}

TEST(PatternBlockTest, RestoreReadsNumbersAsDecimalTexts)
{
	struct Case { const char* text; int expected; bool throws; };
	// A number is read from the front: leading blanks are skipped and what follows the digits is
	// ignored. A text without digits or beyond the int range throws. No range check is made
	// either, as -7 is stored unchanged.
	const Case cases[] = {
		{"12ab", 12, false}, {"-7", -7, false}, {" 3", 3, false}, {"x", 0, true}, {"", 0, true}, {"99999999999", 0, true},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		auto mod = makeTestModule();
		// Column 3 is the id of effect 0, so the text under test lands in column 4, its value.
		const auto cells = textBlock({{"--", c.text}});
		if (c.throws) {
			EXPECT_ANY_THROW(command_utils::restorePattern(mod->getSong(0), cells, 0, 3, 0, 0));
		}
		else {
			command_utils::restorePattern(mod->getSong(0), cells, 0, 3, 0, 0);
			EXPECT_EQ(stepAt(*mod, 0, 0, 0).getEffectValue(0), c.expected);
		}
	}
	auto mod = makeTestModule();
	// Columns run from 0 to 10, so 11 names nothing.
	EXPECT_THROW(command_utils::restorePattern(mod->getSong(0), textBlock({{"1"}}), 0, 11, 0, 0), std::out_of_range);
}

TEST(PatternBlockTest, EraseApplyUndoRedoRestoreTheWholeSong)
{
	const EditCase cases[] = {
		{"only the id of effect 2", fillSteps,
		 [](CommandManager& cm, const MP& m) {
			 // After the song come begin track, column, order and step, then end track, column and
			 // step. The end has no order of its own.
			 EXPECT_TRUE(cm.invoke(std::make_unique<EraseCellsInPatternCommand>(m, 0, 2, 5, 0, 1, 2, 5, 1)));
		 },
		 [](Module& m) {
			 const Step& st = stepAt(m, 2, 0, 1);
			 EXPECT_EQ(st.getEffectID(1), "--");
			 // An id and its value are separate columns. Erasing the id at step 1 leaves the value
			 // 21 + 1 = 22.
			 EXPECT_EQ(st.getEffectValue(1), 22);
			 EXPECT_EQ(st.getNoteNumber(), 21);
			 EXPECT_EQ(st.getEffectID(0), "P0");
		 }},
		{"across two tracks", fillSteps,
		 [](CommandManager& cm, const MP& m) {
			 // Columns 9 and 10 of track 2 and 0 and 1 of track 3 form the block, and the
			 // neighbours, effect 2 and the volume, must survive.
			 EXPECT_TRUE(cm.invoke(std::make_unique<EraseCellsInPatternCommand>(m, 0, 2, 9, 0, 3, 3, 1, 5)));
		 },
		 [](Module& m) {
			 for (int s = 3; s <= 5; ++s) {
				 EXPECT_EQ(stepAt(m, 2, 0, s).getEffectID(3), "--");
				 EXPECT_EQ(stepAt(m, 2, 0, s).getEffectValue(3), -1);
				 EXPECT_EQ(stepAt(m, 2, 0, s).getEffectValue(2), 20 + s + 2);
				 EXPECT_EQ(stepAt(m, 3, 0, s).getNoteNumber(), -1);
				 EXPECT_EQ(stepAt(m, 3, 0, s).getInstrumentNumber(), -1);
				 EXPECT_EQ(stepAt(m, 3, 0, s).getVolume(), 30 + s + 1);
			 }
			 EXPECT_EQ(stepAt(m, 3, 0, 6).getNoteNumber(), 36);
		 }},
		{"whole steps of both tracks", fillSteps,
		 [](CommandManager& cm, const MP& m) {
			 EXPECT_TRUE(cm.invoke(std::make_unique<EraseCellsInPatternCommand>(m, 0, 2, 0, 0, 0, 3, 10, 7)));
		 },
		 [](Module& m) { EXPECT_EQ(stepAt(m, 3, 0, 7), Step()); }},
	};
	for (const auto& c : cases) runEditCase(c);
}

TEST(PatternBlockTest, EraseOfRowsPastThePatternFollowsTheSnapshotsWalk)
{
	auto prepare = [](Module& m) {
		for (int o = 0; o < 2; ++o) {
			for (int s = 0; s < 64; ++s) stepAt(m, 0, o, s).setNoteNumber(s);
		}
		stepAt(m, 1, 0, 0).setNoteNumber(3);
		stepAt(m, 1, 1, 0).setNoteNumber(4);
	};
	const EditCase cases[] = {
		{"into the next order", prepare,
		 [](CommandManager& cm, const MP& m) {
			 // End step 65 lies past the 64 steps of order 0. The four rows are steps 62 and 63
			 // there and steps 0 and 1 of order 1.
			 EXPECT_TRUE(cm.invoke(std::make_unique<EraseCellsInPatternCommand>(m, 0, 0, 0, 0, 62, 0, 0, 65)));
		 },
		 [](Module& m) {
			 EXPECT_EQ(stepAt(m, 0, 0, 61).getNoteNumber(), 61);
			 EXPECT_EQ(stepAt(m, 0, 0, 63).getNoteNumber(), -1);
			 EXPECT_EQ(stepAt(m, 0, 1, 1).getNoteNumber(), -1);
			 EXPECT_EQ(stepAt(m, 0, 1, 2).getNoteNumber(), 2);
		 }},
		{"past the last order", prepare,
		 [](CommandManager& cm, const MP& m) {
			 // After step 63 of the last order the rest of the block is dropped. Notes at the
			 // start of both orders must remain, which shows that the walk does not wrap around.
			 EXPECT_TRUE(cm.invoke(std::make_unique<EraseCellsInPatternCommand>(m, 0, 0, 0, 1, 62, 1, 0, 70)));
		 },
		 [](Module& m) {
			 EXPECT_EQ(stepAt(m, 0, 1, 63).getNoteNumber(), -1);
			 EXPECT_EQ(stepAt(m, 0, 0, 0).getNoteNumber(), 0);
			 EXPECT_EQ(stepAt(m, 1, 1, 0).getNoteNumber(), 4);
		 }},
	};
	for (const auto& c : cases) runEditCase(c, 2);
}

TEST(PatternBlockTest, EraseOfABlockThatNamesNothingFails)
{
	auto mod = makeTestModule();
	// The three calls name in turn a track past 15, a column past 10 and a song that is not there.
	// The constructor itself throws, so no command reaches a manager.
	EXPECT_THROW(EraseCellsInPatternCommand(mod, 0, 16, 0, 0, 0, 16, 1, 0), std::out_of_range);
	EXPECT_THROW(EraseCellsInPatternCommand(mod, 0, 0, 11, 0, 0, 1, 0, 0), std::out_of_range);
	EXPECT_THROW(EraseCellsInPatternCommand(mod, 1, 0, 0, 0, 0, 0, 0, 0), std::out_of_range);
}
