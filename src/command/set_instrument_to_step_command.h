#pragma once

#include <memory>
#include "command/abstract_command.h"
#include "command/step_position.h"
#include "module/module.h"

// One hexadecimal digit typed into an instrument cell; the second digit of the same cell
// merges into it (value * 16 + digit), so one undo restores the cell from before the first.
class SetInstrumentToStepCommand : public AbstractCommand
{
public:
	SetInstrumentToStepCommand(std::weak_ptr<Module> mod, int songNum, int trackNum, int orderNum, int stepNum,
							   int inst, bool secondEntry);
	bool redo() override;
	bool undo() override;
	bool mergeWith(const AbstractCommand* other) override;

private:
	std::weak_ptr<Module> mod_;
	StepPosition pos_;
	int inst_;
	int prevInst_;
	// A new command: it is the cell's second digit. A recorded one: closed to merges.
	bool isSecondEntry_;
};
