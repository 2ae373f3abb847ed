#include "command/remove_instrument_command.h"

RemoveInstrumentCommand::RemoveInstrumentCommand(std::weak_ptr<InstrumentsManager> manager, int num)
	: AbstractCommand(CommandId::RemoveInstrument), manager_(manager), num_(num)
{
}

bool RemoveInstrumentCommand::redo()
{
	inst_ = std::shared_ptr<InstrumentsManager>(manager_)->removeInstrument(num_);
	return true;
}

bool RemoveInstrumentCommand::undo()
{
	if (!inst_) return false;
	std::shared_ptr<InstrumentsManager>(manager_)->addInstrument(inst_.get());
	inst_.release();
	return true;
}
