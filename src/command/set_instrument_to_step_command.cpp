/*
 * Writes an instrument number typed as one or two digits. prevInst_ is read once, at construction,
 * and a merge leaves it alone, so it still holds the cell from before the first digit.
 */
#include "command/set_instrument_to_step_command.h"

#include "command/command_utils.h"

SetInstrumentToStepCommand::SetInstrumentToStepCommand(std::weak_ptr<Module> mod, int songNum, int trackNum,
													   int orderNum, int stepNum, int inst, bool secondEntry)
	: AbstractCommand(CommandId::SetInstrumentToStep), mod_(mod), pos_{songNum, trackNum, orderNum, stepNum},
	  inst_(inst), prevInst_(pos_.find(*std::shared_ptr<Module>(mod)).getInstrumentNumber()),
	  isSecondEntry_(secondEntry)
{
}

bool SetInstrumentToStepCommand::redo()
{
	pos_.find(*std::shared_ptr<Module>(mod_)).setInstrumentNumber(inst_);
	return true;
}

bool SetInstrumentToStepCommand::undo()
{
	pos_.find(*std::shared_ptr<Module>(mod_)).setInstrumentNumber(prevInst_);
	isSecondEntry_ = true;
	return true;
}

bool SetInstrumentToStepCommand::mergeWith(const AbstractCommand* other)
{
	const auto* o = dynamic_cast<const SetInstrumentToStepCommand*>(other);
	const bool follows = o && o->pos_ == pos_ && o->isSecondEntry_;
	// The 0 only stands in when other is of a different kind, where follows is false. Digits 1 and
	// 10 give 26, which redo then writes.
	return command_utils::takeSecondDigit(isSecondEntry_, follows, inst_, o ? o->inst_ : 0) && redo();
}
