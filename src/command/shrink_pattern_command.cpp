#include "command/shrink_pattern_command.h"

#include "command/command_utils.h"

ShrinkPatternCommand::ShrinkPatternCommand(std::weak_ptr<Module> mod, int songNum, int beginTrack, int beginColumn,
	int beginOrder, int beginStep, int endTrack, int endColumn, int endStep)
	: AbstractCommand(CommandId::ShrinkPattern), mod_(mod), song_(songNum), bTrack_(beginTrack), bCol_(beginColumn),
	  order_(beginOrder), bStep_(beginStep), eStep_(endStep), isValid_(false)
{
	const size_t w = command_utils::calculateColumnSize(beginTrack, beginColumn, endTrack, endColumn);
	const size_t h = endStep < beginStep ? 0 : static_cast<size_t>(endStep - beginStep + 1);
	Song& song = std::shared_ptr<Module>(mod)->getSong(songNum);
	prevCells_ = command_utils::getPreviousCells(song, w, h, beginTrack, beginColumn, beginOrder, beginStep);
	isValid_ = command_utils::fitsInOrder(song, beginTrack, beginColumn, w, beginOrder,
										  beginStep + static_cast<int>(h) - 1);
}

bool ShrinkPatternCommand::undo()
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

bool ShrinkPatternCommand::redo()
{
	if (!isValid_) return false;
	Song& song = std::shared_ptr<Module>(mod_)->getSong(song_);
	const size_t w = prevCells_.columnSize();
	int s = bStep_;
	for (size_t i = 0; i < prevCells_.rowSize(); i += 2, ++s) {
		command_utils::forEachColumn(song, bTrack_, bCol_, w, order_, s, [this, i](size_t k, Step& step, int column) {
			command_utils::setCellText(step, column, prevCells_[i][k]);
		});
	}
	for (; s <= eStep_; ++s) {
		command_utils::forEachColumn(song, bTrack_, bCol_, w, order_, s, [](size_t, Step& step, int column) {
			command_utils::eraseCell(step, column);
		});
	}
	return true;
}
