#pragma once

#include <memory>
#include "command/abstract_command.h"
#include "command/step_position.h"
#include "module/module.h"
#include "module/step.h"

// Writes a key cut, emptying the instrument, volume and every effect of the step. Undo writes the whole step back.
class SetKeyCutToStepCommand : public AbstractCommand
{
public:
	SetKeyCutToStepCommand(std::weak_ptr<Module> mod, int songNum, int trackNum, int orderNum, int stepNum);
	bool redo() override;
	bool undo() override;

private:
	std::weak_ptr<Module> mod_;
	StepPosition pos_;
	Step prevStep_;
};
