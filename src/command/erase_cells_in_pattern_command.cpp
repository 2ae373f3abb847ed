#include "command/erase_cells_in_pattern_command.h"

#include "command/command_utils.h"

EraseCellsInPatternCommand::EraseCellsInPatternCommand(std::weak_ptr<Module> mod, int songNum, int beginTrack,
													   int beginColumn, int beginOrder, int beginStep, int endTrack,
													   int endColumn, int endStep)
	: AbstractCommand(CommandId::EraseCellsInPattern), mod_(mod), song_(songNum), track_(beginTrack),
	  col_(beginColumn), order_(beginOrder), step_(beginStep)
{
	const size_t w = command_utils::calculateColumnSize(beginTrack, beginColumn, endTrack, endColumn);
	const size_t h = endStep < beginStep ? 0 : static_cast<size_t>(endStep - beginStep + 1);
	prevCells_ = command_utils::getPreviousCells(std::shared_ptr<Module>(mod)->getSong(songNum), w, h, beginTrack,
												 beginColumn, beginOrder, beginStep);
}

bool EraseCellsInPatternCommand::redo()
{
	Song& song = std::shared_ptr<Module>(mod_)->getSong(song_);
	// The same walk as the snapshot, so that the undo always puts back exactly the cells erased.
	command_utils::walkBlock(song, prevCells_.rowSize(), [this](size_t) { return prevCells_.columnSize(); },
							 track_, col_, order_, step_,
							 [](size_t, size_t, Step& step, int column) { command_utils::eraseCell(step, column); });
	return true;
}

bool EraseCellsInPatternCommand::undo()
{
	try {
		command_utils::restorePattern(std::shared_ptr<Module>(mod_)->getSong(song_), prevCells_, track_, col_, order_, step_);
	}
	catch (...) {
		return false;
	}
	return true;
}
