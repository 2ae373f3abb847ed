/*
 * Fills a slot by having the manager clone the reference instrument into it; InstrumentAddition
 * wraps that step for redo and performs undo alone.
 */
#include "command/clone_instrument_command.h"

cloneInstrumentCommand::cloneInstrumentCommand(std::weak_ptr<InstrumentsManager> manager, int num, int refNum)
	: AbstractCommand(CommandId::cloneInstrument), manager_(manager), num_(num), refNum_(refNum), addition_(manager, num)
{
}

bool cloneInstrumentCommand::redo()
{
	return addition_.redo([this](InstrumentsManager& manager) { manager.cloneInstrument(num_, refNum_); });
}

bool cloneInstrumentCommand::undo() { return addition_.undo(); }
