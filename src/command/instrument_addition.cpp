#include "command/instrument_addition.h"

InstrumentAddition::InstrumentAddition(std::weak_ptr<InstrumentsManager> manager, int num)
	: manager_(manager), num_(num)
{
}

void InstrumentAddition::setUnusedBefore(std::function<void(const KeptInstrument&)> restore)
{
	unusedBefore_ = std::move(restore);
}

bool InstrumentAddition::redo(const std::function<void(InstrumentsManager&)>& make)
{
	std::shared_ptr<InstrumentsManager> manager(manager_);
	if (num_ < 0 || static_cast<size_t>(num_) >= InstrumentsManager::TABLE_SIZE || manager->getInstrumentSharedPtr(num_)) {
		added_ = false;
		return false;
	}
	// A load hands in the picture from before its read; every other redo takes it now.
	if (kept_ || !unusedBefore_) unusedBefore_ = manager->keepUnusedPropertyContents();
	if (kept_) manager->restoreInstrument(*kept_);
	else make(*manager);
	added_ = true;
	return true;
}

bool InstrumentAddition::undo()
{
	// After a refused redo there is nothing of this command's to remove.
	if (!added_) return true;
	std::shared_ptr<InstrumentsManager> manager(manager_);
	kept_ = manager->keepInstrument(num_);
	manager->removeInstrument(num_);
	// The entries it took get back what they held; those it shares stay as they are.
	if (unusedBefore_) unusedBefore_(*kept_);
	added_ = false;
	return true;
}
