#include "command/clone_instrument_command.h"

cloneInstrumentCommand::cloneInstrumentCommand(std::weak_ptr<InstrumentsManager> manager, int num, int refNum)
	: AbstractCommand(CommandId::cloneInstrument), manager_(manager), num_(num), refNum_(refNum)
{
}

bool cloneInstrumentCommand::redo()
{
	// The slot must be free: an undo removes what is there, and would lose an instrument the
	// add had replaced.
	if (std::shared_ptr<InstrumentsManager>(manager_)->getInstrumentSharedPtr(num_) || num_ < 0
		|| static_cast<size_t>(num_) >= InstrumentsManager::TABLE_SIZE) {
		added_ = false;
		return false;
	}
	std::shared_ptr<InstrumentsManager>(manager_)->cloneInstrument(num_, refNum_);
	added_ = true;
	return true;
}

bool cloneInstrumentCommand::undo()
{
	// After a refused redo there is nothing of this command's to remove.
	if (!added_) return true;
	std::shared_ptr<InstrumentsManager>(manager_)->removeInstrument(num_);
	added_ = false;
	return true;
}
