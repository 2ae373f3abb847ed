#pragma once

#include <cstddef>
#include <deque>
#include <memory>

#include "command/abstract_command.h"
#include "command/history_effect.h"

// The unlimited undo and redo history of edit commands. GUI thread only.
class CommandManager
{
public:
	CommandManager() = default;
	CommandManager(const CommandManager&) = delete;
	CommandManager& operator=(const CommandManager&) = delete;

	/// Runs and records a new edit; true when it merged into the newest entry or applied. An edit
	/// that is refused (its redo fails) is taken back and leaves both stacks as they were.
	bool invoke(std::unique_ptr<AbstractCommand> command);
	/// True on success or when there is nothing to undo.
	bool undo();
	/// True on success or when there is nothing to redo.
	bool redo();
	void clear();

	bool canUndo() const { return !undoStack_.empty(); }
	bool canRedo() const { return !redoStack_.empty(); }
	std::size_t undoDepth() const noexcept { return undoStack_.size(); }
	std::size_t redoDepth() const noexcept { return redoStack_.size(); }
	/// The effect of the latest invoke; None once an undo, a redo or a clear has run since.
	HistoryEffect lastInvokeEffect() const noexcept { return lastEffect_; }

private:
	std::deque<std::unique_ptr<AbstractCommand>> undoStack_;
	std::deque<std::unique_ptr<AbstractCommand>> redoStack_;
	HistoryEffect lastEffect_ = HistoryEffect::None;
};
