#pragma once

#include <memory>
#include "command/abstract_command.h"
#include "command/step_position.h"
#include "module/module.h"

// Inserts an empty step into one track's pattern; the later steps move down and the last one
// slides past the length, where it stays stored for the undo.
class InsertStepCommand : public AbstractCommand
{
public:
	InsertStepCommand(std::weak_ptr<Module> mod, int songNum, int trackNum, int orderNum, int stepNum);
	bool redo() override;
	bool undo() override;

private:
	std::weak_ptr<Module> mod_;
	StepPosition pos_;
};
