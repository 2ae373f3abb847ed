/*
 * Switches an instrument between two stored names. The old one is read at construction, so the
 * command must be built before the rename happens. An expired manager raises std::bad_weak_ptr.
 */
#include "command/change_instrument_name_command.h"

ChangeInstrumentNameCommand::ChangeInstrumentNameCommand(std::weak_ptr<InstrumentsManager> manager, int num,
														 const std::string& name)
	: AbstractCommand(CommandId::ChangeInstrumentName), manager_(manager), num_(num),
	  oldName_(std::shared_ptr<InstrumentsManager>(manager)->getInstrumentName(num)), newName_(name)
{
}

bool ChangeInstrumentNameCommand::redo()
{
	std::shared_ptr<InstrumentsManager>(manager_)->setInstrumentName(num_, newName_);
	return true;
}

bool ChangeInstrumentNameCommand::undo()
{
	std::shared_ptr<InstrumentsManager>(manager_)->setInstrumentName(num_, oldName_);
	return true;
}
