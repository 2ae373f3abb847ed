#pragma once

#include <memory>
#include "command/abstract_command.h"
#include "command/step_position.h"
#include "module/module.h"
#include "module/step.h"

// Writes a key off, emptying the instrument, volume and every effect of the step. Undo writes the whole step back.
class SetKeyOffToStepCommand : public AbstractCommand
{
public:
	SetKeyOffToStepCommand(std::weak_ptr<Module> mod, int songNum, int trackNum, int orderNum, int stepNum);
	bool redo() override;
	bool undo() override;

private:
	std::weak_ptr<Module> mod_;
	StepPosition pos_;
	Step prevStep_;
};
