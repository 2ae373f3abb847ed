#pragma once

#include <memory>
#include <string>
#include "command/abstract_command.h"
#include "command/vector_2d.h"
#include "module/module.h"

// Spreads a block's rows to every second step; the block keeps its height, so its second half
// is pushed out.
class ExpandPatternCommand : public AbstractCommand
{
public:
	ExpandPatternCommand(std::weak_ptr<Module> mod, int songNum, int beginTrack, int beginColumn, int beginOrder,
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
	Vector2d<std::string> prevCells_;
};
