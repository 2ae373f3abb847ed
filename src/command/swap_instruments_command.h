#pragma once

#include <memory>
#include "command/abstract_command.h"
#include "instrument/instruments_manager.h"
#include "module/module.h"

// Exchanges the numbers of two instruments and, when asked, the two numbers in every step of
// every song up to each pattern's effective length. Undo is the same swap.
class SwapInstrumentsCommand : public AbstractCommand
{
public:
	SwapInstrumentsCommand(std::weak_ptr<InstrumentsManager> manager, std::weak_ptr<Module> mod,
						   int inst1, int inst2, bool patternChange);
	bool redo() override;
	bool undo() override;

private:
	std::weak_ptr<InstrumentsManager> manager_;
	std::weak_ptr<Module> mod_;
	int inst1_;
	int inst2_;
	bool patternChange_;

	void swap();
};
