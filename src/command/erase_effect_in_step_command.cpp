/*
 * Clears an effect column by writing the empty markers, EFF_ID_NONE and -1, and restores both
 * parts from values read at construction.
 */
#include "command/erase_effect_in_step_command.h"

EraseEffectInStepCommand::EraseEffectInStepCommand(std::weak_ptr<Module> mod, int songNum, int trackNum,
												   int orderNum, int stepNum, int n)
	: AbstractCommand(CommandId::EraseEffectInStep), mod_(mod), pos_{songNum, trackNum, orderNum, stepNum},
	  n_(StepPosition::checkedEffectColumn(n))
{
	// These reads sit in the body because both need the one step found here, with n_ already
	// checked by the initializer list.
	const Step& step = pos_.find(*std::shared_ptr<Module>(mod));
	prevEffId_ = step.getEffectID(n_);
	prevEffVal_ = step.getEffectValue(n_);
}

bool EraseEffectInStepCommand::redo()
{
	Step& step = pos_.find(*std::shared_ptr<Module>(mod_));
	step.setEffectID(n_, Step::EFF_ID_NONE);
	step.setEffectValue(n_, -1);
	return true;
}

bool EraseEffectInStepCommand::undo()
{
	Step& step = pos_.find(*std::shared_ptr<Module>(mod_));
	step.setEffectID(n_, prevEffId_);
	step.setEffectValue(n_, prevEffVal_);
	return true;
}
