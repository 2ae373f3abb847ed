#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QSignalSpy>
#include "gui/order_list_editor/order_list_common_qt_command.h"
#include "gui/order_list_editor/order_list_rig.h"

TEST(OrderListQtCommandTest, OnlyASecondDigitInTheSameCellJoinsItsFirst)
{
	OrderListRig rig;
	QUndoStack& stack = *rig.stack;
	const OrderPosition a{0, 0}, b{1, 0};
	stack.push(new SetPatternToOrderQtCommand(rig.panel, a, false));
	stack.push(new SetPatternToOrderQtCommand(rig.panel, b, false));
	EXPECT_EQ(stack.count(), 2) << "first digits of two cells";
	stack.push(new SetPatternToOrderQtCommand(rig.panel, a, true));
	EXPECT_EQ(stack.count(), 3) << "the first cell's entry was completed by the second one";

	stack.push(new SetPatternToOrderQtCommand(rig.panel, b, false));
	stack.push(new SetPatternToOrderQtCommand(rig.panel, b, true));
	EXPECT_EQ(stack.count(), 4) << "first and second digit of one cell are one entry";
	auto* merged = static_cast<const gui_command_impl::OrderListEntryQtCommand*>(stack.command(3));
	EXPECT_TRUE(merged->isComplete());
	stack.push(new SetPatternToOrderQtCommand(rig.panel, b, true));
	EXPECT_EQ(stack.count(), 5) << "a complete entry never merges again";

	stack.push(new InsertOrderBelowQtCommand(rig.panel));
	stack.push(new InsertOrderBelowQtCommand(rig.panel));
	EXPECT_EQ(stack.count(), 7) << "order edits never merge";
	EXPECT_EQ(stack.command(6)->id(), CommandId::InsertOrderBelow);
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
	EXPECT_EQ(edited.count(), 3);

	QKeyEvent five(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier);
	QApplication::sendEvent(rig.panel, &five);
	EXPECT_EQ(rig.panel->getDigitCount(), 1);
	rig.stack->undo();
	EXPECT_EQ(rig.panel->getDigitCount(), 0);
}
