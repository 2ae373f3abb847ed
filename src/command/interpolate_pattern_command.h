#pragma once

#include <memory>
#include <string>
#include "command/abstract_command.h"
#include "command/vector_2d.h"
#include "module/module.h"

// Fills each column of a block with a straight line from its first step to its last: notes and
// numbers where both ends are filled, ids where both ends are the same id.
class InterpolatePatternCommand : public AbstractCommand
{
public:
	InterpolatePatternCommand(std::weak_ptr<Module> mod, int songNum, int beginTrack, int beginColumn, int beginOrder,
		int beginStep, int endTrack, int endColumn, int endStep);
	bool redo() override;
	bool undo() override;

private:
	std::weak_ptr<Module> mod_;
	int song_;
	int bTrack_;
	int bCol_;
	int order_;
	int bStep_;
	int eStep_;
	Vector2d<std::string> prevCells_;
};
