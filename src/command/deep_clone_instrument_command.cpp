#include "command/deep_clone_instrument_command.h"

DeepCloneInstrumentCommand::DeepCloneInstrumentCommand(std::weak_ptr<InstrumentsManager> manager, int num, int refNum)
	: AbstractCommand(CommandId::DeepCloneInstrument), manager_(manager), num_(num), refNum_(refNum)
{
}

bool DeepCloneInstrumentCommand::redo()
{
	// The slot must be free: an undo removes what is there, and would lose an instrument the
	// add had replaced.
	if (std::shared_ptr<InstrumentsManager>(manager_)->getInstrumentSharedPtr(num_) || num_ < 0
		|| static_cast<size_t>(num_) >= InstrumentsManager::TABLE_SIZE) {
		added_ = false;
		return false;
	}
	restoreUnused_ = std::shared_ptr<InstrumentsManager>(manager_)->keepUnusedPropertyContents();
	std::shared_ptr<InstrumentsManager>(manager_)->deepCloneInstrument(num_, refNum_);
	added_ = true;
	return true;
}

bool DeepCloneInstrumentCommand::undo()
{
	// After a refused redo there is nothing of this command's to remove.
	if (!added_) return true;
	std::shared_ptr<InstrumentsManager>(manager_)->removeInstrument(num_);
	// The entries it took for its properties get back what they held.
	if (restoreUnused_) restoreUnused_();
	added_ = false;
	return true;
}
