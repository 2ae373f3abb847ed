#pragma once

#include <QUndoCommand>
#include "command/command_id.h"
#include "gui/order_list_editor/order_position.h"

class OrderListPanel;

namespace gui_command_impl
{
// The GUI side of an order edit: the facade holds the data and does the real undo; this entry
// only makes the order list re-check its cursor and repaint, under the same id as the core
// command so that both histories name the same edits.
class OrderListCommonQtCommand : public QUndoCommand
{
public:
	OrderListCommonQtCommand(CommandId id, OrderListPanel* panel, bool redraw, QUndoCommand* parent = nullptr);
	void undo() override;
	void redo() override;
	int id() const override;

protected:
	OrderListPanel* panel_;

private:
	CommandId id_;
	bool redraw_;
};

// One hex digit of a pattern number. It merges into the newest entry exactly when the facade
// merged the digit into its own newest command, so one Undo removes the whole number on both
// sides and the two histories always have the same depth.
class OrderListEntryQtCommand : public OrderListCommonQtCommand
{
public:
	OrderListEntryQtCommand(CommandId id, OrderListPanel* panel, bool redraw, const OrderPosition& pos,
							bool merged, QUndoCommand* parent = nullptr);
	void undo() override;
	bool mergeWith(const QUndoCommand* other) override;

	const OrderPosition& position() const { return pos_; }
	bool isMerged() const { return isMerged_; }

private:
	OrderPosition pos_;
	bool isMerged_;
};

template <CommandId Id, bool Redraw>
class OrderListCommonQtCommandRedraw : public OrderListCommonQtCommand
{
public:
	explicit OrderListCommonQtCommandRedraw(OrderListPanel* panel, QUndoCommand* parent = nullptr)
		: OrderListCommonQtCommand(Id, panel, Redraw, parent)
	{
	}
};

template <CommandId Id, bool Redraw>
class OrderListEntryQtCommandRedraw : public OrderListEntryQtCommand
{
public:
	OrderListEntryQtCommandRedraw(OrderListPanel* panel, const OrderPosition& pos, bool merged,
								  QUndoCommand* parent = nullptr)
		: OrderListEntryQtCommand(Id, panel, Redraw, pos, merged, parent)
	{
	}
};
}

using SetPatternToOrderQtCommand = gui_command_impl::OrderListEntryQtCommandRedraw<CommandId::SetPatternToOrder, false>;
using InsertOrderBelowQtCommand = gui_command_impl::OrderListCommonQtCommandRedraw<CommandId::InsertOrderBelow, true>;
using DeleteOrderQtCommand = gui_command_impl::OrderListCommonQtCommandRedraw<CommandId::DeleteOrder, true>;
using PasteCopiedDataToOrderQtCommand =
	gui_command_impl::OrderListCommonQtCommandRedraw<CommandId::PasteCopiedDataToOrder, false>;
using DuplicateOrderQtCommand = gui_command_impl::OrderListCommonQtCommandRedraw<CommandId::DuplicateOrder, true>;
using MoveOrderQtCommand = gui_command_impl::OrderListCommonQtCommandRedraw<CommandId::MoveOrder, false>;
using ClonePatternsQtCommand = gui_command_impl::OrderListCommonQtCommandRedraw<CommandId::ClonePatterns, false>;
using CloneOrderQtCommand = gui_command_impl::OrderListCommonQtCommandRedraw<CommandId::CloneOrder, true>;
