/*
 * Keeps one connection to an undo stack's index changes and raises a flag around its own pushes,
 * so that only other changes end the value.
 */
#include "gui/common/digit_entry_link.h"

#include <QObject>
#include <QUndoStack>

void DigitEntryLink::follow(QUndoStack* stack, QObject* context, std::function<void()> endValue)
{
	// Drop the earlier stack first, or its changes would still end values here.
	QObject::disconnect(connection_);
	if (!stack) return;
	connection_ = QObject::connect(stack, &QUndoStack::indexChanged, context, [this, endValue = std::move(endValue)] {
		if (!isPushing_) endValue();
	});
}

void DigitEntryLink::push(QUndoStack& stack, HistoryEffect effect, const std::function<QUndoCommand*(bool merged)>& make)
{
	if (effect == HistoryEffect::None) return;
	const bool merged = effect == HistoryEffect::Merged;
	if (merged && stack.index() == stack.cleanIndex()) stack.resetClean();
	isPushing_ = true;
	stack.push(make(merged));
	isPushing_ = false;
}
