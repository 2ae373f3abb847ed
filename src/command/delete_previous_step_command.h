#pragma once

#include <memory>
#include "command/abstract_command.h"
#include "command/step_position.h"
#include "module/module.h"
#include "module/step.h"

// Removes the step above the given one from one track's pattern; the later steps move up.
class DeletePreviousStepCommand : public AbstractCommand
{
public:
	// std::out_of_range for step 0 (there is nothing above it) or a position that names nothing.
	DeletePreviousStepCommand(std::weak_ptr<Module> mod, int songNum, int trackNum, int orderNum, int stepNum);
	bool redo() override;
	bool undo() override;

private:
	std::weak_ptr<Module> mod_;
	StepPosition pos_;
	Step prevStep_;
};
