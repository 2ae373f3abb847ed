#include "command/delete_order_command.h"

DeleteOrderCommand::DeleteOrderCommand(std::weak_ptr<Module> mod, int songNum, int orderNum)
	: AbstractCommand(CommandId::DeleteOrder), mod_(mod), song_(songNum), order_(orderNum),
	  prevOrder_(std::shared_ptr<Module>(mod)->getSong(songNum).getOrderData(orderNum)), deleted_(false)
{
}

bool DeleteOrderCommand::redo()
{
	Song& song = std::shared_ptr<Module>(mod_)->getSong(song_);
	if (song.getOrderSize() <= 1) return false;
	prevBookmarks_ = song.getBookmarks();
	song.deleteOrder(order_);
	deleted_ = true;
	return true;
}

bool DeleteOrderCommand::undo()
{
	if (!deleted_) return true;
	Song& song = std::shared_ptr<Module>(mod_)->getSong(song_);
	// The model inserts only below an existing row, so a new first row is made as the second
	// and swapped up.
	if (order_ > 0) {
		song.insertOrderBelow(order_ - 1);
	}
	else {
		song.insertOrderBelow(0);
		song.swapOrder(0, 1);
	}
	for (const OrderInfo& info : prevOrder_) {
		song.getTrack(info.trackAttribute.number).registerPatternToOrder(info.order, info.pattern);
	}
	song.setBookmarks(prevBookmarks_);
	deleted_ = false;
	return true;
}
