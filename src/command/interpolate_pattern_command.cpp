/*
 * Redraws a block from its first and last rows, taken from the snapshot in prevCells_ and not from
 * the song, so rows written on the way do not affect the result.
 */
#include "command/interpolate_pattern_command.h"

#include <string>
#include "command/command_utils.h"

InterpolatePatternCommand::InterpolatePatternCommand(std::weak_ptr<Module> mod, int songNum, int beginTrack, int beginColumn,
	int beginOrder, int beginStep, int endTrack, int endColumn, int endStep)
	: PatternRegionCommand(CommandId::InterpolatePattern, mod, songNum, beginTrack, beginColumn, beginOrder, beginStep, endTrack,
						   endColumn, endStep)
{
}

bool InterpolatePatternCommand::redo()
{
	if (!isValid_) return false;
	using command_utils::CellKind;
	const size_t rows = prevCells_.rowSize();
	if (rows == 0) return true;
	Song& song = std::shared_ptr<Module>(mod_)->getSong(song_);
	// The number of gaps between rows; a single row uses 1 to keep the division below defined.
	const long long d = rows > 1 ? static_cast<long long>(rows - 1) : 1;
	const auto& first = prevCells_[0];
	const auto& last = prevCells_[rows - 1];
	for (size_t j = 0; j < rows; ++j) {
		const int s = bStep_ + static_cast<int>(j);
		command_utils::forEachColumn(song, bTrack_, bCol_, prevCells_.columnSize(), order_, s,
									 [&](size_t k, Step& step, int column) {
			const CellKind kind = command_utils::cellKind(column);
			if (kind == CellKind::EffectId) {
				if (first[k] == last[k]) command_utils::setCellText(step, column, first[k]);
				return;
			}
			const long long a = std::stoi(first[k]);
			const long long b = std::stoi(last[k]);
			// A note needs both ends at 0 or above, so a negative note value blocks the line;
			// other numbers are stopped only by -1.
			const bool filled = kind == CellKind::Note ? (a >= 0 && b >= 0) : (a != -1 && b != -1);
			if (!filled) return;
			// Multiplying before dividing keeps the precision: from 10 to 20 over four rows, d is
			// 3 and the steps get 10, 13, 16 and 20.
			command_utils::setCellNumber(step, column, static_cast<int>(a + ((b - a) * static_cast<long long>(j)) / d));
		});
	}
	return true;
}
