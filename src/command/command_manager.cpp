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
}

bool CommandManager::invoke(std::unique_ptr<AbstractCommand> command)
{
	redoStack_.clear();
	if (!undoStack_.empty()) {
		bool merged = false;
		try {
			merged = undoStack_.back()->mergeWith(command.get());
		}
		catch (...) {
			merged = false;
		}
		if (merged) return true;
	}
	redoStack_.push_back(std::move(command));
	return redo();
}

bool CommandManager::undo()
{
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
	redoStack_.clear();
	undoStack_.clear();
}
