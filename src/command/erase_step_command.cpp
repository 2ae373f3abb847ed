/*
 * Clears a whole step and undoes that by assigning back the full copy of the step made at
 * construction.
 */
#include "command/erase_step_command.h"

EraseStepCommand::EraseStepCommand(std::weak_ptr<Module> mod, int songNum, int trackNum, int orderNum, int stepNum)
	: AbstractCommand(CommandId::EraseStep), mod_(mod), pos_{songNum, trackNum, orderNum, stepNum},
	  prevStep_(pos_.find(*std::shared_ptr<Module>(mod)))
{
}

bool EraseStepCommand::redo()
{
	pos_.find(*std::shared_ptr<Module>(mod_)).clear();
	return true;
}

bool EraseStepCommand::undo()
{
	pos_.find(*std::shared_ptr<Module>(mod_)) = prevStep_;
	return true;
}
