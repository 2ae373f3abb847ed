/*
 * Tests the editor form as a whole: the panel, its two scroll bars and the slots through which the
 * surrounding window works them. Input comes in as scroll bar values, Qt events or slot calls, and
 * the effect is read from the panel's cursor, the song's patterns and the emitted signals. Cursor
 * and scroll bars must stay in step whichever of them moves first. The rig's song has six orders
 * here and sixteen tracks.
 */
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>
#include "gui/order_list_editor/order_list_rig.h"

namespace
{
QScrollBar* bar(OrderListEditor& e, const char* name)
{
	// Yields null when the form has no child of that name; the first test asserts that both bars
	// exist.
	return e.findChild<QScrollBar*>(name);
}
}

TEST(OrderListEditorTest, TheFormHoldsThePanelAndBothScrollBars)
{
	OrderListRig rig;
	EXPECT_EQ(rig.editor->objectName(), "OrderListEditor");
	ASSERT_TRUE(bar(*rig.editor, "horizontalScrollBar"));
	ASSERT_TRUE(bar(*rig.editor, "verticalScrollBar"));
	EXPECT_EQ(bar(*rig.editor, "verticalScrollBar")->width(), 17);
	EXPECT_EQ(rig.panel->objectName(), "panel");
	EXPECT_LE(rig.editor->maximumWidth(), rig.panel->maximumWidth() + 17 + 2);
	EXPECT_EQ(rig.panel->maximumWidth(), rig.panel->layout().maximumWidth(16));
}

TEST(OrderListEditorTest, ScrollBarsFollowTheCursorAndMoveItInCellMode)
{
	OrderListRig rig;
	QScrollBar* h = bar(*rig.editor, "horizontalScrollBar");
	QScrollBar* v = bar(*rig.editor, "verticalScrollBar");
	// In cell mode a bar's value is a cursor position, so the maxima are the last indexes: 15 of
	// sixteen tracks and 5 of six orders.
	EXPECT_EQ(h->maximum(), 15);
	EXPECT_EQ(v->maximum(), 5);

	rig.panel->onGoOrderRequested(true);
	rig.panel->onGoOrderRequested(true);
	EXPECT_EQ(v->value(), 2);
	v->setValue(4);
	EXPECT_EQ(rig.panel->getCursor().order, 4);
	h->setValue(7);
	EXPECT_EQ(rig.panel->getCursor().track, 7);

	// The spy is created after the moves above, so it counts only what the pattern editor's move
	// sets off.
	QSignalSpy order(rig.editor.get(), &OrderListEditor::currentOrderChanged);
	rig.editor->onPatternEditorCurrentOrderChanged(1, 5);
	EXPECT_EQ(v->value(), 1);
	EXPECT_EQ(order.count(), 0) << "the pattern editor's own move is not sent back";
}

TEST(OrderListEditorTest, TrackModeScrollsTheViewAndTheCursorTogether)
{
	OrderListRig rig;
	rig.config->setMoveCursorByHScroll(false);
	rig.editor->setHorizontalScrollMode(false, true);
	QScrollBar* h = bar(*rig.editor, "horizontalScrollBar");
	EXPECT_EQ(h->maximum(), rig.panel->getScrollableCountByTrack());
	// A scroll bar clamps its value to its maximum; with less than 2 to scroll, the next step
	// would not reach column 2.
	ASSERT_GT(h->maximum(), 2);
	h->setValue(2);
	EXPECT_EQ(rig.panel->getLeftTrack(), 2);
	EXPECT_EQ(rig.panel->getCursor().track, 2);
}

TEST(OrderListEditorTest, HidingTracksBringsTheScrollBarToTheNewCursorColumn)
{
	OrderListRig rig;
	QScrollBar* h = bar(*rig.editor, "horizontalScrollBar");
	h->setValue(12);
	rig.editor->setVisibleTracks({0, 1, 2, 3, 4});
	// Column 12 no longer exists among five shown tracks, so the cursor falls back to the last
	// one, index 4.
	EXPECT_EQ(rig.panel->getCursor().track, 4);
	EXPECT_EQ(h->value(), 4);
	EXPECT_EQ(h->maximum(), 4);
}

TEST(OrderListEditorTest, TheVerticalScrollBarIgnoresTheMouseWhilePlayingWithFollow)
{
	OrderListRig rig;
	QScrollBar* v = bar(*rig.editor, "verticalScrollBar");
	// One wheel notch downwards, delivered straight to the scroll bar.
	auto wheel = [&] {
		QWheelEvent e(QPointF(5, 50), v->mapToGlobal(QPointF(5, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
					  Qt::NoModifier, Qt::NoScrollPhase, false);
		return QApplication::sendEvent(v, &e);
	};
	rig.core->startPlaySong();
	wheel();
	QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, v->height() - 5), v->mapToGlobal(QPointF(5, v->height() - 5)),
					  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
	QApplication::sendEvent(v, &press);
	// Neither the wheel nor the press near the bar's lower end may move it while the song plays.
	EXPECT_EQ(v->value(), 0);
	EXPECT_EQ(rig.panel->getCursor().order, 0);
	rig.core->stopPlaySong();
	wheel();
	// A notch moves three single steps, stopped at the last order, 5. The bar moving now shows
	// that the same event was held back by playback before.
	EXPECT_EQ(v->value(), v->singleStep() * 3 > 5 ? 5 : v->singleStep() * 3);
	EXPECT_EQ(rig.panel->getCursor().order, v->value());
}

TEST(OrderListEditorTest, WhileFrozenNothingReachesThePanel)
{
	OrderListRig rig;
	rig.editor->freeze();
	EXPECT_EQ(rig.panel->getCursor().order, 0);
	QKeyEvent key(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier);
	QApplication::sendEvent(rig.panel, &key);
	// The key press is lost, not kept for later; it takes effect only when sent again after
	// unfreezing.
	EXPECT_EQ(rig.pattern(0, 0), 0);
	rig.editor->unfreeze();
	QApplication::sendEvent(rig.panel, &key);
	EXPECT_EQ(rig.pattern(0, 0), 5);
}

TEST(OrderListEditorTest, FocusIsReportedAndPassedToThePanel)
{
	OrderListRig rig;
	QSignalSpy in(rig.editor.get(), &OrderListEditor::focusIn);
	QFocusEvent focus(QEvent::FocusIn, Qt::OtherFocusReason);
	QApplication::sendEvent(rig.panel, &focus);
	EXPECT_EQ(in.count(), 1);
}

TEST(OrderListEditorTest, TheFramesOperationsReachThePanel)
{
	OrderListRig rig;
	QSignalSpy edited(rig.editor.get(), &OrderListEditor::orderEdited);
	QSignalSpy selected(rig.editor.get(), &OrderListEditor::selected);
	rig.editor->insertOrderBelow();
	EXPECT_EQ(rig.orderCount(), 7);
	rig.editor->onDuplicatePressed();
	rig.editor->onCloneOrderPressed();
	rig.editor->onMoveOrderPressed(false);
	rig.editor->deleteOrder();
	// Insert, duplicate and clone add one order each and the move adds none: 6 + 3 - 1 = 8. All
	// five operations report an edit.
	EXPECT_EQ(rig.orderCount(), 8);
	EXPECT_EQ(edited.count(), 5);
	rig.editor->onSelectPressed(4);
	rig.editor->copySelectedCells();
	rig.editor->onGoOrderRequested(true);
	rig.editor->onPastePressed();
	EXPECT_EQ(rig.pattern(0, 1), rig.pattern(0, 0));
	EXPECT_GE(selected.count(), 1);
	// Five edits and the paste make six undo steps; selecting, copying and moving the cursor leave
	// none.
	for (int i = 0; i < 6; ++i) ASSERT_TRUE(rig.undo());
	EXPECT_EQ(rig.orderCount(), 6);
}
