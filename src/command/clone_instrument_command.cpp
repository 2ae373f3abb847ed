#include "command/clone_instrument_command.h"

cloneInstrumentCommand::cloneInstrumentCommand(std::weak_ptr<InstrumentsManager> manager, int num, int refNum)
	: AbstractCommand(CommandId::cloneInstrument), manager_(manager), num_(num), refNum_(refNum)
{
}

bool cloneInstrumentCommand::redo()
{
	std::shared_ptr<InstrumentsManager>(manager_)->cloneInstrument(num_, refNum_);
	return true;
}

bool cloneInstrumentCommand::undo()
{
	std::shared_ptr<InstrumentsManager>(manager_)->removeInstrument(num_);
	return true;
}
