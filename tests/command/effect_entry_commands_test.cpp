/*
 * Runs the commands that type and erase effect IDs and values in a step through a CommandManager,
 * and checks the step after the edit as well as undo and redo. Most cases are table rows: fillStep
 * prepares the module, a lambda invokes commands built by id() or val(), and another lambda checks
 * the result. An ID or value is typed as two characters, where the second is flagged as such and
 * merges into the open entry before it. Rows that leave more than one undo entry end with that
 * number.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "command/erase_effect_in_step_command.h"
#include "command/erase_effect_value_in_step_command.h"
#include "command/set_effect_id_to_step_command.h"
#include "command/set_effect_value_to_step_command.h"
#include "command/set_instrument_to_step_command.h"
#include "song_state.h"

namespace
{
using MP = std::shared_ptr<Module>;

// Column 1 of step 5 (track 0, order 0) holds "0A" 5; column 2 is empty.
void fillStep(Module& mod)
{
	// A filled column beside an empty one lets a case choose whether there is something to keep.
	// The note is there to show that erasing an effect leaves the rest of the step alone.
	Step& s = stepAt(mod, 0, 0, 5);
	s.setNoteNumber(30);
	s.setEffectID(1, "0A");
	s.setEffectValue(1, 5);
}

// Builds the command without running it. With fill set, an empty value becomes 0 when the ID is
// written; second marks the character as the later one of a pair.
std::unique_ptr<AbstractCommand> id(const MP& m, int col, const std::string& c, bool fill, bool second, int step = 5)
{
	return std::make_unique<SetEffectIDToStepCommand>(m, 0, 0, 0, step, col, c, fill, second);
}

std::unique_ptr<AbstractCommand> val(const MP& m, int col, int v, EffectDisplayControl ctrl, bool second)
{
	return std::make_unique<SetEffectValueToStepCommand>(m, 0, 0, 0, 5, col, v, ctrl, second);
}

// An empty column reads as "--" with the value -1.
void expectEffect(Module& m, int col, const std::string& id, int value)
{
	const Step& s = stepAt(m, 0, 0, 5);
	EXPECT_EQ(s.getEffectID(col), id) << "column " << col;
	EXPECT_EQ(s.getEffectValue(col), value) << "column " << col;
}
}

TEST(EffectEntryCommandsTest, ApplyUndoRedoRestoreTheWholeSong)
{
	const EditCase cases[] = {
		{"a lone character is written with a leading 0", fillStep,
		 [](CommandManager& cm, const MP& m) { cm.invoke(id(m, 2, "A", false, false)); },
		 [](Module& m) { expectEffect(m, 2, "0A", -1); }},
		{"0 then A gives 00 then 0A in one entry", fillStep,
		 [](CommandManager& cm, const MP& m) {
			 cm.invoke(id(m, 2, "0", false, false));
			 // Checked between the two characters, because the merged entry no longer shows this
			 // intermediate state.
			 expectEffect(*m, 2, "00", -1);
			 cm.invoke(id(m, 2, "A", false, true));
		 },
		 [](Module& m) { expectEffect(m, 2, "0A", -1); }},
		{"F then P gives FP", fillStep,
		 [](CommandManager& cm, const MP& m) {
			 cm.invoke(id(m, 1, "F", false, false));
			 // The first character alone reads "0F"; merging replaces the padding zero, and the
			 // value 5 already in the column stays.
			 cm.invoke(id(m, 1, "P", false, true));
		 },
		 [](Module& m) { expectEffect(m, 1, "FP", 5); }},
		{"fill value writes 00 into an empty value", fillStep,
		 [](CommandManager& cm, const MP& m) { cm.invoke(id(m, 2, "V", true, false)); },
		 [](Module& m) { expectEffect(m, 2, "0V", 0); }},
		{"fill value keeps a value already there", fillStep,
		 [](CommandManager& cm, const MP& m) { cm.invoke(id(m, 1, "V", true, false)); },
		 [](Module& m) { expectEffect(m, 1, "0V", 5); }},
		{"a first character closed by an edit elsewhere keeps its 0 prefix", fillStep,
		 [](CommandManager& cm, const MP& m) {
			 cm.invoke(id(m, 2, "B", false, false));
			 // This edit closes the entry holding "0B". The C that follows then stands alone and
			 // is written without a leading 0, because padding applies to a first character.
			 cm.invoke(std::make_unique<SetInstrumentToStepCommand>(m, 0, 0, 0, 5, 3, false));
			 cm.invoke(id(m, 2, "C", false, true));
		 },
		 [](Module& m) { expectEffect(m, 2, "C", -1); EXPECT_EQ(stepAt(m, 0, 0, 5).getInstrumentNumber(), 3); }, 3},
		{"a second character in another column does not merge", fillStep,
		 [](CommandManager& cm, const MP& m) {
			 cm.invoke(id(m, 2, "B", false, false));
			 cm.invoke(id(m, 3, "C", false, true));
		 },
		 [](Module& m) { expectEffect(m, 2, "0B", -1); expectEffect(m, 3, "C", -1); }, 2},
		{"value digits merge", fillStep,
		 [](CommandManager& cm, const MP& m) {
			 cm.invoke(val(m, 1, 1, EffectDisplayControl::Unset, false));
			 // 1 * 16 + 15 = 0x1F.
			 cm.invoke(val(m, 1, 0xF, EffectDisplayControl::Unset, true));
		 },
		 [](Module& m) { expectEffect(m, 1, "0A", 0x1F); }},
		{"brightness 0 1 reversed stores 255", fillStep,
		 [](CommandManager& cm, const MP& m) {
			 cm.invoke(val(m, 1, 0, EffectDisplayControl::ReverseFMBrightness, false));
			 // Typed 01 is stored as 256 - 1 = 255, while typed 00 in the next case stays 0, so
			 // zero is not mirrored.
			 cm.invoke(val(m, 1, 1, EffectDisplayControl::ReverseFMBrightness, true));
		 },
		 [](Module& m) { expectEffect(m, 1, "0A", 255); }},
		{"brightness 0 0 reversed stores 0", fillStep,
		 [](CommandManager& cm, const MP& m) {
			 cm.invoke(val(m, 1, 0, EffectDisplayControl::ReverseFMBrightness, false));
			 cm.invoke(val(m, 1, 0, EffectDisplayControl::ReverseFMBrightness, true));
		 },
		 [](Module& m) { expectEffect(m, 1, "0A", 0); }},
		{"volume delay 7 F reversed stores 0", fillStep,
		 [](CommandManager& cm, const MP& m) {
			 cm.invoke(val(m, 1, 7, EffectDisplayControl::ReverseFMVolumeDelay, false));
			 // The second digit comes with Unset, yet the result is reversed: 0x7F - 0x7F = 0. The
			 // control given with the first digit therefore governs the merged value; without it
			 // 127 would be stored.
			 cm.invoke(val(m, 1, 0xF, EffectDisplayControl::Unset, true));
		 },
		 [](Module& m) { expectEffect(m, 1, "0A", 0); }},
		{"volume delay 8 0 reversed stores 128", fillStep,
		 [](CommandManager& cm, const MP& m) {
			 cm.invoke(val(m, 1, 8, EffectDisplayControl::ReverseFMVolumeDelay, false));
			 // 0x80 is stored unchanged as 128. The merged value decides this, since the first
			 // digit alone, 8, is below 0x80.
			 cm.invoke(val(m, 1, 0, EffectDisplayControl::ReverseFMVolumeDelay, true));
		 },
		 [](Module& m) { expectEffect(m, 1, "0A", 128); }},
		{"erase value keeps the id", fillStep,
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<EraseEffectValueInStepCommand>(m, 0, 0, 0, 5, 1)); },
		 [](Module& m) { expectEffect(m, 1, "0A", -1); }},
		{"erase effect clears id and value", fillStep,
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<EraseEffectInStepCommand>(m, 0, 0, 0, 5, 1)); },
		 [](Module& m) { expectEffect(m, 1, "--", -1); EXPECT_EQ(stepAt(m, 0, 0, 5).getNoteNumber(), 30); }},
	};
	for (const auto& c : cases) runEditCase(c);
}

TEST(EffectEntryCommandsTest, LoneCharacterKeepsItsPrefixAcrossUndoAndRedo)
{
	auto mod = makeTestModule();
	CommandManager cm;
	cm.invoke(id(mod, 0, "A", false, false));
	// Redo has to write the padded "0A" again, not the bare character the command was given.
	ASSERT_TRUE(cm.undo());
	EXPECT_EQ(stepAt(*mod, 0, 0, 5).getEffectID(0), "--");
	ASSERT_TRUE(cm.redo());
	EXPECT_EQ(stepAt(*mod, 0, 0, 5).getEffectID(0), "0A");
	// Closed by the undo: a second character now is an entry of its own.
	cm.invoke(id(mod, 0, "B", false, true));
	EXPECT_EQ(stepAt(*mod, 0, 0, 5).getEffectID(0), "B");
	ASSERT_TRUE(cm.undo());
	EXPECT_EQ(stepAt(*mod, 0, 0, 5).getEffectID(0), "0A");
}

TEST(EffectEntryCommandsTest, EffectColumnsOutsideTheStepAreRefused)
{
	auto mod = makeTestModule();
	// Columns 0 to 3 exist, so 4 is the first one past the end. The constructors throw, so such a
	// command never gets as far as a manager.
	for (int col : {-1, 4, 100}) {
		SCOPED_TRACE(col);
		EXPECT_THROW(SetEffectIDToStepCommand(mod, 0, 0, 0, 0, col, "A", false, false), std::out_of_range);
		EXPECT_THROW(SetEffectValueToStepCommand(mod, 0, 0, 0, 0, col, 1, EffectDisplayControl::Unset, false),
					 std::out_of_range);
		EXPECT_THROW(EraseEffectInStepCommand(mod, 0, 0, 0, 0, col), std::out_of_range);
		EXPECT_THROW(EraseEffectValueInStepCommand(mod, 0, 0, 0, 0, col), std::out_of_range);
	}
}
