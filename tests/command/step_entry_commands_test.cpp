/*
 * Tests the commands that write or erase the fields of a single step, and the choice of instrument
 * for an entered note. Most scenarios are rows of a table that runEditCase applies, undoes and
 * redoes, starting from the step written by fillStep. The digit scenarios also fix when two
 * entries merge into one history entry: the second must directly follow a first digit of the same
 * field in the same cell. Separate tests cover the value restored by undoing a merge, positions
 * that don't exist, and instruments that don't suit the track.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "command/command_utils.h"
#include "command/erase_instrument_in_step_command.h"
#include "command/erase_step_command.h"
#include "command/erase_volume_in_step_command.h"
#include "command/set_echo_buffer_access_command.h"
#include "command/set_instrument_to_step_command.h"
#include "command/set_key_cut_to_step_command.h"
#include "command/set_key_off_to_step_command.h"
#include "command/set_key_on_to_step_command.h"
#include "command/set_volume_to_step_command.h"
#include "instrument/instruments_manager.h"
#include "song_state.h"

namespace
{
using MP = std::shared_ptr<Module>;

// Track 0 (FM 1), order 0, step 5 holds a full step, every effect column included.
void fillStep(Module& mod)
{
	Step& s = stepAt(mod, 0, 0, 5);
	s.setNoteNumber(30);
	s.setInstrumentNumber(2);
	s.setVolume(100);
	s.setEffectID(0, "0A");
	s.setEffectValue(0, 5);
	s.setEffectID(2, "P0");
	s.setEffectValue(2, 128);
	s.setEffectID(3, "V0");
	s.setEffectValue(3, 3);
	// Step 6 gets the same content, so the scenario that types into a second cell also overwrites
	// an existing instrument there.
	stepAt(mod, 0, 0, 6) = s;
}

void expectStep(Module& mod, int note, int inst, int vol)
{
	const Step& s = stepAt(mod, 0, 0, 5);
	EXPECT_EQ(s.getNoteNumber(), note);
	EXPECT_EQ(s.getInstrumentNumber(), inst);
	EXPECT_EQ(s.getVolume(), vol);
}

// Samples one ID and one value from different columns. The comparisons in runEditCase cover the
// whole song, but only for undo and redo, so this is what checks the effects right after the edit.
void expectEffectsKept(Module& mod)
{
	const Step& s = stepAt(mod, 0, 0, 5);
	EXPECT_EQ(s.getEffectID(0), "0A");
	EXPECT_EQ(s.getEffectValue(3), 3);
}

void expectEffectsEmpty(Module& mod)
{
	const Step& s = stepAt(mod, 0, 0, 5);
	// Goes through each column, as a command that empties the step must also clear the columns
	// fillStep filled beyond the first.
	for (int i = 0; i < Step::N_EFFECT; ++i) {
		EXPECT_EQ(s.getEffectID(i), Step::EFF_ID_NONE) << "effect " << i;
		EXPECT_EQ(s.getEffectValue(i), -1) << "effect " << i;
	}
}

// Shortens the digit scenarios, which stay in song 0, track 0, order 0. second marks v as a digit
// typed after another one. It only permits a merge: the scenarios below show cases where it is
// true and a new entry still starts.
std::unique_ptr<AbstractCommand> inst(const MP& m, int step, int v, bool second)
{
	return std::make_unique<SetInstrumentToStepCommand>(m, 0, 0, 0, step, v, second);
}

// Like inst, with reversed asking for the value to be stored as 127 minus the typed one.
std::unique_ptr<AbstractCommand> vol(const MP& m, int step, int v, bool reversed, bool second)
{
	return std::make_unique<SetVolumeToStepCommand>(m, 0, 0, 0, step, v, reversed, second);
}
}

TEST(StepEntryCommandsTest, ApplyUndoRedoRestoreTheWholeSong)
{
	const EditCase cases[] = {
		{"key on writes note, instrument and volume, effects untouched", fillStep,
		 [](CommandManager& cm, const MP& m) {
			 cm.invoke(std::make_unique<SetKeyOnToStepCommand>(m, 0, 0, 0, 5, 48, false, 3, false, 20, false));
		 },
		 [](Module& m) { expectStep(m, 48, 3, 20); expectEffectsKept(m); }},
		{"key on with FM reversal stores 127 - volume", fillStep,
		 [](CommandManager& cm, const MP& m) {
			 // 127 - 127 gives 0, the lowest stored value from the highest typed one.
			 cm.invoke(std::make_unique<SetKeyOnToStepCommand>(m, 0, 0, 0, 5, 48, false, 3, false, 127, true));
		 },
		 [](Module& m) { expectStep(m, 48, 3, 0); }},
		{"reversal leaves volumes from 128 up", fillStep,
		 [](CommandManager& cm, const MP& m) {
			 // 127 - 200 would be negative, so the value is stored as typed.
			 cm.invoke(std::make_unique<SetKeyOnToStepCommand>(m, 0, 0, 0, 5, 48, false, 3, false, 200, true));
		 },
		 [](Module& m) { expectStep(m, 48, 3, 200); }},
		{"no usable instrument clears the instrument", fillStep,
		 [](CommandManager& cm, const MP& m) {
			 // Instrument -1 is written like any other number and replaces the 2 from fillStep.
			 // instrumentForNoteEntry returns that same -1 when no instrument fits.
			 cm.invoke(std::make_unique<SetKeyOnToStepCommand>(m, 0, 0, 0, 5, 12, false, -1, false, 10, false));
		 },
		 [](Module& m) { expectStep(m, 12, -1, 10); }},
		{"masks leave instrument and volume as they were", fillStep,
		 [](CommandManager& cm, const MP& m) {
			 // With both masks set, the 9 and the 10 passed here are ignored, and 2 and 100 from
			 // fillStep remain.
			 cm.invoke(std::make_unique<SetKeyOnToStepCommand>(m, 0, 0, 0, 5, 12, true, 9, true, 10, false));
		 },
		 [](Module& m) { expectStep(m, 12, 2, 100); }},
		{"key off empties the step but the note", fillStep,
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<SetKeyOffToStepCommand>(m, 0, 0, 0, 5)); },
		 [](Module& m) { expectStep(m, Step::NOTE_KEY_OFF, -1, -1); expectEffectsEmpty(m); }},
		{"key cut empties the step but the note", fillStep,
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<SetKeyCutToStepCommand>(m, 0, 0, 0, 5)); },
		 [](Module& m) { expectStep(m, Step::NOTE_KEY_CUT, -1, -1); expectEffectsEmpty(m); }},
		{"erase empties the whole step", fillStep,
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<EraseStepCommand>(m, 0, 0, 0, 5)); },
		 [](Module& m) { EXPECT_EQ(stepAt(m, 0, 0, 5), Step()); }},
		{"echo buffer 2 is note -5, the rest kept", fillStep,
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<SetEchoBufferAccessCommand>(m, 0, 0, 0, 5, 2)); },
		 [](Module& m) { expectStep(m, -5, 2, 100); expectEffectsKept(m); }},
		{"erase instrument", fillStep,
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<EraseInstrumentInStepCommand>(m, 0, 0, 0, 5)); },
		 [](Module& m) { expectStep(m, 30, -1, 100); }},
		{"erase volume", fillStep,
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<EraseVolumeInStepCommand>(m, 0, 0, 0, 5)); },
		 [](Module& m) { expectStep(m, 30, 2, -1); }},
		{"instrument digits 8 then 0 merge into 128", fillStep,
		 [](CommandManager& cm, const MP& m) {
			 // Digits are hexadecimal. The first is written at once as 8, the second makes 8 * 16
			 // + 0 = 128. The case keeps the default of one entry, so both digits must go with a
			 // single undo.
			 cm.invoke(inst(m, 5, 8, false));
			 EXPECT_EQ(stepAt(*m, 0, 0, 5).getInstrumentNumber(), 8);
			 cm.invoke(inst(m, 5, 0, true));
		 },
		 [](Module& m) { expectStep(m, 30, 128, 100); }},
		{"reversed FM volume digits 1 then F merge into 96", fillStep,
		 [](CommandManager& cm, const MP& m) {
			 // The digits are joined before the reversal: 1 is stored as 127 - 1 = 126, then 0x1F
			 // = 31 as 127 - 31 = 96. Working on from the stored 126 would give a wrong result.
			 cm.invoke(vol(m, 5, 1, true, false));
			 EXPECT_EQ(stepAt(*m, 0, 0, 5).getVolume(), 126);
			 cm.invoke(vol(m, 5, 0xF, true, true));
		 },
		 [](Module& m) { expectStep(m, 30, 2, 96); }},
		{"a third digit starts an entry of its own", fillStep,
		 [](CommandManager& cm, const MP& m) {
			 // 1 and 2 merge into 0x12 = 18, which completes the number. The 3 then replaces it
			 // instead of extending it, although it is also marked as a second digit, and this
			 // leaves two entries.
			 cm.invoke(inst(m, 5, 1, false));
			 cm.invoke(inst(m, 5, 2, true));
			 cm.invoke(inst(m, 5, 3, true));
		 },
		 [](Module& m) { expectStep(m, 30, 3, 100); }, 2},
		{"a second digit in another cell is an entry holding just its digit", fillStep,
		 [](CommandManager& cm, const MP& m) {
			 // Step 6 ends up with 4, not 0x14 = 20, because the first digit belongs to step 5.
			 cm.invoke(inst(m, 5, 1, false));
			 cm.invoke(inst(m, 6, 4, true));
		 },
		 [](Module& m) {
			 EXPECT_EQ(stepAt(m, 0, 0, 5).getInstrumentNumber(), 1);
			 EXPECT_EQ(stepAt(m, 0, 0, 6).getInstrumentNumber(), 4);
		 }, 2},
		{"an instrument digit does not merge into a volume digit", fillStep,
		 [](CommandManager& cm, const MP& m) {
			 // Same cell but another field: the instrument becomes 4 and the volume keeps its 1.
			 cm.invoke(vol(m, 5, 1, false, false));
			 cm.invoke(inst(m, 5, 4, true));
		 },
		 [](Module& m) { expectStep(m, 30, 4, 1); }, 2},
		{"an undone and redone digit is closed to merges", fillStep,
		 [](CommandManager& cm, const MP& m) {
			 // After undo and redo the stored 1 is finished, so the 2 replaces it where a merge
			 // would give 0x12 = 18.
			 cm.invoke(vol(m, 5, 1, false, false));
			 cm.undo();
			 cm.redo();
			 cm.invoke(vol(m, 5, 2, false, true));
		 },
		 [](Module& m) { expectStep(m, 30, 2, 2); }, 2},
	};
	// Each case gets its own module and command manager inside runEditCase, so no digit can merge
	// with one from the case before.
	for (const auto& c : cases) runEditCase(c);
}

TEST(StepEntryCommandsTest, OneUndoOfMergedDigitsRestoresTheCellFromBeforeTheFirst)
{
	auto mod = makeTestModule();
	fillStep(*mod);
	CommandManager cm;
	cm.invoke(vol(mod, 5, 1, true, false));
	cm.invoke(vol(mod, 5, 0xF, true, true));
	ASSERT_TRUE(cm.undo());
	// Back to the 100 from fillStep, not to the 126 that stood there between the two digits. A
	// merged entry must therefore keep the old value of its first digit.
	EXPECT_EQ(stepAt(*mod, 0, 0, 5).getVolume(), 100);
	EXPECT_FALSE(cm.canUndo());
}

TEST(StepEntryCommandsTest, PositionsThatNameNothingFailBeforeAnythingIsRecorded)
{
	auto mod = makeTestModule();
	struct Case { const char* name; int song, track, order, step; };
	// Each row has one coordinate just outside the test module, which has a single song, one order
	// row and steps 0 to 63. The others are valid, so the throw can be put down to that
	// coordinate.
	const Case cases[] = {
		{"song", 1, 0, 0, 0}, {"track", 0, 16, 0, 0}, {"order", 0, 0, 1, 0}, {"step", 0, 0, 0, 64}, {"negative step", 0, 0, 0, -1},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		// The constructors themselves throw, so such a command never reaches a command manager and
		// can't enter a history.
		EXPECT_THROW(SetKeyOffToStepCommand(mod, c.song, c.track, c.order, c.step), std::out_of_range);
		EXPECT_THROW(SetInstrumentToStepCommand(mod, c.song, c.track, c.order, c.step, 1, false), std::out_of_range);
		EXPECT_THROW(SetKeyOnToStepCommand(mod, c.song, c.track, c.order, c.step, 1, false, 1, false, 1, false),
					 std::out_of_range);
	}
}

TEST(StepEntryCommandsTest, NoteEntryInstrumentIsNoneForEmptySlotsAndOtherSources)
{
	InstrumentsManager im(true);
	im.addInstrument(0, InstrumentType::FM, "fm");
	im.addInstrument(1, InstrumentType::SSG, "ssg");
	im.addInstrument(2, InstrumentType::ADPCM, "adpcm");
	struct Case { const char* name; int current; SoundSource track; int expected; };
	// An instrument is returned only if its slot is filled and its type matches the track's
	// source. Otherwise the answer is -1, also for 5, where no instrument was added, and for 300,
	// which must not fail.
	const Case cases[] = {
		{"FM instrument on FM track", 0, SoundSource::FM, 0},
		{"FM instrument on SSG track", 0, SoundSource::SSG, -1},
		{"SSG instrument on SSG track", 1, SoundSource::SSG, 1},
		{"ADPCM instrument on ADPCM track", 2, SoundSource::ADPCM, 2},
		{"no current instrument", -1, SoundSource::FM, -1},
		{"empty slot", 5, SoundSource::FM, -1},
		{"number outside the slots", 300, SoundSource::FM, -1},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(command_utils::instrumentForNoteEntry(im, c.current, c.track), c.expected);
	}
}
