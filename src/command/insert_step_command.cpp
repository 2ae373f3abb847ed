/*
 * Inserts a step into the pattern found through the track's order row, and removes it again on
 * undo.
 */
#include "command/insert_step_command.h"

InsertStepCommand::InsertStepCommand(std::weak_ptr<Module> mod, int songNum, int trackNum, int orderNum, int stepNum)
	: AbstractCommand(CommandId::InsertStep), mod_(mod), pos_{songNum, trackNum, orderNum, stepNum}
{
}

bool InsertStepCommand::redo()
{
	std::shared_ptr<Module> mod(mod_);
	mod->getSong(pos_.song).getTrack(pos_.track).getPatternFromOrderNumber(pos_.order).insertStep(pos_.step);
	return true;
}

bool InsertStepCommand::undo()
{
	std::shared_ptr<Module> mod(mod_);
	// deletePreviousStep removes the step above its argument, so a step inserted at 3 is removed
	// by passing 4.
	mod->getSong(pos_.song).getTrack(pos_.track).getPatternFromOrderNumber(pos_.order).deletePreviousStep(pos_.step + 1);
	return true;
}
