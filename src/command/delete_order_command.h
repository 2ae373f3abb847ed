#pragma once

#include <memory>
#include <vector>
#include "command/abstract_command.h"
#include "module/module.h"
#include "module/bookmark.h"
#include "module/order_info.h"

// Deletes an order row from every track; undo puts the same pattern numbers back in its place,
// and the bookmarks the deletion moved back where they were.
class DeleteOrderCommand : public AbstractCommand
{
public:
	// std::out_of_range for a song or order that names nothing.
	DeleteOrderCommand(std::weak_ptr<Module> mod, int songNum, int orderNum);
	// False, changing nothing, for the song's only row: a song always keeps one.
	bool redo() override;
	bool undo() override;

private:
	std::weak_ptr<Module> mod_;
	int song_;
	int order_;
	std::vector<OrderInfo> prevOrder_;
	std::vector<Bookmark> prevBookmarks_;
	bool deleted_;
};
