#pragma once

#include <memory>
#include "command/pattern_region_command.h"

// Spreads a block's rows to every second step; the block keeps its height, so its second half
// is pushed out.
class ExpandPatternCommand final : public PatternRegionCommand
{
public:
	ExpandPatternCommand(std::weak_ptr<Module> mod, int songNum, int beginTrack, int beginColumn, int beginOrder,
		int beginStep, int endTrack, int endColumn, int endStep);
	bool redo() override;
};
