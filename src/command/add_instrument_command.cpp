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
	// The slot must be free: an undo removes what is there, and would lose an instrument the
	// add had replaced.
	if (std::shared_ptr<InstrumentsManager>(manager_)->getInstrumentSharedPtr(num_) || num_ < 0
		|| static_cast<size_t>(num_) >= InstrumentsManager::TABLE_SIZE) {
		added_ = false;
		return false;
	}
	restoreUnused_ = std::shared_ptr<InstrumentsManager>(manager_)->keepUnusedPropertyContents();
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
	added_ = true;
	return true;
}

bool AddInstrumentCommand::undo()
{
	// After a refused redo there is nothing of this command's to remove.
	if (!added_) return true;
	std::shared_ptr<InstrumentsManager>(manager_)->removeInstrument(num_);
	// The entries it took for its properties get back what they held.
	if (restoreUnused_) restoreUnused_();
	added_ = false;
	return true;
}
