#pragma once

#include <memory>
#include "command/abstract_command.h"
#include "command/step_position.h"
#include "module/module.h"

// One hexadecimal digit typed into a volume cell, in the reversed FM view when asked; the
// second digit of the same cell merges into it as for instruments.
class SetVolumeToStepCommand : public AbstractCommand
{
public:
	SetVolumeToStepCommand(std::weak_ptr<Module> mod, int songNum, int trackNum, int orderNum, int stepNum,
						   int volume, bool isFMReversed, bool secondEntry);
	bool redo() override;
	bool undo() override;
	bool mergeWith(const AbstractCommand* other) override;

private:
	std::weak_ptr<Module> mod_;
	StepPosition pos_;
	int vol_;
	int prevVol_;
	bool isFMReversed_;
	// A new command: it is the cell's second digit. A recorded one: closed to merges.
	bool isSecondEntry_;
};
