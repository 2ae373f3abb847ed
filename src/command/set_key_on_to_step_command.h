#pragma once

#include <memory>
#include "command/abstract_command.h"
#include "command/step_position.h"
#include "module/module.h"

// Enters a note with the current instrument and volume; a mask leaves that field untouched.
// The volume is given in the typed view and stored unreversed. Effects are never touched.
class SetKeyOnToStepCommand : public AbstractCommand
{
public:
	SetKeyOnToStepCommand(std::weak_ptr<Module> mod, int songNum, int trackNum, int orderNum, int stepNum,
						  int noteNum, bool instMask, int inst, bool volMask, int vol, bool isFMReversed);
	bool redo() override;
	bool undo() override;

private:
	std::weak_ptr<Module> mod_;
	StepPosition pos_;
	int note_;
	int inst_;
	int vol_;
	int prevNote_;
	int prevInst_;
	int prevVol_;
	bool instMask_;
	bool volMask_;
	bool isFMReversed_;
};
