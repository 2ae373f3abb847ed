#pragma once

#include <memory>
#include <vector>
#include "command/abstract_command.h"
#include "instrument/instruments_manager.h"
#include "module/module.h"

// Exchanges the numbers of two instruments and, when asked, the two numbers in every step of
// every song up to each pattern's effective length. Undo is the same swap.
class SwapInstrumentsCommand : public AbstractCommand
{
public:
	// A step holding one of the two numbers: song, track, pattern and row.
	struct StepRef
	{
		int song;
		int track;
		int pattern;
		int row;
	};
	// The steps a swap of a and b changes. Only reads the module, so a caller may look them up
	// before it takes the lock the audio thread waits on; a swap across all songs reads millions.
	static std::vector<StepRef> findSteps(const Module& mod, int a, int b);

	SwapInstrumentsCommand(std::weak_ptr<InstrumentsManager> manager, std::weak_ptr<Module> mod,
						   int inst1, int inst2, bool patternChange);
	// The same with the steps found beforehand by findSteps (used when patternChange).
	SwapInstrumentsCommand(std::weak_ptr<InstrumentsManager> manager, std::weak_ptr<Module> mod,
						   int inst1, int inst2, std::vector<StepRef> steps);
	bool redo() override;
	bool undo() override;

private:
	std::weak_ptr<InstrumentsManager> manager_;
	std::weak_ptr<Module> mod_;
	int inst1_;
	int inst2_;
	bool patternChange_;
	// The steps the swap exchanges, found once (by the caller or at the first redo).
	bool stepsKnown_ = false;
	std::vector<StepRef> steps_;

	void swap();
};
