#pragma once

#include <memory>
#include <vector>
#include "command/abstract_command.h"
#include "command/pattern_clone_record.h"
#include "module/module.h"
#include "module/order_info.h"

// Gives every cell of an order block a fresh copy of its pattern. A track without a free
// pattern keeps its own pattern in that cell; undo never touches such a cell's pattern.
class ClonePatternsCommand : public AbstractCommand
{
public:
	// std::out_of_range for a song, track or order that names nothing.
	ClonePatternsCommand(std::weak_ptr<Module> mod, int songNum, int beginOrder, int beginTrack, int endOrder, int endTrack);
	bool redo() override;
	bool undo() override;

private:
	std::weak_ptr<Module> mod_;
	int song_;
	int bOrder_;
	int bTrack_;
	int eOrder_;
	int eTrack_;
	std::vector<std::vector<OrderInfo>> prevOrders_;
	// One per cell in the order redo visits them.
	std::vector<PatternCloneRecord> clones_;
};
