#include "command/paste_mix_copied_data_to_pattern_command.h"

#include <stdexcept>
#include "command/command_utils.h"

PasteMixCopiedDataToPatternCommand::PasteMixCopiedDataToPatternCommand(std::weak_ptr<Module> mod, int songNum, int beginTrack, int beginColumn,
		int beginOrder, int beginStep, const Vector2d<std::string>& cells)
	: AbstractCommand(CommandId::PasteMixCopiedDataToPattern), mod_(mod), song_(songNum), track_(beginTrack),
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

bool PasteMixCopiedDataToPatternCommand::undo()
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

bool PasteMixCopiedDataToPatternCommand::redo()
{
	if (!isValid_) return false;
	try {
		Song& song = std::shared_ptr<Module>(mod_)->getSong(song_);
		command_utils::walkBlock(song, cells_.rowSize(), [this](size_t r) { return cells_[r].size(); },
								 track_, col_, order_, step_, [this](size_t r, size_t k, Step& step, int column) {
			const std::string& text = cells_[r][k];
			if (command_utils::cellKind(column) == command_utils::CellKind::EffectId) {
				if (text != Step::EFF_ID_NONE && command_utils::isEmptyCell(step, column)) {
					command_utils::setCellText(step, column, text);
				}
				return;
			}
			const int v = std::stoi(text);
			if (v != -1 && command_utils::isEmptyCell(step, column)) command_utils::setCellNumber(step, column, v);
		});
	}
	catch (...) {
		return false;
	}
	return true;
}
