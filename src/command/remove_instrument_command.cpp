#include "command/remove_instrument_command.h"

RemoveInstrumentCommand::RemoveInstrumentCommand(std::weak_ptr<InstrumentsManager> manager, int num)
	: AbstractCommand(CommandId::RemoveInstrument), manager_(manager), num_(num)
{
}

bool RemoveInstrumentCommand::redo()
{
	std::shared_ptr<InstrumentsManager> manager(manager_);
	restoreProperties_ = manager->keepPropertyContents(num_);
	inst_ = manager->removeInstrument(num_);
	return true;
}

bool RemoveInstrumentCommand::undo()
{
	if (!inst_) return false;
	std::shared_ptr<InstrumentsManager> manager(manager_);
	// An add after the removal may have reset the entries this instrument left unused.
	if (restoreProperties_) restoreProperties_();
	manager->addInstrument(inst_.get());
	inst_.release();
	return true;
}
