#pragma once

#include <memory>
#include "command/pattern_region_command.h"

// Fills each column of a block with a straight line from its first step to its last: notes and
// numbers where both ends are filled, ids where both ends are the same id.
class InterpolatePatternCommand final : public PatternRegionCommand
{
public:
	InterpolatePatternCommand(std::weak_ptr<Module> mod, int songNum, int beginTrack, int beginColumn, int beginOrder,
		int beginStep, int endTrack, int endColumn, int endStep);
	bool redo() override;
};
