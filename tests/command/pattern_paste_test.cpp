/*
 * Pastes blocks of texts into patterns in four modes and checks the cells, the undo history and
 * the refusals. The paste function builds the command for a mode from one set of arguments, so
 * tests can loop over the modes with the same block. Blocks that fit go through runEditCase on a
 * song of two orders. Blocks that do not are tried on one shared song, which must equal its
 * snapshot after each case.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "block_helpers.h"
#include "command/paste_copied_data_to_pattern_command.h"
#include "command/paste_insert_copied_data_to_pattern_command.h"
#include "command/paste_mix_copied_data_to_pattern_command.h"
#include "command/paste_overwrite_copied_data_to_pattern_command.h"
#include "song_state.h"

namespace
{
using MP = std::shared_ptr<Module>;
using Block = Vector2d<std::string>;

enum class Mode { Plain, Mix, Overwrite, Insert };

// The position is where the top left cell of the block goes; its size comes from b alone.
std::unique_ptr<AbstractCommand> paste(Mode mode, const MP& m, int track, int col, int order, int step, const Block& b)
{
	switch (mode) {
	case Mode::Plain: return std::make_unique<PasteCopiedDataToPatternCommand>(m, 0, track, col, order, step, b);
	case Mode::Mix: return std::make_unique<PasteMixCopiedDataToPatternCommand>(m, 0, track, col, order, step, b);
	case Mode::Overwrite: return std::make_unique<PasteOverwriteCopiedDataToPatternCommand>(m, 0, track, col, order, step, b);
	case Mode::Insert: return std::make_unique<PasteInsertCopiedDataToPatternCommand>(m, 0, track, col, order, step, b);
	}
	// The four cases above all return, so this only gives the function a result for a value
	// outside the enum.
	return nullptr;
}

// Track 0 order 0: step 0 note 50, instrument 3, effect 1 "0A" 7; step 1 key off.
void targetSteps(Module& mod)
{
	Step& a = stepAt(mod, 0, 0, 0);
	a.setNoteNumber(50);
	a.setInstrumentNumber(3);
	a.setEffectID(0, "0A");
	a.setEffectValue(0, 7);
	stepAt(mod, 0, 0, 1).setNoteNumber(Step::NOTE_KEY_OFF);
}

// Track 1, order 0: step i holds note i (i < 64).
void numberedTrack(Module& mod)
{
	for (int i = 0; i < 64; ++i) stepAt(mod, 1, 0, i).setNoteNumber(i);
}

int note(Module& m, int track, int order, int step) { return stepAt(m, track, order, step).getNoteNumber(); }

// Builds a block one cell wide with rising numbers, so column(2, 90) holds 90 and 91 and a check
// can tell which row landed where.
Block column(int rows, int first)
{
	Block b(static_cast<size_t>(rows), 1);
	for (int r = 0; r < rows; ++r) b[static_cast<size_t>(r)][0] = std::to_string(first + r);
	return b;
}
}

TEST(PatternPasteTest, EveryModeAppliesUndoesAndRedoes)
{
	// The columns are note, instrument, volume, effect id and effect value. Each row mixes filled
	// cells with empty ones (-1 or two dashes), because the modes differ only in how they treat
	// those; -2 in the second row is a key off.
	const Block cells = textBlock({{"48", "-1", "20", "--", "5"}, {"-2", "9", "-1", "0B", "-1"}});
	const EditCase cases[] = {
		{"plain paste replaces every cell, empty ones included", targetSteps,
		 [&](CommandManager& cm, const MP& m) { EXPECT_TRUE(cm.invoke(paste(Mode::Plain, m, 0, 0, 0, 0, cells))); },
		 [](Module& m) {
			 const Step& a = stepAt(m, 0, 0, 0);
			 EXPECT_EQ(a.getNoteNumber(), 48);
			 // The target had instrument 3 and effect 0A here. The empty block cells wipe both,
			 // which sets this mode apart from overwrite.
			 EXPECT_EQ(a.getInstrumentNumber(), -1);
			 EXPECT_EQ(a.getVolume(), 20);
			 EXPECT_EQ(a.getEffectID(0), "--");
			 EXPECT_EQ(a.getEffectValue(0), 5);
			 EXPECT_EQ(stepAt(m, 0, 0, 1).getEffectID(0), "0B");
			 EXPECT_EQ(stepAt(m, 0, 0, 1).getInstrumentNumber(), 9);
		 }},
		{"mix writes only into empty cells", targetSteps,
		 [&](CommandManager& cm, const MP& m) { EXPECT_TRUE(cm.invoke(paste(Mode::Mix, m, 0, 0, 0, 0, cells))); },
		 [](Module& m) {
			 const Step& a = stepAt(m, 0, 0, 0);
			 EXPECT_EQ(a.getNoteNumber(), 50);
			 EXPECT_EQ(a.getInstrumentNumber(), 3);
			 // Step 0 had a note, an instrument and an effect, so the volume is the only one of
			 // the five cells open to the block.
			 EXPECT_EQ(a.getVolume(), 20);
			 EXPECT_EQ(a.getEffectID(0), "0A");
			 EXPECT_EQ(a.getEffectValue(0), 7);
			 const Step& b = stepAt(m, 0, 0, 1);
			 EXPECT_EQ(b.getNoteNumber(), Step::NOTE_KEY_OFF);
			 EXPECT_EQ(b.getInstrumentNumber(), 9);
			 EXPECT_EQ(b.getEffectID(0), "0B");
		 }},
		{"overwrite writes only the filled block cells", targetSteps,
		 [&](CommandManager& cm, const MP& m) { EXPECT_TRUE(cm.invoke(paste(Mode::Overwrite, m, 0, 0, 0, 0, cells))); },
		 [](Module& m) {
			 const Step& a = stepAt(m, 0, 0, 0);
			 EXPECT_EQ(a.getNoteNumber(), 48);
			 EXPECT_EQ(a.getInstrumentNumber(), 3);
			 EXPECT_EQ(a.getVolume(), 20);
			 // Each cell is judged alone: the id 0A stays under the new value 5, as the block's id
			 // is empty and its value is not.
			 EXPECT_EQ(a.getEffectID(0), "0A");
			 EXPECT_EQ(a.getEffectValue(0), 5);
			 EXPECT_EQ(stepAt(m, 0, 0, 1).getNoteNumber(), Step::NOTE_KEY_OFF);
			 EXPECT_EQ(stepAt(m, 0, 0, 1).getEffectID(0), "0B");
		 }},
		{"overwrite of a key off onto a note", targetSteps,
		 [](CommandManager& cm, const MP& m) { EXPECT_TRUE(cm.invoke(paste(Mode::Overwrite, m, 0, 0, 0, 0, textBlock({{"-2"}})))); },
		 [](Module& m) { EXPECT_EQ(note(m, 0, 0, 0), Step::NOTE_KEY_OFF); }},
		{"a block starting mid-track runs on into the next track", targetSteps,
		 [](CommandManager& cm, const MP& m) {
			 // Column 10 is the last of track 0, so the second and third cells become the note and
			 // instrument of track 1.
			 EXPECT_TRUE(cm.invoke(paste(Mode::Plain, m, 0, 10, 0, 0, textBlock({{"3", "60", "2"}}))));
		 },
		 [](Module& m) {
			 EXPECT_EQ(stepAt(m, 0, 0, 0).getEffectValue(3), 3);
			 EXPECT_EQ(note(m, 1, 0, 0), 60);
			 EXPECT_EQ(stepAt(m, 1, 0, 0).getInstrumentNumber(), 2);
		 }},
		{"rows past the pattern go on in the next order", numberedTrack,
		 [](CommandManager& cm, const MP& m) { EXPECT_TRUE(cm.invoke(paste(Mode::Plain, m, 1, 0, 0, 60, column(20, 70)))); },
		 [](Module& m) {
			 EXPECT_EQ(note(m, 1, 0, 59), 59);
			 EXPECT_EQ(note(m, 1, 0, 60), 70);
			 EXPECT_EQ(note(m, 1, 0, 63), 73);
			 EXPECT_EQ(note(m, 1, 1, 0), 74);
			 EXPECT_EQ(note(m, 1, 1, 15), 89);
			 EXPECT_EQ(note(m, 1, 1, 16), -1);
		 }},
		{"rows past the last order are dropped", numberedTrack,
		 [](CommandManager& cm, const MP& m) { EXPECT_TRUE(cm.invoke(paste(Mode::Mix, m, 1, 0, 1, 62, column(5, 80)))); },
		 [](Module& m) { EXPECT_EQ(note(m, 1, 1, 62), 80); EXPECT_EQ(note(m, 1, 1, 63), 81); }},
		{"insert of two rows at step 10", numberedTrack,
		 [](CommandManager& cm, const MP& m) { EXPECT_TRUE(cm.invoke(paste(Mode::Insert, m, 1, 0, 0, 10, column(2, 90)))); },
		 [](Module& m) {
			 EXPECT_EQ(note(m, 1, 0, 9), 9);
			 EXPECT_EQ(note(m, 1, 0, 10), 90);
			 EXPECT_EQ(note(m, 1, 0, 11), 91);
			 EXPECT_EQ(note(m, 1, 0, 12), 10);
			 // Everything from step 10 moves down by two, so 61 ends up in the last step and the
			 // notes 62 and 63 fall off the end. They do not spill into order 1, and undo has to
			 // bring them back.
			 EXPECT_EQ(note(m, 1, 0, 63), 61);
			 EXPECT_EQ(note(m, 1, 1, 0), -1) << "an insertion ran into the next order";
		 }},
		{"insert moves only the block's columns", [](Module& m) {
			 numberedTrack(m);
			 stepAt(m, 1, 0, 10).setInstrumentNumber(4);
		 },
		 [](CommandManager& cm, const MP& m) { EXPECT_TRUE(cm.invoke(paste(Mode::Insert, m, 1, 1, 0, 10, textBlock({{"7"}})))); },
		 [](Module& m) {
			 // The block covers the instrument column only. Instrument 4 moves to step 11, while
			 // note 10 stays at step 10.
			 EXPECT_EQ(note(m, 1, 0, 10), 10);
			 EXPECT_EQ(stepAt(m, 1, 0, 10).getInstrumentNumber(), 7);
			 EXPECT_EQ(stepAt(m, 1, 0, 11).getInstrumentNumber(), 4);
		 }},
		{"insert at the last step shifts nothing", numberedTrack,
		 [](CommandManager& cm, const MP& m) { EXPECT_TRUE(cm.invoke(paste(Mode::Insert, m, 1, 0, 0, 63, column(3, 90)))); },
		 [](Module& m) { EXPECT_EQ(note(m, 1, 0, 62), 62); EXPECT_EQ(note(m, 1, 0, 63), 90); }},
		{"insert over a track with a shorter pattern", [](Module& m) {
			 numberedTrack(m);
			 for (int i = 0; i < 64; ++i) stepAt(m, 2, 0, i).setNoteNumber(i + 20);
			 for (int i = 0; i < 4; ++i) stepAt(m, 2, 1, i).setNoteNumber(i + 5);
			 // The effect makes step 20 the last of track 2 in order 0, while track 1 has all 64
			 // steps, so the two tracks of the block end at different places.
			 stepAt(m, 2, 0, 20).setEffectID(0, "0D");
			 stepAt(m, 2, 0, 20).setEffectValue(0, 0);
		 },
		 [](CommandManager& cm, const MP& m) {
			 Block b(1, 12);
			 // Columns 3, 5, 7 and 9 are effect ids and need dashes for empty; the number columns
			 // need -1. The twelfth cell is the note of track 2.
			 for (size_t k = 0; k < 12; ++k) b[0][k] = (k == 3 || k == 5 || k == 7 || k == 9) ? "--" : "-1";
			 b[0][0] = "90";
			 b[0][11] = "91";
			 EXPECT_TRUE(cm.invoke(paste(Mode::Insert, m, 1, 0, 0, 18, b)));
		 },
		 [](Module& m) {
			 EXPECT_EQ(note(m, 1, 0, 18), 90);
			 EXPECT_EQ(note(m, 2, 0, 18), 91);
			 // Old note 18 + 20 = 38 moves down one step. Track 2 shifts within its own length,
			 // not that of track 1.
			 EXPECT_EQ(note(m, 2, 0, 19), 38);
		 }},
	};
	for (const auto& c : cases) runEditCase(c, 2);
}

TEST(PatternPasteTest, InvalidBlocksAreRefusedInEveryModeWithoutChange)
{
	// The track comes last with a default of 0, so only the two rows that test the track name it.
	struct Case { const char* name; int col; Block cells; int track = 0; };
	Block ragged = textBlock({{"1", "2"}, {"3"}});
	// The number rows sit one step outside the accepted range: notes go up to 95 and down to -7,
	// the other values up to 255. The text 12ab is refused here although restorePattern would read
	// it as 12. The bad cell after good ones shows that nothing is written before the whole block
	// has passed.
	const Case cases[] = {
		{"note 96", 0, textBlock({{"96"}})},
		{"note below key cut", 0, textBlock({{"-8"}})},
		{"instrument 256", 1, textBlock({{"256"}})},
		{"negative instrument", 1, textBlock({{"-2"}})},
		{"volume 256", 2, textBlock({{"256"}})},
		{"effect value 256", 4, textBlock({{"256"}})},
		{"lower-case effect id", 3, textBlock({{"zz"}})},
		{"one-character effect id", 3, textBlock({{"A"}})},
		{"id with a character typing cannot give", 3, textBlock({{"A-"}})},
		{"three-character effect id", 3, textBlock({{"0AB"}})},
		{"text in a number column", 0, textBlock({{"x"}})},
		{"trailing junk after a number", 0, textBlock({{"12ab"}})},
		{"empty text in a number column", 0, textBlock({{""}})},
		{"out of int range", 0, textBlock({{"99999999999"}})},
		{"bad cell after good ones", 0, textBlock({{"48", "3", "20"}, {"48", "3", "x"}})},
		{"ragged rows", 0, ragged},
		{"begin column past the track", 11, textBlock({{"1"}})},
		{"negative begin column", -1, textBlock({{"1"}})},
		{"past the last track", 0, textBlock({{"1", "1"}}), 16},
		{"reaching past the last track", 10, textBlock({{"1", "1"}}), 15},
	};
	// One song serves all cases because a refusal must leave it unchanged. If one does change it,
	// the comparisons of later cases fail too, so the first failure is the one to look at.
	auto mod = makeTestModule();
	targetSteps(*mod);
	const SongState before = captureSong(mod->getSong(0));
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		for (Mode mode : {Mode::Plain, Mode::Mix, Mode::Overwrite, Mode::Insert}) {
			SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode));
			// A new manager for each mode keeps the canUndo check tied to this one paste.
			CommandManager cm;
			EXPECT_FALSE(cm.invoke(paste(mode, mod, c.track, c.col, 0, 0, c.cells)));
			EXPECT_FALSE(cm.canUndo());
		}
		// The whole song once per case (after all four modes) keeps the table quick.
		EXPECT_EQ("", diffSongs(captureSong(mod->getSong(0)), before));
	}
}

// Typing stores two hex digits of instrument and any two of 0-9 and A-Z as an id; a copy of
// such cells pastes back in every mode.
TEST(PatternPasteTest, CellsAUserCanTypePasteBack)
{
	const Block typed = textBlock({{"200", "-1", "ZZ", "5"}, {"255", "-1", "9Q", "-1"}});
	for (Mode mode : {Mode::Plain, Mode::Mix, Mode::Overwrite, Mode::Insert}) {
		SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode));
		auto mod = makeTestModule();
		CommandManager cm;
		// Column 1 is the begin column, so the four cells are instrument, volume, effect id and
		// value. The song is empty, so mix may write all filled cells and the same checks hold for
		// every mode.
		ASSERT_TRUE(cm.invoke(paste(mode, mod, 0, 1, 0, 0, typed)));
		const Pattern& p = mod->getSong(0).getTrack(0).getPatternFromOrderNumber(0);
		EXPECT_EQ(p.getStep(0).getInstrumentNumber(), 200);
		EXPECT_EQ(p.getStep(0).getEffectID(0), "ZZ");
		EXPECT_EQ(p.getStep(0).getEffectValue(0), 5);
		EXPECT_EQ(p.getStep(1).getInstrumentNumber(), 255);
		EXPECT_EQ(p.getStep(1).getEffectID(0), "9Q");
	}
}

TEST(PatternPasteTest, EmptyBlocksChangeNothing)
{
	for (Mode mode : {Mode::Plain, Mode::Mix, Mode::Overwrite, Mode::Insert}) {
		SCOPED_TRACE(static_cast<int>(mode));
		auto mod = makeTestModule();
		targetSteps(*mod);
		const SongState before = captureSong(mod->getSong(0));
		CommandManager cm;
		// A block without rows is not refused: it counts as done and leaves an entry, which undo
		// must then take without harm.
		EXPECT_TRUE(cm.invoke(paste(mode, mod, 0, 0, 0, 0, Block())));
		EXPECT_TRUE(cm.undo());
		EXPECT_EQ("", diffSongs(captureSong(mod->getSong(0)), before));
	}
}

TEST(PatternPasteTest, EveryKindOfValidCellIsAccepted)
{
	auto mod = makeTestModule();
	// Fourteen cells fill the 11 columns of track 8 and the first three of track 9. They include
	// the limits of the note range, -7 and 95, and both kinds of empty cell.
	const Block cells = textBlock({{"-7", "127", "255", "0A", "255", "M1", "0", "0S", "-1", "--", "-1", "95", "0", "0"}});
	CommandManager cm;
	EXPECT_TRUE(cm.invoke(paste(Mode::Plain, mod, 8, 0, 0, 0, cells)));
	EXPECT_EQ(stepAt(*mod, 8, 0, 0).getEffectID(1), "M1");
	EXPECT_EQ(note(*mod, 9, 0, 0), 95);
}
