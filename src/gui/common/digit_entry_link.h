#pragma once

#include <functional>
#include <QMetaObject>
#include "command/history_effect.h"

class QObject;
class QUndoCommand;
class QUndoStack;

// An editor's link to the window's undo stack for the digits typed into its cells. The editor's
// entries follow the facade's history entry for entry, and its digit count follows the stack:
// every change of the history that is not the editor's own digit (another edit, an undo, a
// redo) ends the value being typed, as it closes the facade's newest entry.
class DigitEntryLink
{
public:
	// Follows the stack (none: nothing); endValue runs on every other change of its history.
	void follow(QUndoStack* stack, QObject* context, std::function<void()> endValue);
	// Pushes the entry make(merged) of a digit the facade has just taken, merged exactly when the
	// facade merged it into its newest command; nothing when the facade refused the digit. A
	// merge into the entry the last save marked clean leaves the clean state first: Qt never
	// merges there, and the two histories would part, while the saved state is gone anyway.
	void push(QUndoStack& stack, HistoryEffect effect, const std::function<QUndoCommand*(bool merged)>& make);

private:
	QMetaObject::Connection connection_;
	bool isPushing_ = false;
};
