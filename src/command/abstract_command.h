#pragma once

#include "command/command_id.h"

// An undoable edit. redo applies it (first run and every redo), undo restores the state before
// it; both report success. A command must survive any number of redo/undo alternations.
class AbstractCommand
{
public:
	explicit AbstractCommand(CommandId id) : id_(id) {}
	virtual ~AbstractCommand() = default;
	AbstractCommand(const AbstractCommand&) = delete;
	AbstractCommand& operator=(const AbstractCommand&) = delete;

	virtual bool redo() = 0;
	virtual bool undo() = 0;
	/// Offered the command invoked right after this one; true when it took over its value.
	virtual bool mergeWith(const AbstractCommand* other) { return false; }

	CommandId getID() const { return id_; }

private:
	const CommandId id_;
};
