/*
 * Removes the step above a position and keeps a copy of it, taken at construction, so that undo
 * can open the gap again and fill it.
 */
#include "command/delete_previous_step_command.h"

DeletePreviousStepCommand::DeletePreviousStepCommand(std::weak_ptr<Module> mod, int songNum, int trackNum,
													 int orderNum, int stepNum)
	: AbstractCommand(CommandId::DeletePreviousStep), mod_(mod), pos_{songNum, trackNum, orderNum, stepNum},
	  prevStep_(StepPosition{songNum, trackNum, orderNum, stepNum - 1}.find(*std::shared_ptr<Module>(mod)))
{
}

bool DeletePreviousStepCommand::redo()
{
	std::shared_ptr<Module> mod(mod_);
	mod->getSong(pos_.song).getTrack(pos_.track).getPatternFromOrderNumber(pos_.order).deletePreviousStep(pos_.step);
	return true;
}

bool DeletePreviousStepCommand::undo()
{
	std::shared_ptr<Module> mod(mod_);
	Pattern& pattern = mod->getSong(pos_.song).getTrack(pos_.track).getPatternFromOrderNumber(pos_.order);
	// With pos_.step at 5, redo removed step 4, so an empty step goes in at 4 and is then
	// overwritten with the copy.
	pattern.insertStep(pos_.step - 1);
	pattern.getStep(pos_.step - 1) = prevStep_;
	return true;
}
