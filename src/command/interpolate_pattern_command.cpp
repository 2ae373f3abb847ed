#include "command/interpolate_pattern_command.h"

#include <string>
#include "command/command_utils.h"

InterpolatePatternCommand::InterpolatePatternCommand(std::weak_ptr<Module> mod, int songNum, int beginTrack, int beginColumn,
	int beginOrder, int beginStep, int endTrack, int endColumn, int endStep)
	: AbstractCommand(CommandId::InterpolatePattern), mod_(mod), song_(songNum), bTrack_(beginTrack), bCol_(beginColumn),
	  order_(beginOrder), bStep_(beginStep), eStep_(endStep), isValid_(false)
{
	const size_t w = command_utils::calculateColumnSize(beginTrack, beginColumn, endTrack, endColumn);
	const size_t h = endStep < beginStep ? 0 : static_cast<size_t>(endStep - beginStep + 1);
	Song& song = std::shared_ptr<Module>(mod)->getSong(songNum);
	prevCells_ = command_utils::getPreviousCells(song, w, h, beginTrack, beginColumn, beginOrder, beginStep);
	isValid_ = command_utils::fitsInOrder(song, beginTrack, beginColumn, w, beginOrder,
										  beginStep + static_cast<int>(h) - 1);
}

bool InterpolatePatternCommand::undo()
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

bool InterpolatePatternCommand::redo()
{
	if (!isValid_) return false;
	using command_utils::CellKind;
	const size_t rows = prevCells_.rowSize();
	if (rows == 0) return true;
	Song& song = std::shared_ptr<Module>(mod_)->getSong(song_);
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
			const bool filled = kind == CellKind::Note ? (a >= 0 && b >= 0) : (a != -1 && b != -1);
			if (!filled) return;
			command_utils::setCellNumber(step, column, static_cast<int>(a + ((b - a) * static_cast<long long>(j)) / d));
		});
	}
	return true;
}
