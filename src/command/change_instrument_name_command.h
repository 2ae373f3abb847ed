#pragma once

#include <memory>
#include <string>
#include "command/abstract_command.h"
#include "instrument/instruments_manager.h"

// Renames an instrument.
class ChangeInstrumentNameCommand : public AbstractCommand
{
public:
	// std::invalid_argument for an empty slot, std::out_of_range for a number outside 0-127.
	ChangeInstrumentNameCommand(std::weak_ptr<InstrumentsManager> manager, int num, const std::string& name);
	bool redo() override;
	bool undo() override;

private:
	std::weak_ptr<InstrumentsManager> manager_;
	int num_;
	std::string oldName_;
	std::string newName_;
};
