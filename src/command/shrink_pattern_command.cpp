/*
 * Packs every second row of the saved block prevCells_ into the top of the region and blanks the
 * steps below. The source is the saved block and not the pattern, so redo never reads a cell it
 * has already overwritten.
 */
#include "command/shrink_pattern_command.h"

#include "command/command_utils.h"

ShrinkPatternCommand::ShrinkPatternCommand(std::weak_ptr<Module> mod, int songNum, int beginTrack, int beginColumn,
	int beginOrder, int beginStep, int endTrack, int endColumn, int endStep)
	: PatternRegionCommand(CommandId::ShrinkPattern, mod, songNum, beginTrack, beginColumn, beginOrder, beginStep, endTrack,
						   endColumn, endStep), eStep_(endStep)
{
}

bool ShrinkPatternCommand::redo()
{
	if (!isValid_) return false;
	Song& song = std::shared_ptr<Module>(mod_)->getSong(song_);
	const size_t w = prevCells_.columnSize();
	int s = bStep_;
	// Five rows from step 8: rows 0, 2 and 4 go to steps 8, 9 and 10, then the loop below blanks
	// 11 and 12.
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
