#pragma once

#include <memory>
#include <string>
#include "command/abstract_command.h"
#include "command/step_position.h"
#include "module/module.h"

// Empties one effect column, id and value.
class EraseEffectInStepCommand : public AbstractCommand
{
public:
	// std::out_of_range for an effect column outside 0-3 or a position that names nothing.
	EraseEffectInStepCommand(std::weak_ptr<Module> mod, int songNum, int trackNum, int orderNum, int stepNum, int n);
	bool redo() override;
	bool undo() override;

private:
	std::weak_ptr<Module> mod_;
	StepPosition pos_;
	int n_;
	std::string prevEffId_;
	int prevEffVal_;
};
