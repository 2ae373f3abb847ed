#pragma once

#include <memory>
#include <vector>
#include "command/abstract_command.h"
#include "command/pattern_clone_record.h"
#include "module/module.h"

// Inserts below an order row a row holding fresh copies of that row's patterns.
class CloneOrderCommand : public AbstractCommand
{
public:
	CloneOrderCommand(std::weak_ptr<Module> mod, int songNum, int orderNum);
	// False, changing nothing, when the song already has its 256 rows.
	bool redo() override;
	bool undo() override;

private:
	std::weak_ptr<Module> mod_;
	int song_;
	int order_;
	bool inserted_;
	// One per track, in track order.
	std::vector<PatternCloneRecord> clones_;
};
