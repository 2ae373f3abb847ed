/*
 * Puts clipboard pattern numbers into the order list after the constructor has checked the block
 * against the song. The same pass fills prevCells_, which undo sends through the write() that redo
 * uses for cells_.
 */
#include "command/paste_copied_data_to_order_command.h"

#include <stdexcept>
#include "module/track.h"

PasteCopiedDataToOrderCommand::PasteCopiedDataToOrderCommand(std::weak_ptr<Module> mod, int songNum, int beginTrack,
															 int beginOrder, const Vector2d<int>& cells)
	: AbstractCommand(CommandId::PasteCopiedDataToOrder), mod_(mod), song_(songNum), track_(beginTrack),
	  order_(beginOrder), cells_(cells), prevCells_(cells.rowSize(), cells.columnSize()), isValid_(cells.isRectangular())
{
	Song& song = std::shared_ptr<Module>(mod)->getSong(songNum);
	// The breaks below leave only the inner loop; isValid_ in this condition ends the outer one. A
	// ragged block never gets in, so indexing by columnSize() holds for each row.
	for (size_t i = 0; isValid_ && i < cells_.rowSize(); ++i) {
		for (size_t j = 0; j < cells_.columnSize(); ++j) {
			const int n = cells_[i][j];
			if (n < 0 || n >= static_cast<int>(Track::PATTERN_COUNT)) {
				isValid_ = false;
				break;
			}
			// Reading the old number doubles as the bounds check, as a missing track or order
			// throws std::out_of_range.
			try {
				prevCells_[i][j] = song.getTrack(beginTrack + static_cast<int>(j))
									   .getOrderInfo(beginOrder + static_cast<int>(i)).pattern;
			}
			catch (const std::out_of_range&) {
				isValid_ = false;
				break;
			}
		}
	}
}

void PasteCopiedDataToOrderCommand::write(const Vector2d<int>& cells)
{
	Song& song = std::shared_ptr<Module>(mod_)->getSong(song_);
	for (size_t i = 0; i < cells.rowSize(); ++i) {
		for (size_t j = 0; j < cells.columnSize(); ++j) {
			song.getTrack(track_ + static_cast<int>(j)).registerPatternToOrder(order_ + static_cast<int>(i), cells[i][j]);
		}
	}
}

bool PasteCopiedDataToOrderCommand::redo()
{
	if (!isValid_) return false;
	try {
		write(cells_);
	}
	catch (...) {
		return false;
	}
	return true;
}

bool PasteCopiedDataToOrderCommand::undo()
{
	if (!isValid_) return true;
	try {
		write(prevCells_);
	}
	catch (...) {
		return false;
	}
	return true;
}
