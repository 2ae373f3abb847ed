#pragma once

#include <memory>
#include <vector>
#include "command/abstract_command.h"
#include "module/module.h"

// Sets every filled instrument cell of whole tracks over a run of steps to one instrument.
class ReplaceInstrumentInPatternCommand : public AbstractCommand
{
public:
	ReplaceInstrumentInPatternCommand(std::weak_ptr<Module> mod, int songNum, int beginTrack, int beginOrder,
									  int beginStep, int endTrack, int endStep, int newInstNum);
	bool redo() override;
	bool undo() override;

private:
	std::weak_ptr<Module> mod_;
	int song_;
	int bTrack_;
	int order_;
	int bStep_;
	int eTrack_;
	int eStep_;
	int inst_;
	std::vector<int> prevInsts_;
};
