/*
 * Tests inserting a blank step and deleting the step before a position, both of which shift the
 * rest of the pattern. numberSteps makes each note equal its step number, so a note read back
 * tells where that step came from. The table goes through runEditCase for undo and redo; the other
 * tests cover a pattern shared by two order rows and positions that don't exist.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "command/delete_previous_step_command.h"
#include "command/insert_step_command.h"
#include "song_state.h"

namespace
{
using MP = std::shared_ptr<Module>;

// Steps 0-63 of track 1, order 0 carry notes 0-63 (wrapped into 0-95) and step 9 every field.
void numberSteps(Module& mod)
{
	for (int i = 0; i < 64; ++i) stepAt(mod, 1, 0, i).setNoteNumber(i);
	// Step 9 is filled completely so that moving, deleting and restoring it has to carry more than
	// the note.
	Step& s = stepAt(mod, 1, 0, 9);
	s.setInstrumentNumber(4);
	s.setVolume(7);
	for (int e = 0; e < Step::N_EFFECT; ++e) {
		s.setEffectID(e, "0A");
		s.setEffectValue(e, e + 1);
	}
}

int noteAt(Module& m, int step) { return stepAt(m, 1, 0, step).getNoteNumber(); }
}

TEST(StepInsertionCommandsTest, ApplyUndoRedoRestoreTheWholeSong)
{
	const EditCase cases[] = {
		{"insert at the last step empties it", numberSteps,
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<InsertStepCommand>(m, 0, 1, 0, 63)); },
		 [](Module& m) {
			 // Only step 63 is affected: its note is pushed out and nothing before it moves.
			 EXPECT_EQ(noteAt(m, 62), 62);
			 EXPECT_EQ(noteAt(m, 63), -1);
		 }},
		{"insert moves the later steps down", numberSteps,
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<InsertStepCommand>(m, 0, 1, 0, 3)); },
		 [](Module& m) {
			 // The old step 3 is now 4 and the old 62 is now 63, while note 63 has left the
			 // pattern.
			 EXPECT_EQ(noteAt(m, 3), -1);
			 EXPECT_EQ(noteAt(m, 4), 3);
			 EXPECT_EQ(noteAt(m, 63), 62);
			 EXPECT_EQ(stepAt(m, 0, 0, 4).getNoteNumber(), -1) << "another track changed";
		 }},
		{"insert then delete previous leaves the pattern as it was", numberSteps,
		 [](CommandManager& cm, const MP& m) {
			 cm.invoke(std::make_unique<InsertStepCommand>(m, 0, 1, 0, 3));
			 // The blank step moved nothing before 3, so deleting the step before 4 removes
			 // exactly that blank. Note 63 has to return as well.
			 cm.invoke(std::make_unique<DeletePreviousStepCommand>(m, 0, 1, 0, 4));
		 },
		 [](Module& m) {
			 for (int i = 0; i < 64; ++i) EXPECT_EQ(noteAt(m, i), i) << "step " << i;
		 }, 2},
		{"delete previous moves the later steps up, the last becomes empty", numberSteps,
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<DeletePreviousStepCommand>(m, 0, 1, 0, 10)); },
		 [](Module& m) {
			 // The step before 10 is 9, so the full step goes and the plain step 10 takes its
			 // place, without an instrument.
			 EXPECT_EQ(noteAt(m, 9), 10);
			 EXPECT_EQ(stepAt(m, 1, 0, 9).getInstrumentNumber(), -1);
			 EXPECT_EQ(noteAt(m, 62), 63);
			 EXPECT_EQ(noteAt(m, 63), -1);
		 }},
		{"delete after an insert pulls the pushed-out step back", numberSteps,
		 [](CommandManager& cm, const MP& m) {
			 // The insert puts note 8 in step 9 and pushes note 63 out. Deleting step 9 then
			 // leaves note 9 there and brings 63 back to the last step.
			 cm.invoke(std::make_unique<InsertStepCommand>(m, 0, 1, 0, 0));
			 cm.invoke(std::make_unique<DeletePreviousStepCommand>(m, 0, 1, 0, 10));
		 },
		 [](Module& m) {
			 EXPECT_EQ(noteAt(m, 0), -1);
			 EXPECT_EQ(noteAt(m, 9), 9);
			 EXPECT_EQ(noteAt(m, 63), 63);
		 }, 2},
	};
	for (const auto& c : cases) runEditCase(c);
}

TEST(StepInsertionCommandsTest, AnOrderSharingThePatternShowsTheChange)
{
	auto mod = makeTestModule(2);
	Song& song = mod->getSong(0);
	// Both order rows of track 1 now use one pattern, so the insert made through row 0 must be
	// visible through row 1.
	song.getTrack(1).registerPatternToOrder(1, 0);
	numberSteps(*mod);
	CommandManager cm;
	cm.invoke(std::make_unique<InsertStepCommand>(mod, 0, 1, 0, 3));
	EXPECT_EQ(song.getTrack(1).getPatternFromOrderNumber(1).getStep(4).getNoteNumber(), 3);
}

TEST(StepInsertionCommandsTest, PositionsThatNameNothingFail)
{
	auto mod = makeTestModule();
	// Step 0 has no step before it to delete.
	EXPECT_THROW(DeletePreviousStepCommand(mod, 0, 0, 0, 0), std::out_of_range);
	EXPECT_THROW(DeletePreviousStepCommand(mod, 0, 0, 3, 4), std::out_of_range);
	const SongState before = captureSong(mod->getSong(0));
	CommandManager cm;
	// Here the failure shows as a false result from invoke, not as an exception, with history and
	// song left unchanged.
	EXPECT_FALSE(cm.invoke(std::make_unique<InsertStepCommand>(mod, 0, 20, 0, 3)));
	EXPECT_FALSE(cm.canUndo());
	EXPECT_EQ("", diffSongs(captureSong(mod->getSong(0)), before));
}
