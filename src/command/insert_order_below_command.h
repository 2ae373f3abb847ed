#pragma once

#include <memory>
#include "command/abstract_command.h"
#include "module/module.h"

// Inserts below an order row a row of each track's first free pattern.
class InsertOrderBelowCommand : public AbstractCommand
{
public:
	InsertOrderBelowCommand(std::weak_ptr<Module> mod, int songNum, int orderNum);
	// False, changing nothing, when the song already has its 256 rows.
	bool redo() override;
	bool undo() override;

private:
	std::weak_ptr<Module> mod_;
	int song_;
	int order_;
	// Only a row this command inserted is removed again.
	bool inserted_;
};
