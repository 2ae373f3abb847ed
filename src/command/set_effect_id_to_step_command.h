#pragma once

#include <memory>
#include <string>
#include "command/abstract_command.h"
#include "command/step_position.h"
#include "module/module.h"

// One character of an effect id. Alone it is written as "0" and the character; the second
// character typed into the same column merges into it and the two make the id.
class SetEffectIDToStepCommand : public AbstractCommand
{
public:
	// std::out_of_range for an effect column outside 0-3 or a position that names nothing.
	SetEffectIDToStepCommand(std::weak_ptr<Module> mod, int songNum, int trackNum, int orderNum, int stepNum,
							 int n, const std::string& str, bool fillValue00, bool secondEntry);
	bool redo() override;
	bool undo() override;
	bool mergeWith(const AbstractCommand* other) override;

private:
	std::weak_ptr<Module> mod_;
	StepPosition pos_;
	int n_;
	std::string effId_;
	std::string prevEffId_;
	// Set only when asked and the column had no value: the entry then writes value 0.
	bool isFillValue_;
	// A new command: it is the second character. A recorded one: closed to merges.
	bool isSecondEntry_;

	void close();
};
