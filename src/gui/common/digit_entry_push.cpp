/*
 * Pushes one entry, dropping the clean mark first when a merge would meet it.
 */
#include "gui/common/digit_entry_push.h"

#include <QUndoStack>

namespace gui_utils
{
void pushDigitEntry(QUndoStack& stack, QUndoCommand* entry, bool merged)
{
	if (merged && stack.index() > 0 && stack.index() == stack.cleanIndex()) stack.resetClean();
	stack.push(entry);
}
}
