/*
 * Moves an instrument out of the manager into kept_ on redo and back on undo, so kept_ is filled
 * only between the two.
 */
#include "command/remove_instrument_command.h"

RemoveInstrumentCommand::RemoveInstrumentCommand(std::weak_ptr<InstrumentsManager> manager, int num)
	: AbstractCommand(CommandId::RemoveInstrument), manager_(manager), num_(num)
{
}

bool RemoveInstrumentCommand::redo()
{
	std::shared_ptr<InstrumentsManager> manager(manager_);
	KeptInstrument kept = manager->keepInstrument(num_);
	manager->removeInstrument(num_);
	// Stored last, so a removal that throws leaves no new record for undo.
	kept_ = std::move(kept);
	return true;
}

bool RemoveInstrumentCommand::undo()
{
	if (!kept_) return false;
	std::shared_ptr<InstrumentsManager> manager(manager_);
	// The number is in use again; kept_ is not dropped, so a later undo can still succeed.
	if (manager->getInstrumentSharedPtr(num_)) return false;
	manager->restoreInstrument(*kept_);
	kept_.reset();
	return true;
}
