/*
 * Replaces a whole step by a bare key off, keeping a full copy of the step from construction for
 * undo.
 */
#include "command/set_key_off_to_step_command.h"

SetKeyOffToStepCommand::SetKeyOffToStepCommand(std::weak_ptr<Module> mod, int songNum, int trackNum, int orderNum, int stepNum)
	: AbstractCommand(CommandId::SetKeyOffToStep), mod_(mod), pos_{songNum, trackNum, orderNum, stepNum},
	  prevStep_(pos_.find(*std::shared_ptr<Module>(mod)))
{
}

bool SetKeyOffToStepCommand::redo()
{
	Step& step = pos_.find(*std::shared_ptr<Module>(mod_));
	// Clearing comes first, so that it cannot affect the note written next.
	step.clear();
	step.setNoteNumber(Step::NOTE_KEY_OFF);
	return true;
}

bool SetKeyOffToStepCommand::undo()
{
	pos_.find(*std::shared_ptr<Module>(mod_)) = prevStep_;
	return true;
}
