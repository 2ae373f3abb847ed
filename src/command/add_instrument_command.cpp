/*
 * Puts an instrument into a slot through InstrumentAddition, which is handed the filling step by
 * redo and carries out undo by itself. The constructor used shows in inst_: when it is null, redo
 * creates an instrument from number, type and name, otherwise it adds a clone of inst_.
 */
#include "command/add_instrument_command.h"

#include <stdexcept>

AddInstrumentCommand::AddInstrumentCommand(std::weak_ptr<InstrumentsManager> manager, int num, InstrumentType type,
										   const std::string& name)
	: AbstractCommand(CommandId::AddInstrument), manager_(manager), num_(num), type_(type), name_(name),
	  addition_(manager, num)
{
}

AddInstrumentCommand::AddInstrumentCommand(std::weak_ptr<InstrumentsManager> manager,
										   std::unique_ptr<AbstractInstrument> inst,
										   std::function<void(const KeptInstrument&)> unusedBefore)
	: AbstractCommand(CommandId::AddInstrument), manager_(manager), num_(inst ? inst->getNumber() : -1),
	  type_(inst ? inst->getType() : InstrumentType::FM), inst_(std::move(inst)), addition_(manager, num_)
{
	// The initialisers tolerate a null pointer by falling back to -1 and FM, so the refusal can
	// wait until here.
	if (!inst_) throw std::invalid_argument("no instrument to add");
	if (unusedBefore) addition_.setUnusedBefore(std::move(unusedBefore));
}

bool AddInstrumentCommand::redo()
{
	return addition_.redo([this](InstrumentsManager& manager) {
		if (!inst_) {
			manager.addInstrument(num_, type_, name_);
			return;
		}
		// The manager owns what it is given only once it accepted it.
		std::unique_ptr<AbstractInstrument> copy = inst_->clone();
		manager.addInstrument(copy.get());
		copy.release();
	});
}

bool AddInstrumentCommand::undo() { return addition_.undo(); }
