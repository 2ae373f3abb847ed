#pragma once

#include <memory>
#include "command/abstract_command.h"
#include "command/step_position.h"
#include "module/module.h"

// Writes a reference to echo buffer 0-3 (notes -3 to -6) into the note column only.
class SetEchoBufferAccessCommand : public AbstractCommand
{
public:
	SetEchoBufferAccessCommand(std::weak_ptr<Module> mod, int songNum, int trackNum, int orderNum, int stepNum, int bufNum);
	bool redo() override;
	bool undo() override;

private:
	std::weak_ptr<Module> mod_;
	StepPosition pos_;
	int buf_;
	int prevNote_;
};
