/*
 * Replaces a whole step by a bare key cut, keeping a full copy of the step from construction for
 * undo.
 */
#include "command/set_key_cut_to_step_command.h"

SetKeyCutToStepCommand::SetKeyCutToStepCommand(std::weak_ptr<Module> mod, int songNum, int trackNum, int orderNum, int stepNum)
	: AbstractCommand(CommandId::SetKeyCutToStep), mod_(mod), pos_{songNum, trackNum, orderNum, stepNum},
	  prevStep_(pos_.find(*std::shared_ptr<Module>(mod)))
{
}

bool SetKeyCutToStepCommand::redo()
{
	Step& step = pos_.find(*std::shared_ptr<Module>(mod_));
	// Clearing comes first, so that it cannot affect the note written next.
	step.clear();
	step.setNoteNumber(Step::NOTE_KEY_CUT);
	return true;
}

bool SetKeyCutToStepCommand::undo()
{
	pos_.find(*std::shared_ptr<Module>(mod_)) = prevStep_;
	return true;
}
