#pragma once

#include <memory>
#include "command/pattern_region_command.h"

// Keeps every second row of a block, packed to its top; the steps freed at the bottom are
// emptied.
class ShrinkPatternCommand final : public PatternRegionCommand
{
public:
	ShrinkPatternCommand(std::weak_ptr<Module> mod, int songNum, int beginTrack, int beginColumn, int beginOrder,
		int beginStep, int endTrack, int endColumn, int endStep);
	bool redo() override;

private:
	int eStep_;
};
