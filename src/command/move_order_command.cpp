/*
 * Swaps an order row with a neighbour; since the same swap reverses itself, redo and undo both run
 * swap(). Moving row 3 up exchanges rows 2 and 3 each time.
 */
#include "command/move_order_command.h"

MoveOrderCommand::MoveOrderCommand(std::weak_ptr<Module> mod, int songNum, int orderNum, bool isUp)
	: AbstractCommand(CommandId::MoveOrder), mod_(mod), song_(songNum), order_(orderNum), isUp_(isUp)
{
}

void MoveOrderCommand::swap()
{
	Song& song = std::shared_ptr<Module>(mod_)->getSong(song_);
	if (isUp_) song.swapOrder(order_ - 1, order_);
	else song.swapOrder(order_, order_ + 1);
}

bool MoveOrderCommand::redo()
{
	swap();
	return true;
}

bool MoveOrderCommand::undo()
{
	swap();
	return true;
}
