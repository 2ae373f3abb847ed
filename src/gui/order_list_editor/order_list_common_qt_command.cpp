/*
 * Refreshes the order list panel after an edit is made or taken back. No song data changes here,
 * so undo and redo run the same panel calls; undoing a digit entry also resets the panel's entry
 * count.
 */
#include "gui/order_list_editor/order_list_common_qt_command.h"

#include "gui/order_list_editor/order_list_panel.h"

namespace gui_command_impl
{
OrderListCommonQtCommand::OrderListCommonQtCommand(CommandId id, OrderListPanel* panel, bool redraw,
												   QUndoCommand* parent)
	: QUndoCommand(parent), panel_(panel), id_(id), redraw_(redraw)
{
}

void OrderListCommonQtCommand::undo()
{
	redo();
}

void OrderListCommonQtCommand::redo()
{
	panel_->onOrderEdited();
	panel_->redrawByPatternChanged(redraw_);
}

int OrderListCommonQtCommand::id() const
{
	return id_;
}

OrderListEntryQtCommand::OrderListEntryQtCommand(CommandId id, OrderListPanel* panel, bool redraw,
												 const OrderPosition& pos, bool merged, QUndoCommand* parent)
	: OrderListCommonQtCommand(id, panel, redraw, parent), pos_(pos), isMerged_(merged)
{
}

void OrderListEntryQtCommand::undo()
{
	OrderListCommonQtCommand::redo();
	panel_->resetEntryCount();
}

bool OrderListEntryQtCommand::mergeWith(const QUndoCommand* other)
{
	// The facade's history decides, so both sides merge the same digits.
	if (other->id() != id()) return false;
	// The equal id checked above makes this cast valid, because the aliases give SetPatternToOrder
	// to the entry class alone.
	if (!static_cast<const OrderListEntryQtCommand*>(other)->isMerged_) return false;
	redo();
	return true;
}
}
