#pragma once

#include <memory>
#include "command/abstract_command.h"
#include "command/effect_display_control.h"
#include "command/step_position.h"
#include "module/module.h"

// One hexadecimal digit of an effect value, typed in the given view; the second digit of the
// same column merges into it (value * 16 + digit) and the first command's view applies.
class SetEffectValueToStepCommand : public AbstractCommand
{
public:
	// std::out_of_range for an effect column outside 0-3 or a position that names nothing.
	SetEffectValueToStepCommand(std::weak_ptr<Module> mod, int songNum, int trackNum, int orderNum, int stepNum,
								int n, int value, EffectDisplayControl ctrl, bool secondEntry);
	bool redo() override;
	bool undo() override;
	bool mergeWith(const AbstractCommand* other) override;

private:
	std::weak_ptr<Module> mod_;
	StepPosition pos_;
	int n_;
	int effVal_;
	int prevEffVal_;
	EffectDisplayControl ctrl_;
	// A new command: it is the second digit. A recorded one: closed to merges.
	bool isSecondEntry_;
};
