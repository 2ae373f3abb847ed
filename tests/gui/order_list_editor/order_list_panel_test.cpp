/*
 * Drives the order list panel with synthetic key, mouse, wheel and hover events, and with direct
 * slot calls, then checks cursor, selection, signals, clipboard and song contents. Each test gets
 * its own fixture and so a new rig: six orders of sixteen tracks, with the cursor at column 0,
 * order 0. Edits are read back through the rig from the facade, and the index of the undo stack
 * tells how many entries they made. Pixel positions are computed from the panel's layout and the
 * present cursor, so they must be taken after the cursor has moved.
 */
#include <gtest/gtest.h>

#include <functional>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include "gui/order_list_editor/order_list_rig.h"

namespace
{
class OrderListPanelTest : public ::testing::Test
{
protected:
	// Must stay declared before panel, whose initializer reads the pointer that the rig's
	// constructor has set.
	OrderListRig rig;
	OrderListPanel* panel = rig.panel;

	// Raw presses and releases: QTest would also press and release Shift around each key.
	void keys(std::initializer_list<Qt::Key> ks, Qt::KeyboardModifiers mods = Qt::NoModifier)
	{
		// Each key is released before the next is pressed, and the modifiers are merely stated in
		// the events; Shift itself is not pressed here.
		for (Qt::Key k : ks) {
			QKeyEvent press(QEvent::KeyPress, k, mods);
			QApplication::sendEvent(panel, &press);
			QKeyEvent release(QEvent::KeyRelease, k, mods);
			QApplication::sendEvent(panel, &release);
		}
	}
	// Sends the press without a release. The tests that extend a selection call this first and
	// then send cursor keys with the Shift modifier.
	void holdShift()
	{
		QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
		QApplication::sendEvent(panel, &press);
	}
	OrderPosition cursor() const { return panel->getCursor(); }
	// The x comes from the column's place relative to the leftmost shown track, the y from the
	// cursor row's reference line. With the cursor on order 1, order 3 lies two row heights below
	// that line, plus half a row. The result goes stale as soon as the cursor or the left track
	// changes.
	QPoint cellCentre(int index, int order) const
	{
		const auto& l = panel->layout();
		return {l.columnX(index, panel->getLeftTrack()) + l.trackWidth() / 2,
				l.hoverReferenceLine() + (order - cursor().order) * l.rowHeight() + l.rowHeight() / 2};
	}
	void send(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons)
	{
		// Qt wants the button that caused the event and the buttons held after it as separate
		// values: a move has no causing button, and a release no longer lists the released one.
		QMouseEvent e(type, p, panel->mapToGlobal(p), button, buttons, Qt::NoModifier);
		QApplication::sendEvent(panel, &e);
	}
	void click(QPoint p, Qt::MouseButton button = Qt::LeftButton)
	{
		send(QEvent::MouseButtonPress, p, button, button);
		send(QEvent::MouseButtonRelease, p, button, Qt::NoButton);
	}
	// Makes one move event straight to the target, so a target past an edge can scroll the list
	// one step at most.
	void drag(QPoint from, QPoint to)
	{
		send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
		send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
		send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
	}
	bool pressAnswer(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
	{
		QKeyEvent e(QEvent::KeyPress, key, mods);
		// QWidget declares event() protected while QObject has it public, hence the cast. Calling
		// it directly returns the panel's own answer and keeps an unhandled key from travelling on
		// to the parent widget.
		return static_cast<QObject*>(panel)->event(&e);
	}
};
}

// The digits 5 and A combine to 5 * 16 + 10 = 0x5A. Both belong to one stack entry, so a single
// undo must bring back 0x00 and also reset the digit count.
TEST_F(OrderListPanelTest, TwoDigitsMakeOnePatternNumberAndOneUndoStep)
{
	keys({Qt::Key_5, Qt::Key_A});
	EXPECT_EQ(rig.pattern(0, 0), 0x5A);
	EXPECT_EQ(cursor(), (OrderPosition{0, 1})) << "the second digit moves one order down";
	EXPECT_EQ(rig.stack->index(), 1);
	ASSERT_TRUE(rig.undo());
	EXPECT_EQ(rig.pattern(0, 0), 0x00);
	EXPECT_EQ(panel->getDigitCount(), 0);
	ASSERT_TRUE(rig.redo());
	EXPECT_EQ(rig.pattern(0, 0), 0x5A);
}

TEST_F(OrderListPanelTest, ACursorMoveOrAnUndoEndsTheTwoDigitEntry)
{
	// The trip right and back ends the entry, so A counts as a first digit again. It replaces the
	// whole cell with 0x0A instead of completing 0x5A.
	keys({Qt::Key_5, Qt::Key_Right, Qt::Key_Left, Qt::Key_A});
	EXPECT_EQ(rig.pattern(0, 0), 0x0A);
	EXPECT_EQ(rig.stack->index(), 2) << "two first digits in one cell are two entries";

	keys({Qt::Key_Right, Qt::Key_3});
	ASSERT_TRUE(rig.undo());
	EXPECT_EQ(panel->getDigitCount(), 0) << "the undo of a first digit starts the entry over";
	// The cell is back at 0x10 after the undo, and 7 as a first digit replaces it with 0x07.
	keys({Qt::Key_7});
	EXPECT_EQ(rig.pattern(1, 0), 0x07);
}

TEST_F(OrderListPanelTest, ShiftedLettersEnterNothingButKeypadDigitsDo)
{
	// A false answer means the panel left the key unhandled: A is refused because of Shift, G
	// because it is no hexadecimal digit.
	EXPECT_FALSE(pressAnswer(Qt::Key_A, Qt::ShiftModifier));
	EXPECT_FALSE(pressAnswer(Qt::Key_G));
	EXPECT_EQ(rig.pattern(0, 0), 0);
	EXPECT_TRUE(pressAnswer(Qt::Key_1, Qt::KeypadModifier));
	EXPECT_TRUE(pressAnswer(Qt::Key_2, Qt::KeypadModifier));
	EXPECT_EQ(rig.pattern(0, 0), 0x12);
}

TEST_F(OrderListPanelTest, CursorKeysWrapOrdersAndStopOrWrapColumns)
{
	// A row gives the start, the warp setting, the key and the place it must lead to. Orders wrap
	// round at both ends, whereas columns wrap just with warp on. The page keys move four orders
	// here: from 4 of 6 orders, (4 + 4) % 6 = 2.
	struct Case
	{
		const char* name;
		OrderPosition from;
		bool warp;
		Qt::Key key;
		OrderPosition to;
	} cases[] = {
		{"down on the last order", {0, 5}, true, Qt::Key_Down, {0, 0}},
		{"up on order 0", {0, 0}, true, Qt::Key_Up, {0, 5}},
		{"page down near the end continues from the top", {0, 4}, true, Qt::Key_PageDown, {0, 2}},
		{"page up", {0, 5}, true, Qt::Key_PageUp, {0, 1}},
		{"home", {0, 3}, true, Qt::Key_Home, {0, 0}},
		{"end", {0, 1}, true, Qt::Key_End, {0, 5}},
		{"right on the last column without warp", {15, 0}, false, Qt::Key_Right, {15, 0}},
		{"right on the last column with warp", {15, 0}, true, Qt::Key_Right, {0, 0}},
		{"left on the first column with warp", {0, 0}, true, Qt::Key_Left, {15, 0}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		rig.config->setWarpCursor(c.warp);
		// The start is set through the pattern editor's slots, so no row depends on where the
		// previous one left the cursor.
		panel->onPatternEditorCurrentTrackChanged(c.from.track);
		panel->onPatternEditorCurrentOrderChanged(c.from.order);
		keys({c.key});
		EXPECT_EQ(cursor(), c.to);
	}
}

// Guards against a loop between the two editors: a move made in the panel is announced, but one
// that arrives through the pattern editor's slots must not be announced again.
TEST_F(OrderListPanelTest, CursorMovesAreSignalledToThePatternEditorButNotEchoed)
{
	QSignalSpy track(panel, &OrderListPanel::currentTrackChanged);
	QSignalSpy order(panel, &OrderListPanel::currentOrderChanged);
	QSignalSpy vbar(panel, &OrderListPanel::vScrollBarChangeRequested);
	keys({Qt::Key_Right, Qt::Key_Down});
	ASSERT_EQ(track.count(), 1);
	EXPECT_EQ(track.at(0).at(0).toInt(), 1);
	ASSERT_EQ(order.count(), 1);
	EXPECT_EQ(order.at(0).at(0).toInt(), 1);
	// The second argument is the scroll bar's maximum, the last order's index: 5 for six orders.
	EXPECT_EQ(vbar.at(0).at(1).toInt(), 5);

	panel->onPatternEditorCurrentOrderChanged(3);
	panel->onPatternEditorCurrentTrackChanged(4);
	EXPECT_EQ(cursor(), (OrderPosition{4, 3}));
	EXPECT_EQ(order.count(), 1) << "a move the pattern editor made is not sent back";
	EXPECT_EQ(track.count(), 1);
	EXPECT_EQ(vbar.count(), 2) << "the scroll bar still follows";
	EXPECT_EQ(rig.core->getCurrentOrderNumber(), 0) << "the order list never writes the facade's order";
}

TEST_F(OrderListPanelTest, OrderOperationsGiveTheExpectedListsAndUndoExactly)
{
	const auto original = rig.rows();
	struct Case
	{
		const char* name;
		std::function<void()> edit;
		// The lambdas take the rows by value, so they build the expected list from a copy and the
		// original stays usable for the later rows.
		std::function<std::vector<std::vector<int>>(std::vector<std::vector<int>>)> expect;
		int cursorOrderAfter;
	} cases[] = {
		{"remove order", [&] { panel->deleteOrder(); },
		 [](auto r) { r.erase(r.begin() + 2); return r; }, 2},
		{"duplicate order", [&] { panel->onDuplicatePressed(); },
		 [](auto r) { r.insert(r.begin() + 3, r[2]); return r; }, 2},
		{"move order up", [&] { panel->onMoveOrderPressed(true); },
		 [](auto r) { std::swap(r[1], r[2]); return r; }, 2},
		{"move order down", [&] { panel->onMoveOrderPressed(false); },
		 [](auto r) { std::swap(r[2], r[3]); return r; }, 2},
	};
	// Each edit starts with the cursor on order 2, must add exactly one stack entry and is undone
	// at the end, so the next row starts from the original list.
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		panel->onPatternEditorCurrentOrderChanged(2);
		const int entries = rig.stack->index();
		c.edit();
		EXPECT_EQ(rig.rows(), c.expect(original));
		EXPECT_EQ(cursor().order, c.cursorOrderAfter);
		EXPECT_EQ(rig.stack->index(), entries + 1);
		ASSERT_TRUE(rig.undo());
		EXPECT_EQ(rig.rows(), original);
	}
}

// New orders go below the cursor's order 1 and so become order 2. Each insertion is undone before
// the next step, because the later checks compare with the original six orders.
TEST_F(OrderListPanelTest, InsertAndCloneAddAnOrderOfFreshPatterns)
{
	panel->onPatternEditorCurrentOrderChanged(1);
	const auto original = rig.rows();
	panel->insertOrderBelow();
	ASSERT_EQ(rig.orderCount(), 7);
	for (int t = 0; t < 16; ++t) {
		SCOPED_TRACE(t);
		// The new pattern must differ from the six that the same track already uses. Track 0 uses
		// 0 to 5, for instance, so none of those may appear.
		for (int o = 0; o < 6; ++o) EXPECT_NE(rig.pattern(t, 2), original[static_cast<size_t>(o)][static_cast<size_t>(t)]);
	}
	ASSERT_TRUE(rig.undo());
	EXPECT_EQ(rig.rows(), original);

	panel->onCloneOrderPressed();
	ASSERT_EQ(rig.orderCount(), 7);
	for (int t = 0; t < 16; ++t) EXPECT_NE(rig.pattern(t, 2), rig.pattern(t, 1));
	ASSERT_TRUE(rig.undo());

	// Clone patterns of the cell under the cursor only.
	panel->onPatternEditorCurrentTrackChanged(3);
	panel->onClonePatternsPressed();
	EXPECT_NE(rig.pattern(3, 1), original[1][3]);
	auto rows = rig.rows();
	// Putting the one changed cell back and comparing the complete list shows that the clone
	// touched nothing else.
	rows[1][3] = original[1][3];
	EXPECT_EQ(rows, original) << "no other cell changed";
	ASSERT_TRUE(rig.undo());
	EXPECT_EQ(rig.rows(), original);
}

TEST_F(OrderListPanelTest, RemovingTheLastOrderUnderTheCursorPullsItBack)
{
	QSignalSpy edited(panel, &OrderListPanel::orderEdited);
	// End moves to order 5. Its removal leaves orders 0 to 4, so the cursor has to come back to 4,
	// and the facade's current order must agree with it.
	keys({Qt::Key_End});
	panel->deleteOrder();
	EXPECT_EQ(cursor().order, 4);
	EXPECT_EQ(rig.core->getCurrentOrderNumber(), 4);
	EXPECT_EQ(edited.count(), 1);

	// The only order is never removed.
	OrderListRig single(1);
	single.panel->deleteOrder();
	EXPECT_EQ(single.orderCount(), 1);
	EXPECT_EQ(single.stack->index(), 0);
}

TEST_F(OrderListPanelTest, AFullSongTakesNoFurtherOrder)
{
	// 256 orders is the limit. The three requests below must be ignored without leaving a stack
	// entry, which would otherwise undo something that never happened.
	OrderListRig full(256, false);
	full.panel->onPatternEditorCurrentOrderChanged(100);
	full.panel->insertOrderBelow();
	full.panel->onDuplicatePressed();
	full.panel->onCloneOrderPressed();
	EXPECT_EQ(full.orderCount(), 256);
	EXPECT_EQ(full.stack->index(), 0);

	OrderListRig::setClipboard("ORDER_COPY:1,1,3");
	full.panel->onSelectPressed(4);
	const auto& l = full.panel->layout();
	// Two pixels below the reference line is still the cursor's row, so the click lands in column
	// 0 of order 100. The events are built by hand because the fixture's helpers send to the panel
	// of the other rig.
	QPoint p(l.columnX(0, 0) + 5, l.hoverReferenceLine() + 2);
	QMouseEvent press(QEvent::MouseButtonPress, p, full.panel->mapToGlobal(p), Qt::RightButton, Qt::RightButton,
					  Qt::NoModifier);
	QApplication::sendEvent(full.panel, &press);
	QMouseEvent release(QEvent::MouseButtonRelease, p, full.panel->mapToGlobal(p), Qt::RightButton, Qt::NoButton,
						Qt::NoModifier);
	QApplication::sendEvent(full.panel, &release);
	// Just Remove and Clone Patterns stay on. Paste is off although the clipboard holds a valid
	// cell.
	EXPECT_EQ(full.menuEntries, (std::vector<std::string>{
									"&Insert Order:off", "&Remove Order:on", "&Duplicate Order:off",
									"&Clone Patterns:on", "Clone &Order:off", "Move Order &Up:off",
									"Move Order Do&wn:off", "Cop&y:off", "&Paste:off"}));
}

TEST_F(OrderListPanelTest, CopiedBlocksPasteElsewhereAndClipAtTheEnds)
{
	// A 2 x 2 block from a Shift move.
	panel->onPatternEditorCurrentTrackChanged(1);
	panel->onPatternEditorCurrentOrderChanged(1);
	holdShift();
	keys({Qt::Key_Right, Qt::Key_Down}, Qt::ShiftModifier);
	EXPECT_EQ(panel->getSelectionLeftAbove(), (OrderPosition{1, 1}));
	EXPECT_EQ(panel->getSelectionRightBelow(), (OrderPosition{2, 2}));
	panel->copySelectedCells();
	// The text holds the width, the height and then the cells, order by order. Order 1 gives 1 *
	// 16 + 1 = 17 and 2 * 16 + 1 = 33, order 2 gives 18 and 34.
	EXPECT_EQ(OrderListRig::clipboard(), "ORDER_COPY:2,2,17,33,18,34");

	panel->onPatternEditorCurrentTrackChanged(5);
	panel->onPatternEditorCurrentOrderChanged(3);
	panel->onPastePressed();
	EXPECT_EQ(rig.pattern(5, 3), 17);
	EXPECT_EQ(rig.pattern(6, 3), 33);
	EXPECT_EQ(rig.pattern(5, 4), 18);
	EXPECT_EQ(rig.pattern(6, 4), 34);
	// The four cells count as one stack entry, and copying added none.
	EXPECT_EQ(rig.stack->index(), 1);
	EXPECT_TRUE(rig.errors.empty());

	// Past the last order and the last track only the part inside is written.
	const auto before = rig.rows();
	panel->onPatternEditorCurrentTrackChanged(15);
	panel->onPatternEditorCurrentOrderChanged(5);
	panel->onPastePressed();
	auto expected = before;
	// From column 15 and order 5 just the block's upper left cell fits, so 17 is written and the
	// other three are dropped. The rows are indexed by order first, then by track.
	expected[5][15] = 17;
	EXPECT_EQ(rig.rows(), expected);
	ASSERT_TRUE(rig.undo());
	EXPECT_EQ(rig.rows(), before);
}

// Columns 1 and 2 show tracks 1 and 3. The copy spans the track numbers between them, so hidden
// track 2 is included and the width is 3: patterns 16, 32 and 48 of order 0.
TEST_F(OrderListPanelTest, ACopyAcrossAHiddenTrackTakesItToo)
{
	rig.editor->setVisibleTracks({0, 1, 3, 4});
	panel->onSelectPressed(0);
	panel->onPatternEditorCurrentTrackChanged(1);
	panel->onSelectPressed(4);
	holdShift();
	keys({Qt::Key_Right}, Qt::ShiftModifier);
	panel->copySelectedCells();
	EXPECT_EQ(OrderListRig::clipboard(), "ORDER_COPY:3,1,16,32,48");
}

// A paste is checked as a whole before anything is written. The refused texts include an empty
// cell, a width of 0, three cells where 2 x 2 needs four, and another kind of copy. In the last
// row the 3 would be valid, yet the -1 beside it stops both.
TEST_F(OrderListPanelTest, MalformedClipboardTextsChangeNothingAndSayWhy)
{
	const auto before = rig.rows();
	const QString noCells = "Failed to paste the orders. The clipboard holds no order cells.";
	const QString range = "Failed to paste the orders. The clipboard names pattern %1, but a track has only patterns 0 to 255.";
	const struct
	{
		const char* text;
		QString error;
	} cases[] = {
		{ "ORDER_COPY:2,1,3,,4", noCells },
		{ "ORDER_COPY:0,1,5", noCells },
		{ "ORDER_COPY:2,2,1,2,3", noCells },
		{ "hello", noCells },
		{ "PATTERN_COPY:0,1,1,48", noCells },
		{ "ORDER_COPY:1,1,256", range.arg(256) },
		{ "ORDER_COPY:2,1,3,-1", range.arg(-1) },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		// Cleared for each text, so the size check proves that this paste reported exactly one
		// error.
		rig.errors.clear();
		OrderListRig::setClipboard(c.text);
		panel->onPastePressed();
		ASSERT_EQ(rig.errors.size(), 1u);
		EXPECT_EQ(rig.errors[0], c.error);
		EXPECT_EQ(rig.rows(), before);
		EXPECT_EQ(rig.stack->index(), 0);
	}
}

// Type 1 selects the cursor's column first, the whole list when repeated, and then the column
// again. Type 2 selects the cursor's order across the sixteen tracks.
TEST_F(OrderListPanelTest, SelectAllAlternatesBetweenTheColumnAndTheWholeList)
{
	QSignalSpy selected(panel, &OrderListPanel::selected);
	panel->onPatternEditorCurrentTrackChanged(2);
	panel->onSelectPressed(1);
	EXPECT_EQ(panel->getSelectionLeftAbove(), (OrderPosition{2, 0}));
	EXPECT_EQ(panel->getSelectionRightBelow(), (OrderPosition{2, 5}));
	panel->onSelectPressed(1);
	EXPECT_EQ(panel->getSelectionLeftAbove(), (OrderPosition{0, 0}));
	EXPECT_EQ(panel->getSelectionRightBelow(), (OrderPosition{15, 5}));
	panel->onSelectPressed(1);
	EXPECT_EQ(panel->getSelectionLeftAbove(), (OrderPosition{2, 0}));
	panel->onSelectPressed(2);
	EXPECT_EQ(panel->getSelectionLeftAbove(), (OrderPosition{0, 0}));
	EXPECT_EQ(panel->getSelectionRightBelow(), (OrderPosition{15, 0}));
	panel->onSelectPressed(9);
	EXPECT_EQ(panel->getSelectionRightBelow(), (OrderPosition{15, 0})) << "an unknown type changes nothing";
	keys({Qt::Key_Down});
	EXPECT_EQ(panel->getSelectionLeftAbove(), (OrderPosition{-1, -1})) << "a move without Shift drops it";
	// Three presses of type 1, one of type 2 and the drop by the Down key make five signals. The
	// unknown type sends none.
	ASSERT_EQ(selected.count(), 5);
	EXPECT_FALSE(selected.last().at(0).toBool());
}

// With follow on, playback owns the order, so the vertical keys, the wheel and the row of a click
// must leave it alone. Column moves and digit entry keep working.
TEST_F(OrderListPanelTest, WhilePlayingWithFollowOnlyHorizontalMovesAndEditsWork)
{
	rig.core->startPlaySong();
	ASSERT_TRUE(rig.core->isPlaySong());
	for (Qt::Key k : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown}) {
		EXPECT_FALSE(pressAnswer(k)) << k;
	}
	// An angle of -240 is two wheel notches of 120. The same event is sent again after playback
	// stops and then moves the cursor from order 1 to 3.
	QWheelEvent wheel(QPointF(30, 100), panel->mapToGlobal(QPointF(30, 100)), QPoint(), QPoint(0, -240),
					  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
	QApplication::sendEvent(panel, &wheel);
	click(cellCentre(3, 2));
	EXPECT_EQ(cursor(), (OrderPosition{3, 0})) << "a click moves only the column";
	EXPECT_TRUE(pressAnswer(Qt::Key_Left));
	keys({Qt::Key_1, Qt::Key_2});
	EXPECT_EQ(rig.pattern(2, 0), 0x12);
	EXPECT_EQ(cursor(), (OrderPosition{2, 0})) << "no advance after the second digit";
	// This request changes the order even during playback, unlike the keys above.
	panel->onGoOrderRequested(true);
	EXPECT_EQ(cursor().order, 1);
	rig.core->stopPlaySong();

	QApplication::sendEvent(panel, &wheel);
	EXPECT_EQ(cursor().order, 3) << "towards the user moves down";
}

TEST_F(OrderListPanelTest, ClicksMoveTheCursorAndDragsSelectClampedToTheSong)
{
	click(cellCentre(2, 3));
	EXPECT_EQ(cursor(), (OrderPosition{2, 3}));
	const auto& l = panel->layout();
	// Clicks in the middle of the row number column, at the height of order 1. The y is worked out
	// after the previous click has put the cursor on order 3.
	click({l.rowNumberWidth() / 2, cellCentre(0, 1).y()});
	EXPECT_EQ(cursor(), (OrderPosition{2, 1})) << "a row number moves only the order";
	click({cellCentre(4, 0).x(), l.headerHeight() / 2});
	EXPECT_EQ(cursor(), (OrderPosition{4, 1})) << "a track name moves only the column";

	drag(cellCentre(1, 2), cellCentre(3, 3));
	EXPECT_EQ(panel->getSelectionLeftAbove(), (OrderPosition{1, 2}));
	EXPECT_EQ(panel->getSelectionRightBelow(), (OrderPosition{3, 3}));

	// Over the header (which also scrolls one order up) or past the last order the drag stays
	// on orders of the song.
	panel->onPatternEditorCurrentOrderChanged(4);
	drag(cellCentre(1, 4), {cellCentre(2, 0).x(), panel->height() - 2});
	EXPECT_EQ(panel->getSelectionRightBelow().order, 5);
	panel->copySelectedCells();
	// The drag ran from column 1 to column 2, so the copied block is two tracks wide.
	EXPECT_TRUE(OrderListRig::clipboard().startsWith("ORDER_COPY:2,"));
	panel->onPatternEditorCurrentOrderChanged(0);
	drag(cellCentre(1, 1), {cellCentre(2, 0).x(), 3});
	EXPECT_EQ(panel->getSelectionLeftAbove(), (OrderPosition{1, 0}));
}

TEST_F(OrderListPanelTest, TheContextMenuFollowsThePlaceItWasOpenedOn)
{
	OrderListRig::setClipboard("ORDER_COPY:1,1,7");
	// A click on the header stands for a track without an order. What needs a cell is therefore
	// off, even Paste with a valid text on the clipboard.
	click({cellCentre(1, 0).x(), panel->layout().headerHeight() / 2}, Qt::RightButton);
	EXPECT_EQ(rig.menuEntries, (std::vector<std::string>{
								   "&Insert Order:on", "&Remove Order:off", "&Duplicate Order:on",
								   "&Clone Patterns:off", "Clone &Order:on", "Move Order &Up:off",
								   "Move Order Do&wn:off", "Cop&y:off", "&Paste:off"}));

	// Paste from the menu goes to the place clicked, not to the cursor.
	rig.onMenu = [](QMenu& menu) {
		for (QAction* a : menu.actions()) {
			if (a->text() == "&Paste") a->trigger();
		}
	};
	click(cellCentre(3, 2), Qt::RightButton);
	EXPECT_EQ(rig.pattern(3, 2), 7);
	EXPECT_EQ(cursor(), (OrderPosition{0, 0}));
	EXPECT_EQ(rig.menuEntries.back(), "&Paste:on");
}

// The cursor's track is a column index into the visible tracks. Column 10 no longer exists when
// four remain, so the cursor goes to the last one, 3, and the horizontal scroll bar is told once.
TEST_F(OrderListPanelTest, FewerVisibleTracksPullTheCursorInAndAHiddenTrackIsNoJumpTarget)
{
	QSignalSpy hbar(panel, &OrderListPanel::hScrollBarChangeRequested);
	panel->onPatternEditorCurrentTrackChanged(10);
	hbar.clear();
	panel->setVisibleTracks({0, 1, 2, 3});
	EXPECT_EQ(cursor().track, 3);
	ASSERT_EQ(hbar.count(), 1);
	EXPECT_EQ(hbar.at(0).at(0).toInt(), 3);

	rig.core->setCurrentTrack(9);
	panel->updatePositionByOrderUpdate(false, true, true);
	EXPECT_EQ(cursor().track, 3) << "track 9 is hidden";
	rig.core->setCurrentTrack(1);
	panel->updatePositionByOrderUpdate(false, true, true);
	EXPECT_EQ(cursor().track, 1);
}

// Track 0 is hidden, so the load chooses column 0, which shows track 2, and also makes 2 the
// facade's current track. The order set beforehand is kept.
TEST_F(OrderListPanelTest, LoadingASongWhoseFirstTrackIsHiddenStartsOnTheFirstVisibleOne)
{
	rig.core->setCurrentTrack(0);
	rig.editor->setVisibleTracks({2, 5, 7});
	rig.core->setCurrentOrderNumber(3);
	rig.editor->onSongLoaded();
	EXPECT_EQ(cursor(), (OrderPosition{0, 3}));
	EXPECT_EQ(rig.core->getCurrentTrackAttribute().number, 2);
}

TEST_F(OrderListPanelTest, WithoutFollowOnlyThePlayingHighlightMoves)
{
	rig.config->setFollowMode(false);
	rig.core->setFollowPlay(false);
	rig.core->startPlaySong();
	rig.core->setCurrentOrderNumber(4);
	// The facade has moved to order 4, yet the cursor must stay where the user left it, because
	// follow is off in the configuration as well as in the facade.
	panel->updatePositionByOrderUpdate(true, false, false);
	EXPECT_EQ(cursor().order, 0);
	rig.core->stopPlaySong();

	rig.config->setFollowMode(true);
	QSignalSpy vbar(panel, &OrderListPanel::vScrollBarChangeRequested);
	panel->updatePositionByOrderUpdate(false, true, false);
	EXPECT_EQ(cursor().order, 4) << "a jump takes the facade's order";
	EXPECT_EQ(vbar.count(), 1);
}

TEST_F(OrderListPanelTest, APaintThatFailsToReadTheSongIsCaughtAndLeavesThePanelUsable)
{
	rig.editor->show();
	panel->setVisibleTracks({0, 40});	// no track 40 in the song: every row read fails
	panel->repaint();
	panel->waitPaintFinish();			// returns: the paint counter was released
	// With valid tracks the next paint has to draw again, which shows that the failed one left no
	// lasting state behind.
	panel->setVisibleTracks({0, 1});
	const QImage shot = panel->grab().toImage();
	EXPECT_FALSE(shot.isNull());
	EXPECT_EQ(cursor().order, 0);
}

TEST_F(OrderListPanelTest, TheQuickRedrawShowsTheSameRowsAsAFullOne)
{
	rig.editor->show();
	OrderListRig big(40);
	big.editor->show();
	big.core->startPlaySong();
	// Covers steps of one and two orders, a jump of 34 and the arrival on the last order.
	for (int o : {1, 3, 4, 38, 39}) {
		SCOPED_TRACE(o);
		big.core->setCurrentOrderNumber(o);
		big.panel->updatePositionByOrderUpdate(false, false, false);
		// The image must be taken before redrawAll, which would overwrite whatever the quick path
		// drew and make the comparison meaningless.
		const QImage quick = big.panel->grab().toImage();
		big.panel->redrawAll();
		EXPECT_EQ(quick, big.panel->grab().toImage());
	}
	big.core->stopPlaySong();
}

// A hover position uses -2 for the header or the row number column, and an order of -1 where the
// song has no row.
TEST_F(OrderListPanelTest, HoverFindsColumnsRowsAndNothingBelowTheSong)
{
	auto hover = [&](QPoint p) {
		QHoverEvent e(QEvent::HoverMove, p, panel->mapToGlobal(p), QPointF(-1, -1));
		QApplication::sendEvent(panel, &e);
		return panel->getHoverPosition();
	};
	const auto& l = panel->layout();
	EXPECT_EQ(hover({cellCentre(2, 0).x(), l.headerHeight() / 2}), (OrderPosition{2, -2})) << "a track name";
	EXPECT_EQ(hover({l.rowNumberWidth() / 2, cellCentre(0, 3).y()}), (OrderPosition{-2, 3})) << "a row number";
	EXPECT_EQ(hover(cellCentre(4, 2)), (OrderPosition{4, 2}));
	panel->onPatternEditorCurrentOrderChanged(5);
	// The cursor is on order 5, so order 7 would lie two rows below it, past the end of the song.
	EXPECT_EQ(hover(cellCentre(1, 7)).order, -1) << "below the last order";
}

TEST_F(OrderListPanelTest, TheInsertAndMenuKeysWorkWhileThePanelHasTheFocus)
{
	QApplication::setActiveWindow(rig.editor.get());
	panel->setFocus();
	if (!panel->hasFocus()) GTEST_SKIP() << "the platform gives no keyboard focus";
	// QTest::keyClick goes through Qt's shortcut handling, which a raw key event sent to the
	// widget skips.
	QTest::keyClick(panel, Qt::Key_Insert);
	EXPECT_EQ(rig.orderCount(), 7);
	QTest::keyClick(panel, Qt::Key_B, Qt::AltModifier);
	EXPECT_EQ(rig.orderCount(), 8);
	QTest::keyClick(panel, Qt::Key_Menu);
	ASSERT_EQ(rig.menuEntries.size(), 9u);
	EXPECT_EQ(rig.menuEntries[1], "&Remove Order:on") << "opened for the cursor's cell";
}

TEST_F(OrderListPanelTest, ALoadAfterTheSongTypeChangedDoesNotTripOnTheOldTrack)
{
	rig.core->setCurrentTrack(18);	// a track of an FM3ch-expanded song only
	// Track 18 does not exist in a song of sixteen tracks, so the load must fall back to track 0
	// instead of looking it up. The position update further down meets the same stale number and
	// has to keep the cursor where it is.
	rig.editor->onSongLoaded();
	EXPECT_EQ(rig.core->getCurrentTrackAttribute().number, 0);
	rig.core->setCurrentTrack(18);
	panel->updatePositionByOrderUpdate(false, true, true);
	EXPECT_EQ(cursor().track, 0);
}

TEST_F(OrderListPanelTest, APartialRefreshShowsThatPartOfTheList)
{
	const QImage whole = panel->grab().toImage();
	const QRect corner(0, 0, panel->width() / 2, panel->height() / 3);
	const QImage part = panel->grab(corner).toImage();
	// Grabbing a part makes the panel paint just that region, which must match the same cut from
	// the whole picture.
	EXPECT_EQ(part, whole.copy(corner));
}

TEST_F(OrderListPanelTest, AnFm3chExpandedSongShowsItsNineteenTracks)
{
	rig.core->addSong(SongType::FM3chExpanded, "expanded");
	rig.core->setCurrentSongNumber(1);
	rig.editor->onSongLoaded();
	EXPECT_EQ(panel->getVisibleTracks().size(), 19u) << "FM 3 became its four operator tracks";
	// This is the index of the last column, one less than the nineteen visible tracks.
	EXPECT_EQ(panel->getFullColumnSize(), 18);
	keys({Qt::Key_End});
	for (int i = 0; i < 18; ++i) keys({Qt::Key_Right});
	EXPECT_EQ(cursor().track, 18);
	keys({Qt::Key_4, Qt::Key_2});
	EXPECT_EQ(rig.core->getOrderData(1, 0).at(18).pattern, 0x42);
	EXPECT_FALSE(panel->grab().toImage().isNull());

	rig.core->setCurrentSongNumber(0);
	rig.editor->onSongLoaded();
	EXPECT_EQ(panel->getVisibleTracks().size(), 16u);
}

// The start is column 0, order 3. Two moves at the right edge give column 2, one at the bottom
// gives order 4 and two at the top give order 2. Repeating a move at the same pixel scrolls again.
TEST_F(OrderListPanelTest, DraggingPastAnEdgeScrollsOneColumnOrOrderPerMove)
{
	const auto& l = panel->layout();
	panel->onPatternEditorCurrentOrderChanged(3);
	const QPoint start = cellCentre(1, 3);
	send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
	const QPoint right(panel->width() - 2, start.y());
	send(QEvent::MouseMove, right, Qt::NoButton, Qt::LeftButton);
	send(QEvent::MouseMove, right, Qt::NoButton, Qt::LeftButton);
	EXPECT_EQ(cursor().track, 2);
	const QPoint bottom(start.x(), panel->height() - 2);
	send(QEvent::MouseMove, bottom, Qt::NoButton, Qt::LeftButton);
	EXPECT_EQ(cursor().order, 4);
	const QPoint top(start.x(), l.headerHeight() + 2);
	send(QEvent::MouseMove, top, Qt::NoButton, Qt::LeftButton);
	send(QEvent::MouseMove, top, Qt::NoButton, Qt::LeftButton);
	EXPECT_EQ(cursor().order, 2);
	send(QEvent::MouseButtonRelease, top, Qt::LeftButton, Qt::NoButton);
	EXPECT_GE(panel->getSelectionLeftAbove().order, 0) << "the selection stays inside the song";
}
