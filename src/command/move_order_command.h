#pragma once

#include <memory>
#include "command/abstract_command.h"
#include "module/module.h"

// Moves an order row up or down by swapping it with its neighbour in every track.
class MoveOrderCommand : public AbstractCommand
{
public:
	MoveOrderCommand(std::weak_ptr<Module> mod, int songNum, int orderNum, bool isUp);
	bool redo() override;
	bool undo() override;

private:
	std::weak_ptr<Module> mod_;
	int song_;
	int order_;
	bool isUp_;

	void swap();
};
