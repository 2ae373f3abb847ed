#pragma once

#include <memory>
#include "command/abstract_command.h"
#include "module/module.h"

// One hexadecimal digit of the pattern number of an order cell; the second digit typed into the
// same cell merges into it (number * 16 + digit).
class SetPatternToOrderCommand : public AbstractCommand
{
public:
	// std::out_of_range for a song, track or order that names nothing.
	SetPatternToOrderCommand(std::weak_ptr<Module> mod, int songNum, int trackNum, int orderNum, int patternNum,
							 bool secondEntry);
	bool redo() override;
	bool undo() override;
	bool mergeWith(const AbstractCommand* other) override;

private:
	std::weak_ptr<Module> mod_;
	int song_;
	int track_;
	int order_;
	int pattern_;
	int prevPattern_;
	// A new command: it is the cell's second digit. A recorded one: closed to merges.
	bool isSecondEntry_;
};
