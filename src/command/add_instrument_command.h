#pragma once

#include <functional>
#include <memory>
#include <string>
#include "command/abstract_command.h"
#include "command/instrument_addition.h"
#include "instrument/abstract_instrument.h"
#include "instrument/instrument_type.h"
#include "instrument/instruments_manager.h"

// Adds an instrument to a free slot: a new one of a kind and name, or a ready one (read from a
// file or a bank), of which the first redo hands the manager a fresh copy. Later redos give back
// the instrument as the undo before them found it.
class AddInstrumentCommand : public AbstractCommand
{
public:
	AddInstrumentCommand(std::weak_ptr<InstrumentsManager> manager, int num, InstrumentType type, const std::string& name);
	// unusedBefore: the manager's picture of its unused entries from before the reader filled them
	// (keepUnusedPropertyContents), so that the undo empties them again.
	AddInstrumentCommand(std::weak_ptr<InstrumentsManager> manager, std::unique_ptr<AbstractInstrument> inst,
						 std::function<void(const KeptInstrument&)> unusedBefore = nullptr);
	// False, changing nothing, when the slot holds an instrument or is no slot.
	bool redo() override;
	bool undo() override;

private:
	std::weak_ptr<InstrumentsManager> manager_;
	int num_;
	InstrumentType type_;
	std::string name_;
	std::unique_ptr<AbstractInstrument> inst_;
	InstrumentAddition addition_;
};
