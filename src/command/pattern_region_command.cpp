/*
 * Records a region's cell texts once, at construction, so that undo can write the same state back
 * after each redo of a derived command. Derived redos read isValid_ and prevCells_ but must leave
 * both unchanged.
 */
#include "command/pattern_region_command.h"

#include "command/command_utils.h"

PatternRegionCommand::PatternRegionCommand(CommandId id, std::weak_ptr<Module> mod, int songNum, int beginTrack,
	int beginColumn, int beginOrder, int beginStep, int endTrack, int endColumn, int endStep)
	: AbstractCommand(id), mod_(mod), song_(songNum), bTrack_(beginTrack), bCol_(beginColumn), order_(beginOrder),
	  bStep_(beginStep), isValid_(false)
{
	const size_t w = command_utils::calculateColumnSize(beginTrack, beginColumn, endTrack, endColumn);
	// Both ends count: steps 8 to 11 give 4 rows, and an end before the begin gives 0.
	const size_t h = endStep < beginStep ? 0 : static_cast<size_t>(endStep - beginStep + 1);
	Song& song = std::shared_ptr<Module>(mod)->getSong(songNum);
	prevCells_ = command_utils::getPreviousCells(song, w, h, beginTrack, beginColumn, beginOrder, beginStep);
	isValid_ = command_utils::fitsInOrder(song, beginTrack, beginColumn, w, beginOrder,
										  beginStep + static_cast<int>(h) - 1);
}

bool PatternRegionCommand::undo()
{
	// redo refused this region, so there is nothing to put back.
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
