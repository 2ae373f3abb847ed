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
												 const OrderPosition& pos, bool complete, QUndoCommand* parent)
	: OrderListCommonQtCommand(id, panel, redraw, parent), pos_(pos), isComplete_(complete)
{
}

void OrderListEntryQtCommand::undo()
{
	OrderListCommonQtCommand::redo();
	panel_->resetEntryCount();
}

bool OrderListEntryQtCommand::mergeWith(const QUndoCommand* other)
{
	if (other->id() != id() || isComplete_) {
		isComplete_ = true;
		return false;
	}
	const auto* entry = static_cast<const OrderListEntryQtCommand*>(other);
	if (entry->pos_ != pos_ || !entry->isComplete_) {
		isComplete_ = true;
		return false;
	}
	isComplete_ = true;
	redo();
	return true;
}
}
