/*
 * Duplicates an order row: redo inserts a row below it and, track by track, points that row at a
 * clone of the pattern above. The clone records are kept so that undo can delete the row and then
 * restore each track, last to first.
 */
#include "command/clone_order_command.h"

CloneOrderCommand::CloneOrderCommand(std::weak_ptr<Module> mod, int songNum, int orderNum)
	: AbstractCommand(CommandId::CloneOrder), mod_(mod), song_(songNum), order_(orderNum), inserted_(false)
{
}

bool CloneOrderCommand::redo()
{
	Song& song = std::shared_ptr<Module>(mod_)->getSong(song_);
	if (!song.canAddNewOrder()) return false;
	song.insertOrderBelow(order_);
	// Set before any cloning, so an undo after a failure further down still removes the inserted
	// row.
	inserted_ = true;
	clones_.clear();
	for (const TrackAttribute& attrib : song.getTrackAttributes()) {
		Track& track = song.getTrack(attrib.number);
		const int pattern = track.getOrderInfo(order_).pattern;
		// Playing the row above's pattern first frees the pattern the insertion took, so the
		// copy lands there when the insertion found a free one.
		track.registerPatternToOrder(order_ + 1, pattern);
		PatternCloneRecord rec = PatternCloneRecord::clonePattern(track, pattern);
		// A copy of -1 means nothing was cloned, and the new row then shares the pattern above.
		if (rec.copy != -1) track.registerPatternToOrder(order_ + 1, rec.copy);
		clones_.push_back(std::move(rec));
	}
	return true;
}

bool CloneOrderCommand::undo()
{
	if (!inserted_) return true;
	Song& song = std::shared_ptr<Module>(mod_)->getSong(song_);
	song.deleteOrder(order_ + 1);
	const auto attribs = song.getTrackAttributes();
	for (size_t i = clones_.size(); i-- > 0;) {
		if (i < attribs.size()) clones_[i].restore(song.getTrack(attribs[i].number));
	}
	clones_.clear();
	inserted_ = false;
	return true;
}
