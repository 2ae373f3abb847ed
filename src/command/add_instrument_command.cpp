#include "command/add_instrument_command.h"

#include <stdexcept>

AddInstrumentCommand::AddInstrumentCommand(std::weak_ptr<InstrumentsManager> manager, int num, InstrumentType type,
										   const std::string& name)
	: AbstractCommand(CommandId::AddInstrument), manager_(manager), num_(num), type_(type), name_(name)
{
}

AddInstrumentCommand::AddInstrumentCommand(std::weak_ptr<InstrumentsManager> manager,
										   std::unique_ptr<AbstractInstrument> inst)
	: AbstractCommand(CommandId::AddInstrument), manager_(manager), num_(inst ? inst->getNumber() : -1),
	  type_(inst ? inst->getType() : InstrumentType::FM), inst_(std::move(inst))
{
	if (!inst_) throw std::invalid_argument("no instrument to add");
}

bool AddInstrumentCommand::redo()
{
	std::shared_ptr<InstrumentsManager> manager(manager_);
	if (inst_) {
		// The manager owns what it is given only once it accepted it.
		std::unique_ptr<AbstractInstrument> copy = inst_->clone();
		manager->addInstrument(copy.get());
		copy.release();
	}
	else {
		manager->addInstrument(num_, type_, name_);
	}
	return true;
}

bool AddInstrumentCommand::undo()
{
	std::shared_ptr<InstrumentsManager>(manager_)->removeInstrument(num_);
	return true;
}
