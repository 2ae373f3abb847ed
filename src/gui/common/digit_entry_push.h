#pragma once

class QUndoCommand;
class QUndoStack;

namespace gui_utils
{
// Pushes the window's undo entry of one typed digit. When the facade merged the digit into its
// newest command, the entry must merge too, also into the entry the last save marked clean: Qt
// never merges there, and the two histories would part. The saved state is then gone (the entry
// now holds both digits), so the stack leaves its clean state first.
void pushDigitEntry(QUndoStack& stack, QUndoCommand* entry, bool merged);
}
