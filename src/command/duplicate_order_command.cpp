/*
 * Inserts an order row and points it at the same patterns as the row above; inserted_ tells undo
 * whether there is a row to remove.
 */
#include "command/duplicate_order_command.h"

DuplicateOrderCommand::DuplicateOrderCommand(std::weak_ptr<Module> mod, int songNum, int orderNum)
	: AbstractCommand(CommandId::DuplicateOrder), mod_(mod), song_(songNum), order_(orderNum), inserted_(false)
{
}

bool DuplicateOrderCommand::redo()
{
	Song& song = std::shared_ptr<Module>(mod_)->getSong(song_);
	if (!song.canAddNewOrder()) return false;
	song.insertOrderBelow(order_);
	inserted_ = true;
	for (const TrackAttribute& attrib : song.getTrackAttributes()) {
		Track& track = song.getTrack(attrib.number);
		// The pattern number is copied, not the pattern, so both rows play the same pattern and an
		// edit through one shows in the other.
		track.registerPatternToOrder(order_ + 1, track.getOrderInfo(order_).pattern);
	}
	return true;
}

bool DuplicateOrderCommand::undo()
{
	if (!inserted_) return true;
	std::shared_ptr<Module>(mod_)->getSong(song_).deleteOrder(order_ + 1);
	inserted_ = false;
	return true;
}
