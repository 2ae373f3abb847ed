/*
 * Turns an insert into a plain block write: the constructor builds in cells_ the finished rows
 * down to the pattern's end, so redo has nothing left to shift.
 */
#include "command/paste_insert_copied_data_to_pattern_command.h"

#include <algorithm>
#include <stdexcept>
#include "command/command_utils.h"

PasteInsertCopiedDataToPatternCommand::PasteInsertCopiedDataToPatternCommand(std::weak_ptr<Module> mod, int songNum,
	int beginTrack, int beginColumn, int beginOrder, int beginStep, const Vector2d<std::string>& cells)
	: PasteBlockCommand(CommandId::PasteInsertCopiedDataToPattern, mod, songNum, beginTrack, beginColumn, beginOrder,
						beginStep, cells)
{
	if (!isValid_) return;
	try {
		Song& song = std::shared_ptr<Module>(mod)->getSong(songNum);
		const int size = static_cast<int>(song.getTrack(beginTrack).getPatternFromOrderNumber(beginOrder).getSize());
		// With size 64 and begin step 60, n is 4; a begin step at or past the size gives 0 instead
		// of wrapping around in size_t.
		const size_t n = beginStep < size ? static_cast<size_t>(size - beginStep) : 0;
		const size_t w = cells.columnSize();
		prevCells_ = command_utils::getPreviousCells(song, w, n, beginTrack, beginColumn, beginOrder, beginStep);
		// Block rows beyond n are dropped. With n 4 and 2 block rows, steps 60-61 take the block
		// and 62-63 the old 60-61.
		const size_t kept = std::min(n, cells.rowSize());
		cells_ = Vector2d<std::string>(0, w);
		for (size_t r = 0; r < kept; ++r) cells_.appendRow(cells[r]);
		for (size_t r = 0; r < n - kept; ++r) cells_.appendRow(prevCells_[r]);
	}
	catch (const std::out_of_range&) {
		isValid_ = false;
	}
}

bool PasteInsertCopiedDataToPatternCommand::redo()
{
	if (!isValid_) return false;
	return writeBlock(cells_);
}
