#pragma once

#include <memory>
#include "command/abstract_command.h"
#include "command/instrument_addition.h"
#include "instrument/instruments_manager.h"

// Makes a new instrument of the reference's kind and name that shares its properties.
class cloneInstrumentCommand : public AbstractCommand
{
public:
	cloneInstrumentCommand(std::weak_ptr<InstrumentsManager> manager, int num, int refNum);
	// False, changing nothing, when the target slot holds an instrument or is no slot.
	bool redo() override;
	bool undo() override;

private:
	std::weak_ptr<InstrumentsManager> manager_;
	int num_;
	int refNum_;
	InstrumentAddition addition_;
};
