/*
 * Sets one effect column's value to the empty marker -1 and leaves its id as it is. The old value
 * is read once at construction, and undo writes it back.
 */
#include "command/erase_effect_value_in_step_command.h"

EraseEffectValueInStepCommand::EraseEffectValueInStepCommand(std::weak_ptr<Module> mod, int songNum, int trackNum,
															 int orderNum, int stepNum, int n)
	: AbstractCommand(CommandId::EraseEffectValueInStep), mod_(mod), pos_{songNum, trackNum, orderNum, stepNum},
	  n_(StepPosition::checkedEffectColumn(n)), prevEffVal_(pos_.find(*std::shared_ptr<Module>(mod)).getEffectValue(n_))
{
}

bool EraseEffectValueInStepCommand::redo()
{
	pos_.find(*std::shared_ptr<Module>(mod_)).setEffectValue(n_, -1);
	return true;
}

bool EraseEffectValueInStepCommand::undo()
{
	pos_.find(*std::shared_ptr<Module>(mod_)).setEffectValue(n_, prevEffVal_);
	return true;
}
