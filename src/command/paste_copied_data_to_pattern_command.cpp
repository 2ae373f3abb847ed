#include "command/paste_copied_data_to_pattern_command.h"

#include <stdexcept>
#include "command/command_utils.h"

PasteCopiedDataToPatternCommand::PasteCopiedDataToPatternCommand(std::weak_ptr<Module> mod, int songNum, int beginTrack, int beginColumn,
		int beginOrder, int beginStep, const Vector2d<std::string>& cells)
	: AbstractCommand(CommandId::PasteCopiedDataToPattern), mod_(mod), song_(songNum), track_(beginTrack),
	  col_(beginColumn), order_(beginOrder), step_(beginStep), cells_(cells),
	  isValid_(command_utils::isValidPastedBlock(cells, beginColumn))
{
	if (!isValid_) return;
	try {
		prevCells_ = command_utils::getPreviousCells(std::shared_ptr<Module>(mod)->getSong(songNum), cells.columnSize(),
													 cells.rowSize(), beginTrack, beginColumn, beginOrder, beginStep);
	}
	catch (const std::out_of_range&) {
		isValid_ = false;
	}
}

bool PasteCopiedDataToPatternCommand::undo()
{
	if (!isValid_) return true;
	try {
		command_utils::restorePattern(std::shared_ptr<Module>(mod_)->getSong(song_), prevCells_, track_, col_, order_, step_);
	}
	catch (...) {
		return false;
	}
	return true;
}

bool PasteCopiedDataToPatternCommand::redo()
{
	if (!isValid_) return false;
	try {
		command_utils::restorePattern(std::shared_ptr<Module>(mod_)->getSong(song_), cells_, track_, col_, order_, step_);
	}
	catch (...) {
		return false;
	}
	return true;
}
