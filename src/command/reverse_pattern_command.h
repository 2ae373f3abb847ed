#pragma once

#include <memory>
#include "command/pattern_region_command.h"

// Reverses the order of a block's rows.
class ReversePatternCommand final : public PatternRegionCommand
{
public:
	ReversePatternCommand(std::weak_ptr<Module> mod, int songNum, int beginTrack, int beginColumn, int beginOrder,
		int beginStep, int endTrack, int endColumn, int endStep);
	bool redo() override;
};
