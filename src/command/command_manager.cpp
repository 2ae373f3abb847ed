#include "command/command_manager.h"

namespace
{
// A command that throws counts as one that failed: the history must never keep a command
// whose edit is half applied.
bool runGuarded(AbstractCommand& cmd, bool (AbstractCommand::*op)())
{
	try {
		return (cmd.*op)();
	}
	catch (...) {
		return false;
	}
}

bool offerMerge(AbstractCommand& newest, const AbstractCommand& cmd)
{
	try {
		return newest.mergeWith(&cmd);
	}
	catch (...) {
		return false;
	}
}
}

bool CommandManager::invoke(std::unique_ptr<AbstractCommand> command)
{
	// A refused edit changes neither history: the redo list is dropped only once the new edit
	// has taken effect, so Redo still brings back what was undone before it.
	lastEffect_ = HistoryEffect::None;
	AbstractCommand* newest = undoStack_.empty() ? nullptr : undoStack_.back().get();
	const bool sameKind = newest && newest->getID() == command->getID();
	if (sameKind && offerMerge(*newest, *command)) {
		redoStack_.clear();
		lastEffect_ = HistoryEffect::Merged;
		return true;
	}
	if (!runGuarded(*command, &AbstractCommand::redo)) {
		runGuarded(*command, &AbstractCommand::undo);
		return false;
	}
	// Only a command of its own kind merges into an entry, so one of another kind is offered
	// once it has run: the offer closes the entry, and a refused edit leaves it open to the
	// second digit that the editor still waits for.
	if (newest && !sameKind) offerMerge(*newest, *command);
	redoStack_.clear();
	undoStack_.push_back(std::move(command));
	lastEffect_ = HistoryEffect::Added;
	return true;
}

bool CommandManager::undo()
{
	lastEffect_ = HistoryEffect::None;
	if (undoStack_.empty()) return true;
	std::unique_ptr<AbstractCommand> cmd = std::move(undoStack_.back());
	undoStack_.pop_back();
	if (runGuarded(*cmd, &AbstractCommand::undo)) {
		redoStack_.push_back(std::move(cmd));
		return true;
	}
	runGuarded(*cmd, &AbstractCommand::redo);
	return false;
}

bool CommandManager::redo()
{
	lastEffect_ = HistoryEffect::None;
	if (redoStack_.empty()) return true;
	std::unique_ptr<AbstractCommand> cmd = std::move(redoStack_.back());
	redoStack_.pop_back();
	if (runGuarded(*cmd, &AbstractCommand::redo)) {
		undoStack_.push_back(std::move(cmd));
		return true;
	}
	runGuarded(*cmd, &AbstractCommand::undo);
	return false;
}

void CommandManager::clear()
{
	lastEffect_ = HistoryEffect::None;
	redoStack_.clear();
	undoStack_.clear();
}
