/*
 * Marks a step as having no instrument by storing -1, and on undo writes back the number read at
 * construction. Both look the step up again through pos_.
 */
#include "command/erase_instrument_in_step_command.h"

EraseInstrumentInStepCommand::EraseInstrumentInStepCommand(std::weak_ptr<Module> mod, int songNum, int trackNum, int orderNum, int stepNum)
	: AbstractCommand(CommandId::EraseInstrumentInStep), mod_(mod), pos_{songNum, trackNum, orderNum, stepNum},
	  prevInst_(pos_.find(*std::shared_ptr<Module>(mod)).getInstrumentNumber())
{
}

bool EraseInstrumentInStepCommand::redo()
{
	pos_.find(*std::shared_ptr<Module>(mod_)).setInstrumentNumber(-1);
	return true;
}

bool EraseInstrumentInStepCommand::undo()
{
	pos_.find(*std::shared_ptr<Module>(mod_)).setInstrumentNumber(prevInst_);
	return true;
}
