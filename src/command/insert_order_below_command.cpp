/*
 * Adds an order row below a given one and removes it on undo. A redo refused on a full song leaves
 * inserted_ false, so undo then deletes nothing.
 */
#include "command/insert_order_below_command.h"

InsertOrderBelowCommand::InsertOrderBelowCommand(std::weak_ptr<Module> mod, int songNum, int orderNum)
	: AbstractCommand(CommandId::InsertOrderBelow), mod_(mod), song_(songNum), order_(orderNum), inserted_(false)
{
}

bool InsertOrderBelowCommand::redo()
{
	Song& song = std::shared_ptr<Module>(mod_)->getSong(song_);
	if (!song.canAddNewOrder()) return false;
	song.insertOrderBelow(order_);
	inserted_ = true;
	return true;
}

bool InsertOrderBelowCommand::undo()
{
	if (!inserted_) return true;
	std::shared_ptr<Module>(mod_)->getSong(song_).deleteOrder(order_ + 1);
	inserted_ = false;
	return true;
}
