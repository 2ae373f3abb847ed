/*
 * Writes a region's snapshot back upside down. Since the rows come from prevCells_ and not from
 * the pattern, no row is read after being overwritten, and a redo after an undo gives the same
 * result.
 */
#include "command/reverse_pattern_command.h"

#include "command/command_utils.h"

ReversePatternCommand::ReversePatternCommand(std::weak_ptr<Module> mod, int songNum, int beginTrack, int beginColumn,
	int beginOrder, int beginStep, int endTrack, int endColumn, int endStep)
	: PatternRegionCommand(CommandId::ReversePattern, mod, songNum, beginTrack, beginColumn, beginOrder, beginStep, endTrack,
						   endColumn, endStep)
{
}

bool ReversePatternCommand::redo()
{
	if (!isValid_) return false;
	Song& song = std::shared_ptr<Module>(mod_)->getSong(song_);
	const size_t rows = prevCells_.rowSize();
	for (size_t k = 0; k < rows; ++k) {
		// With 3 rows from step 4, step 4 gets the old step 6, step 5 keeps its own and step 6
		// gets the old step 4.
		const auto& src = prevCells_[rows - 1 - k];
		command_utils::forEachColumn(song, bTrack_, bCol_, prevCells_.columnSize(), order_, bStep_ + static_cast<int>(k),
									 [&src](size_t c, Step& step, int column) { command_utils::setCellText(step, column, src[c]); });
	}
	return true;
}
