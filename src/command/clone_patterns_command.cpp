/*
 * Replaces the patterns of a block of order cells with clones of themselves. The constructor takes
 * a snapshot of the block's order entries, which serves both as the list of cells to visit and as
 * the patterns to return to. Redo appends one clone record per cell, and undo walks cells and
 * records backwards in step.
 */
#include "command/clone_patterns_command.h"

ClonePatternsCommand::ClonePatternsCommand(std::weak_ptr<Module> mod, int songNum, int beginOrder, int beginTrack,
										   int endOrder, int endTrack)
	: AbstractCommand(CommandId::ClonePatterns), mod_(mod), song_(songNum), bOrder_(beginOrder), bTrack_(beginTrack),
	  eOrder_(endOrder), eTrack_(endTrack)
{
	Song& song = std::shared_ptr<Module>(mod)->getSong(songNum);
	for (int o = beginOrder; o <= endOrder; ++o) {
		std::vector<OrderInfo> row;
		for (int t = beginTrack; t <= endTrack; ++t) row.push_back(song.getTrack(t).getOrderInfo(o));
		prevOrders_.push_back(row);
	}
}

bool ClonePatternsCommand::redo()
{
	Song& song = std::shared_ptr<Module>(mod_)->getSong(song_);
	clones_.clear();
	for (const auto& row : prevOrders_) {
		for (const OrderInfo& info : row) {
			// The snapshot entry carries its own track and order numbers, so the block bounds are
			// not needed again.
			Track& track = song.getTrack(info.trackAttribute.number);
			PatternCloneRecord rec = PatternCloneRecord::clonePattern(track, track.getOrderInfo(info.order).pattern);
			if (rec.copy != -1) track.registerPatternToOrder(info.order, rec.copy);
			clones_.push_back(std::move(rec));
		}
	}
	return true;
}

bool ClonePatternsCommand::undo()
{
	Song& song = std::shared_ptr<Module>(mod_)->getSong(song_);
	// Backwards: a later copy in a track took the free pattern after an earlier one.
	size_t k = clones_.size();
	for (auto row = prevOrders_.rbegin(); row != prevOrders_.rend(); ++row) {
		for (auto info = row->rbegin(); info != row->rend(); ++info) {
			Track& track = song.getTrack(info->trackAttribute.number);
			// The cell goes back to its old pattern first, so it no longer refers to the copy when
			// the record is restored.
			track.registerPatternToOrder(info->order, info->pattern);
			if (k > 0) clones_[--k].restore(track);
		}
	}
	clones_.clear();
	return true;
}
