#include "command/deep_clone_instrument_command.h"

DeepCloneInstrumentCommand::DeepCloneInstrumentCommand(std::weak_ptr<InstrumentsManager> manager, int num, int refNum)
	: AbstractCommand(CommandId::DeepCloneInstrument), manager_(manager), num_(num), refNum_(refNum)
{
}

bool DeepCloneInstrumentCommand::redo()
{
	std::shared_ptr<InstrumentsManager>(manager_)->deepCloneInstrument(num_, refNum_);
	return true;
}

bool DeepCloneInstrumentCommand::undo()
{
	std::shared_ptr<InstrumentsManager>(manager_)->removeInstrument(num_);
	return true;
}
