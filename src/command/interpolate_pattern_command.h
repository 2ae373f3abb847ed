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
	// False, changing nothing, for a region that does not lie inside one order.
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
	// False for a region that runs past the effective length of one of its patterns: its
	// snapshot would then come from the next order while the edit stays in this one.
	bool isValid_;
};
