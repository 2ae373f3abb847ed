#pragma once

#include <memory>
#include <string>
#include "command/abstract_command.h"
#include "command/command_id.h"
#include "command/vector_2d.h"
#include "module/module.h"

// What the commands that rearrange a selected region within one order share: the region's
// snapshot, its check and the undo that writes the snapshot back. Each kind supplies its redo.
class PatternRegionCommand : public AbstractCommand
{
public:
	// False, changing nothing, for a region that does not lie inside one order.
	bool redo() override = 0;
	bool undo() override;

protected:
	PatternRegionCommand(CommandId id, std::weak_ptr<Module> mod, int songNum, int beginTrack, int beginColumn,
		int beginOrder, int beginStep, int endTrack, int endColumn, int endStep);

	std::weak_ptr<Module> mod_;
	int song_;
	int bTrack_;
	int bCol_;
	int order_;
	int bStep_;
	Vector2d<std::string> prevCells_;
	// False for a region that runs past the effective length of one of its patterns: its
	// snapshot would then come from the next order while the edit stays in this one.
	bool isValid_;
};
