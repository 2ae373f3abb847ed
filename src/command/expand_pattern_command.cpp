/*
 * Stretches a block to double spacing within its own height, reading from the snapshot in
 * prevCells_ so that rows already overwritten in the song do not matter.
 */
#include "command/expand_pattern_command.h"

#include "command/command_utils.h"

ExpandPatternCommand::ExpandPatternCommand(std::weak_ptr<Module> mod, int songNum, int beginTrack, int beginColumn,
	int beginOrder, int beginStep, int endTrack, int endColumn, int endStep)
	: PatternRegionCommand(CommandId::ExpandPattern, mod, songNum, beginTrack, beginColumn, beginOrder, beginStep, endTrack,
						   endColumn, endStep)
{
}

bool ExpandPatternCommand::redo()
{
	if (!isValid_) return false;
	Song& song = std::shared_ptr<Module>(mod_)->getSong(song_);
	const size_t w = prevCells_.columnSize();
	for (size_t i = 0; i < prevCells_.rowSize(); ++i) {
		const int s = bStep_ + static_cast<int>(i);
		command_utils::forEachColumn(song, bTrack_, bCol_, w, order_, s, [this, i](size_t k, Step& step, int column) {
			// Even rows take snapshot row i / 2 and odd rows are emptied: rows A, B, C, D become
			// A, empty, B, empty.
			if (i % 2) command_utils::eraseCell(step, column);
			else command_utils::setCellText(step, column, prevCells_[i / 2][k]);
		});
	}
	return true;
}
