/*
 * Writes a note and, where the masks allow, an instrument and a volume into one step. The masks
 * are fixed at construction and guard the recording, redo and undo alike, so a field that was not
 * recorded is not written either.
 */
#include "command/set_key_on_to_step_command.h"

#include "command/command_utils.h"

SetKeyOnToStepCommand::SetKeyOnToStepCommand(std::weak_ptr<Module> mod, int songNum, int trackNum, int orderNum,
											 int stepNum, int noteNum, bool instMask, int inst, bool volMask,
											 int vol, bool isFMReversed)
	: AbstractCommand(CommandId::SetKeyOnToStep), mod_(mod), pos_{songNum, trackNum, orderNum, stepNum},
	  note_(noteNum), inst_(inst), vol_(vol), prevNote_(-1), prevInst_(-1), prevVol_(-1),
	  instMask_(instMask), volMask_(volMask), isFMReversed_(isFMReversed)
{
	const Step& step = pos_.find(*std::shared_ptr<Module>(mod));
	prevNote_ = step.getNoteNumber();
	// A masked field keeps the placeholder -1 in its prev member; undo must test the same mask, or
	// it would empty that field.
	if (!instMask_) prevInst_ = step.getInstrumentNumber();
	if (!volMask_) prevVol_ = step.getVolume();
}

bool SetKeyOnToStepCommand::redo()
{
	Step& step = pos_.find(*std::shared_ptr<Module>(mod_));
	step.setNoteNumber(note_);
	if (!instMask_) step.setInstrumentNumber(inst_);
	if (!volMask_) step.setVolume(isFMReversed_ ? command_utils::reverseFMVolume(vol_) : vol_);
	return true;
}

bool SetKeyOnToStepCommand::undo()
{
	Step& step = pos_.find(*std::shared_ptr<Module>(mod_));
	step.setNoteNumber(prevNote_);
	if (!instMask_) step.setInstrumentNumber(prevInst_);
	if (!volMask_) step.setVolume(prevVol_);
	return true;
}
