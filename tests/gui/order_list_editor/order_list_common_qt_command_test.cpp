/*
 * Pushes order list commands onto the rig's undo stack and watches the stack's depth, the panel's
 * signal and its digit count. The stack owns what is pushed and runs it at once, so a push already
 * performs the edit.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QSignalSpy>
#include "gui/order_list_editor/order_list_common_qt_command.h"
#include "gui/order_list_editor/order_list_rig.h"

// The facade decides which digit merges; the window's entry follows what it is told, so that
// both histories keep the same depth whatever came between the two digits.
TEST(OrderListQtCommandTest, ADigitJoinsTheNewestEntryExactlyWhenTheFacadeMergedIt)
{
	OrderListRig rig;
	QUndoStack& stack = *rig.stack;
	const OrderPosition a{0, 0}, b{1, 0};
	stack.push(new SetPatternToOrderQtCommand(rig.panel, a, false));
	stack.push(new SetPatternToOrderQtCommand(rig.panel, b, false));
	EXPECT_EQ(stack.count(), 2) << "first digits of two cells";
	stack.push(new SetPatternToOrderQtCommand(rig.panel, b, true));
	EXPECT_EQ(stack.count(), 2) << "a merged digit joins the newest entry";
	// Index 1 is the newest entry after the merge; it must still name cell b, as the cursor check
	// on undo relies on the position.
	auto* merged = static_cast<const gui_command_impl::OrderListEntryQtCommand*>(stack.command(1));
	EXPECT_EQ(merged->position(), b);
	// Cell a already has an entry at the bottom of the stack, but without the merge flag the digit
	// may not join it.
	stack.push(new SetPatternToOrderQtCommand(rig.panel, a, false));
	EXPECT_EQ(stack.count(), 3) << "a digit the facade recorded on its own is an entry of its own";

	stack.push(new InsertOrderBelowQtCommand(rig.panel));
	stack.push(new InsertOrderBelowQtCommand(rig.panel));
	EXPECT_EQ(stack.count(), 5) << "order edits never merge";
	EXPECT_EQ(stack.command(4)->id(), CommandId::InsertOrderBelow);
	EXPECT_EQ(stack.command(0)->id(), CommandId::SetPatternToOrder);
}

TEST(OrderListQtCommandTest, EntriesRepaintCheckTheCursorAndResetTheDigitCount)
{
	OrderListRig rig;
	QSignalSpy edited(rig.panel, &OrderListPanel::orderEdited);
	rig.stack->push(new DeleteOrderQtCommand(rig.panel));
	EXPECT_EQ(edited.count(), 1) << "a push runs the entry";
	rig.stack->undo();
	rig.stack->redo();
	// Push, undo and redo each report one edit, which makes three.
	EXPECT_EQ(edited.count(), 3);

	QKeyEvent five(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier);
	QApplication::sendEvent(rig.panel, &five);
	EXPECT_EQ(rig.panel->getDigitCount(), 1);
	// Without the reset, the next digit typed would count as the second digit of a number that was
	// just undone.
	rig.stack->undo();
	EXPECT_EQ(rig.panel->getDigitCount(), 0);
}
