/*
 * Empties a rectangular block of cells and journals each one's position and old content. The
 * constructor's snapshot supplies the block's height and width to redo; undo works from the
 * journal alone. Each redo fills the journal afresh, and a successful undo empties it.
 */
#include "command/erase_cells_in_pattern_command.h"

#include "command/command_utils.h"

EraseCellsInPatternCommand::EraseCellsInPatternCommand(std::weak_ptr<Module> mod, int songNum, int beginTrack,
													   int beginColumn, int beginOrder, int beginStep, int endTrack,
													   int endColumn, int endStep)
	: AbstractCommand(CommandId::EraseCellsInPattern), mod_(mod), song_(songNum), track_(beginTrack),
	  col_(beginColumn), order_(beginOrder), step_(beginStep)
{
	const size_t w = command_utils::calculateColumnSize(beginTrack, beginColumn, endTrack, endColumn);
	// Both ends count: steps 4 to 7 give 4 rows, and an end above the beginning gives none.
	const size_t h = endStep < beginStep ? 0 : static_cast<size_t>(endStep - beginStep + 1);
	prevCells_ = command_utils::getPreviousCells(std::shared_ptr<Module>(mod)->getSong(songNum), w, h, beginTrack,
												 beginColumn, beginOrder, beginStep);
}

bool EraseCellsInPatternCommand::redo()
{
	Song& song = std::shared_ptr<Module>(mod_)->getSong(song_);
	// Erasing a break lengthens its pattern and moves where later rows fall, so the cells
	// erased are recorded where they are for the undo.
	journal_.clear();
	command_utils::walkBlockAt(song, prevCells_.rowSize(), [this](size_t) { return prevCells_.columnSize(); },
							   track_, col_, order_, step_, [this](size_t, size_t, Step& step, int column, int t, int o, int s) {
		// Recording has to come first, since eraseCell overwrites the content the undo needs.
		journal_.record(step, column, t, o, s);
		command_utils::eraseCell(step, column);
	});
	return true;
}

bool EraseCellsInPatternCommand::undo()
{
	try {
		journal_.restore(std::shared_ptr<Module>(mod_)->getSong(song_));
	}
	catch (...) {
		return false;
	}
	journal_.clear();
	return true;
}
