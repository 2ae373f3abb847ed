#pragma once

#include <functional>
#include <memory>
#include <optional>
#include "command/abstract_command.h"
#include "instrument/kept_instrument.h"
#include "instrument/abstract_instrument.h"
#include "instrument/instruments_manager.h"

// Removes an instrument; it is kept (number, name, kind, property numbers and switches) for the
// undo, with a copy of the contents of the properties it used and the instruments it shared
// them with. The undo gives it back without taking from the instruments that stayed the edits
// made to them since (see InstrumentsManager::restoreInstrument).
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
	std::optional<KeptInstrument> kept_;
};
