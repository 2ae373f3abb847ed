#include "command/reverse_pattern_command.h"

#include "command/command_utils.h"

ReversePatternCommand::ReversePatternCommand(std::weak_ptr<Module> mod, int songNum, int beginTrack, int beginColumn,
	int beginOrder, int beginStep, int endTrack, int endColumn, int endStep)
	: AbstractCommand(CommandId::ReversePattern), mod_(mod), song_(songNum), bTrack_(beginTrack), bCol_(beginColumn),
	  order_(beginOrder), bStep_(beginStep), isValid_(false)
{
	const size_t w = command_utils::calculateColumnSize(beginTrack, beginColumn, endTrack, endColumn);
	const size_t h = endStep < beginStep ? 0 : static_cast<size_t>(endStep - beginStep + 1);
	Song& song = std::shared_ptr<Module>(mod)->getSong(songNum);
	prevCells_ = command_utils::getPreviousCells(song, w, h, beginTrack, beginColumn, beginOrder, beginStep);
	isValid_ = command_utils::fitsInOrder(song, beginTrack, beginColumn, w, beginOrder,
										  beginStep + static_cast<int>(h) - 1);
}

bool ReversePatternCommand::undo()
{
	if (!isValid_) return true;
	try {
		command_utils::restorePattern(std::shared_ptr<Module>(mod_)->getSong(song_), prevCells_, bTrack_, bCol_,
									  order_, bStep_);
	}
	catch (...) {
		return false;
	}
	return true;
}

bool ReversePatternCommand::redo()
{
	if (!isValid_) return false;
	Song& song = std::shared_ptr<Module>(mod_)->getSong(song_);
	const size_t rows = prevCells_.rowSize();
	for (size_t k = 0; k < rows; ++k) {
		const auto& src = prevCells_[rows - 1 - k];
		command_utils::forEachColumn(song, bTrack_, bCol_, prevCells_.columnSize(), order_, bStep_ + static_cast<int>(k),
									 [&src](size_t c, Step& step, int column) { command_utils::setCellText(step, column, src[c]); });
	}
	return true;
}
