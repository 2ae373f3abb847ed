/*
 * Shifts the numbers in a pattern block by a fixed amount and can put them back. The constructor,
 * redo and undo share forEachValue, which visits the filled value cells in one fixed order. The
 * constructor saves what it meets, step by step, and undo hands the values out in the same
 * sequence, so only that order ties a saved value to its cell.
 */
#include "command/change_values_in_pattern_command.h"

#include <algorithm>
#include "command/command_utils.h"

template <typename Visit>
void ChangeValuesInPatternCommand::forEachValue(Song& song, Visit visit)
{
	using command_utils::CellKind;
	const size_t width = command_utils::calculateColumnSize(bTrack_, bCol_, eTrack_, eCol_);
	for (int s = bStep_; s <= eStep_; ++s) {
		const size_t row = static_cast<size_t>(s - bStep_);
		int track = bTrack_;
		command_utils::forEachColumn(song, bTrack_, bCol_, width, order_, s, [&](size_t k, Step& step, int column) {
			// Column 0 means the walk has entered the next track, except at the first element,
			// where the block merely begins at a note column.
			if (k > 0 && column == 0) ++track;
			const CellKind kind = command_utils::cellKind(column);
			if (kind == CellKind::Note || kind == CellKind::EffectId) return;
			if (command_utils::getCellNumber(step, column) != -1) visit(row, step, column, track);
		});
	}
}

ChangeValuesInPatternCommand::ChangeValuesInPatternCommand(std::weak_ptr<Module> mod, int songNum, int beginTrack,
														   int beginColumn, int beginOrder, int beginStep, int endTrack,
														   int endColumn, int endStep, int value, bool isFMReversed)
	: AbstractCommand(CommandId::ChangeValuesInPattern), mod_(mod), song_(songNum), bTrack_(beginTrack),
	  bCol_(beginColumn), order_(beginOrder), bStep_(beginStep), eTrack_(endTrack), eCol_(endColumn),
	  eStep_(endStep), diff_(value), isFMReversed_(isFMReversed)
{
	if (endStep >= beginStep) prevVals_.resize(static_cast<size_t>(endStep - beginStep + 1));
	forEachValue(std::shared_ptr<Module>(mod)->getSong(songNum), [this](size_t row, Step& step, int column, int) {
		prevVals_[row].push_back(command_utils::getCellNumber(step, column));
	});
}

bool ChangeValuesInPatternCommand::redo()
{
	using command_utils::CellKind;
	Song& song = std::shared_ptr<Module>(mod_)->getSong(song_);
	forEachValue(song, [this, &song](size_t, Step& step, int column, int track) {
		const CellKind kind = command_utils::cellKind(column);
		long long d = diff_;
		long long top = 255;
		if (kind == CellKind::Instrument) {
			top = 127;
		}
		else if (kind == CellKind::Volume && isFMReversed_
				 && song.getTrack(track).getAttribute().source == SoundSource::FM) {
			// The reversed view shows a stored 27 as 100, so adding 5 must store 22, which shows
			// as 105.
			d = -d;
		}
		// The lower bound of 0 keeps a filled cell from becoming -1, the empty mark, which would
		// drop it from undo's walk and shift the later values of that step. An instrument of 120
		// raised by 10 stops at 127.
		const long long v = command_utils::getCellNumber(step, column) + d;
		command_utils::setCellNumber(step, column, static_cast<int>(std::clamp(v, 0LL, top)));
	});
	return true;
}

bool ChangeValuesInPatternCommand::undo()
{
	std::vector<size_t> next(prevVals_.size(), 0);
	forEachValue(std::shared_ptr<Module>(mod_)->getSong(song_), [this, &next](size_t row, Step& step, int column, int) {
		if (next[row] < prevVals_[row].size()) command_utils::setCellNumber(step, column, prevVals_[row][next[row]++]);
	});
	return true;
}
