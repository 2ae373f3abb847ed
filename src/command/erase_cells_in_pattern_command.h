#pragma once

#include <memory>
#include <string>
#include "command/abstract_command.h"
#include "command/command_utils.h"
#include "command/vector_2d.h"
#include "module/module.h"

// Empties a block of pattern cells; undo writes back the snapshot taken at construction.
class EraseCellsInPatternCommand : public AbstractCommand
{
public:
	// std::out_of_range when the block's first cell names nothing.
	EraseCellsInPatternCommand(std::weak_ptr<Module> mod, int songNum, int beginTrack, int beginColumn,
							   int beginOrder, int beginStep, int endTrack, int endColumn, int endStep);
	bool redo() override;
	bool undo() override;

private:
	std::weak_ptr<Module> mod_;
	int song_;
	int track_;
	int col_;
	int order_;
	int step_;
	Vector2d<std::string> prevCells_;
	command_utils::CellJournal journal_;
};
