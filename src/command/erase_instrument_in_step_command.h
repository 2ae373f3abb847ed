/*
 * Declares a command that holds a step's position and its former instrument number, which is what
 * undo needs.
 */
#pragma once

#include <memory>
#include "command/abstract_command.h"
#include "command/step_position.h"
#include "module/module.h"

// Empties the instrument of one step.
class EraseInstrumentInStepCommand : public AbstractCommand
{
public:
	EraseInstrumentInStepCommand(std::weak_ptr<Module> mod, int songNum, int trackNum, int orderNum, int stepNum);
	bool redo() override;
	bool undo() override;

private:
	std::weak_ptr<Module> mod_;
	StepPosition pos_;
	// Read once by the constructor; redo does not refresh it.
	int prevInst_;
};
