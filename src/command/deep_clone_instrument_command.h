#pragma once

#include <memory>
#include "command/abstract_command.h"
#include "instrument/instruments_manager.h"

// Makes a new instrument of the reference's kind and name with copies of its properties.
// Undo leaves the copies in their tables without users; a redo copies again.
class DeepCloneInstrumentCommand : public AbstractCommand
{
public:
	DeepCloneInstrumentCommand(std::weak_ptr<InstrumentsManager> manager, int num, int refNum);
	bool redo() override;
	bool undo() override;

private:
	std::weak_ptr<InstrumentsManager> manager_;
	int num_;
	int refNum_;
};
