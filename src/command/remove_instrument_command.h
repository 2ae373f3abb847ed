#pragma once

#include <functional>
#include <memory>
#include "command/abstract_command.h"
#include "instrument/abstract_instrument.h"
#include "instrument/instruments_manager.h"

// Removes an instrument; it is kept (number, name, kind, property numbers and switches) for the
// undo, with a copy of the contents of the properties it used, which an add in between may reset.
class RemoveInstrumentCommand : public AbstractCommand
{
public:
	RemoveInstrumentCommand(std::weak_ptr<InstrumentsManager> manager, int num);
	bool redo() override;
	// False when there is nothing kept to give back.
	bool undo() override;

private:
	std::weak_ptr<InstrumentsManager> manager_;
	int num_;
	std::unique_ptr<AbstractInstrument> inst_;
	std::function<void()> restoreProperties_;
};
