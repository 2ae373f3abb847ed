#pragma once

#include <memory>
#include <vector>
#include "command/abstract_command.h"
#include "module/module.h"

// Adds an amount to every filled instrument, volume and effect value cell of a block, held
// within the column's range (instruments 0-127, volumes and effect values 0-255). On FM tracks
// the volume moves the other way when the reversed FM volume view is on.
class ChangeValuesInPatternCommand : public AbstractCommand
{
public:
	ChangeValuesInPatternCommand(std::weak_ptr<Module> mod, int songNum, int beginTrack, int beginColumn,
								 int beginOrder, int beginStep, int endTrack, int endColumn, int endStep,
								 int value, bool isFMReversed);
	bool redo() override;
	bool undo() override;

private:
	std::weak_ptr<Module> mod_;
	int song_;
	int bTrack_;
	int bCol_;
	int order_;
	int bStep_;
	int eTrack_;
	int eCol_;
	int eStep_;
	int diff_;
	bool isFMReversed_;
	std::vector<std::vector<int>> prevVals_;

	// visit(row, step, column, track) for every filled value cell of the block.
	template <typename Visit>
	void forEachValue(Song& song, Visit visit);
};
