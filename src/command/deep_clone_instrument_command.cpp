/*
 * Hands the slot bookkeeping to addition_: the lambda clones refNum_ into num_ only while no kept
 * instrument exists, and later redos restore the one undo kept.
 */
#include "command/deep_clone_instrument_command.h"

DeepCloneInstrumentCommand::DeepCloneInstrumentCommand(std::weak_ptr<InstrumentsManager> manager, int num, int refNum)
	: AbstractCommand(CommandId::DeepCloneInstrument), manager_(manager), num_(num), refNum_(refNum),
	  addition_(manager, num)
{
}

bool DeepCloneInstrumentCommand::redo()
{
	return addition_.redo([this](InstrumentsManager& manager) { manager.deepCloneInstrument(num_, refNum_); });
}

bool DeepCloneInstrumentCommand::undo() { return addition_.undo(); }
