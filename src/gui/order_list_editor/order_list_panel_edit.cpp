// Order list editing: digit entry, the order operations, the select commands, the clipboard
// and the context menu. Every edit is one facade call followed by one GUI undo entry.
#include "gui/order_list_editor/order_list_panel.h"

#include <algorithm>
#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QUndoStack>
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/order_list_editor/order_clipboard.h"
#include "gui/order_list_editor/order_list_common_qt_command.h"
#include "gui/order_list_editor/order_list_menu_rules.h"
#include "gui/order_list_editor/order_paste_check.h"

// The facade call has to come right before this, as the decision rests on the effect of the last
// edit. One GUI entry for each facade entry keeps undo and redo of both in step.
template <typename QtCommand, typename... Args>
void OrderListPanel::pushCommand(Args&&... args)
{
	// An edit the facade refused has no entry there, so it gets none here either.
	if (!core_ || core_->getLastEditEffect() != HistoryEffect::Added) return;
	// The stack runs redo() during push and owns the command afterwards. If the stack is gone, no
	// command is created.
	if (auto stack = comStack_.lock()) stack->push(new QtCommand(this, std::forward<Args>(args)...));
}

void OrderListPanel::reportFailure(const QString& why)
{
	const QString title = QCoreApplication::translate("QMessageBox", "Error");
	const QString text = why.isEmpty() ? QCoreApplication::translate("QMessageBox", "Failed to execute the command.")
									   : tr("Failed to paste the orders. %1").arg(why);
	// The message box blocks until it is closed, so a reporter that was set takes its place.
	if (errorReporter_) errorReporter_(title, text);
	else QMessageBox::critical(this, title, text, QMessageBox::Ok);
}

/********** Digit entry **********/
bool OrderListPanel::enterOrder(int key)
{
	// Relies on Qt numbering the digit keys and the letter keys in sequence: Key_7 gives 7 and
	// Key_C gives 12. For any other key, false tells event() that it was not used.
	int digit;
	if (Qt::Key_0 <= key && key <= Qt::Key_9) digit = key - Qt::Key_0;
	else if (Qt::Key_A <= key && key <= Qt::Key_F) digit = key - Qt::Key_A + 10;
	else return false;
	setCellOrderNum(digit);
	return true;
}

void OrderListPanel::setCellOrderNum(int digit)
{
	// entryCnt_ is 0 before the first digit of a cell and 1 before the second; the facade is told
	// which of the two this is.
	const bool second = entryCnt_ == 1;
	core_->setOrderPatternDigit(curSongNum_, trackAt(curPos_.track), curPos_.order, digit, second);
	const HistoryEffect effect = core_->getLastEditEffect();
	// Without an effect the count stays as it is, so the next key is tried as the same digit.
	if (effect == HistoryEffect::None) return;
	if (auto stack = comStack_.lock()) {
		// The link gets the effect along with the stack, and the new command learns whether it was
		// merged. The command takes curPos_, so this has to happen before the cursor moves on
		// below.
		digitLink_.push(*stack, effect,
						[this](bool merged) { return new SetPatternToOrderQtCommand(this, curPos_, merged); });
	}
	// Counts 0, 1, 0: the first digit leaves the cursor in place, the second completes the cell
	// and moves down one order. During followed playback the cursor stays, because playback
	// decides the order.
	entryCnt_ = (entryCnt_ + 1) % 2;
	if (!entryCnt_ && !isPlayingWithFollow()) moveCursorToDown(1);
}

void OrderListPanel::resetEntryCount()
{
	entryCnt_ = 0;
}

/********** Order operations **********/
void OrderListPanel::insertOrderBelow()
{
	// The shortcuts reach this without the menu and its disabled entries, so the limit is tested
	// here too.
	if (!core_ || !core_->canAddNewOrder(curSongNum_)) return;
	core_->insertOrderBelow(curSongNum_, curPos_.order);
	pushCommand<InsertOrderBelowQtCommand>();
}

void OrderListPanel::deleteOrder()
{
	// A song keeps at least one order, so the last one can't be deleted.
	if (!core_ || orderCount() <= 1) return;
	core_->deleteOrder(curSongNum_, curPos_.order);
	pushCommand<DeleteOrderQtCommand>();
}

void OrderListPanel::onDuplicatePressed()
{
	if (!core_ || !core_->canAddNewOrder(curSongNum_)) return;
	core_->duplicateOrder(curSongNum_, curPos_.order);
	pushCommand<DuplicateOrderQtCommand>();
}

void OrderListPanel::onMoveOrderPressed(bool isUp)
{
	if (!core_) return;
	// The first order can't go up and the last can't go down: with four orders, moving down stops
	// at order 3.
	if (isUp ? curPos_.order <= 0 : curPos_.order >= orderCount() - 1) return;
	core_->MoveOrder(curSongNum_, curPos_.order, isUp);
	pushCommand<MoveOrderQtCommand>();
}

void OrderListPanel::onClonePatternsPressed()
{
	clonePatterns(curPos_);
}

void OrderListPanel::clonePatterns(const OrderPosition& pos)
{
	if (!core_) return;
	int beginOrder, endOrder, beginTrack, endTrack;
	// A selection takes precedence and pos is then ignored; pos only counts when nothing is
	// selected.
	if (selLeftAbovePos_.order != -1) {
		// Only orders of the song are touched, whatever the selection's corners say.
		const int last = orderCount() - 1;
		beginOrder = std::max(0, selLeftAbovePos_.order);
		endOrder = std::min(last, selRightBelowPos_.order);
		// A selection wholly past the end leaves nothing to do: orders 5 to 7 in a song of four
		// give begin 5 and end 3.
		if (beginOrder > endOrder || selLeftAbovePos_.track < 0) return;
		// The selection holds columns while the facade wants track numbers. The visible list need
		// not be ascending, so the ends are swapped if they come out reversed.
		beginTrack = trackAt(selLeftAbovePos_.track);
		endTrack = trackAt(selRightBelowPos_.track);
		if (beginTrack > endTrack) std::swap(beginTrack, endTrack);
	}
	else {
		// trackAt throws for a negative column, so a place outside the cells has to be turned away
		// first.
		if (pos.track < 0 || pos.order < 0) return;
		beginOrder = endOrder = pos.order;
		beginTrack = endTrack = trackAt(pos.track);
	}
	core_->clonePatterns(curSongNum_, beginOrder, beginTrack, endOrder, endTrack);
	pushCommand<ClonePatternsQtCommand>();
}

void OrderListPanel::onCloneOrderPressed()
{
	if (!core_ || !core_->canAddNewOrder(curSongNum_)) return;
	core_->cloneOrder(curSongNum_, curPos_.order);
	pushCommand<CloneOrderQtCommand>();
}

/********** Selection commands **********/
void OrderListPanel::onSelectPressed(int type)
{
	// The ranges cover the visible columns and the orders of the song, whether or not they are
	// scrolled into view.
	const int lastTrack = static_cast<int>(visTracks_.size()) - 1;
	const int lastOrder = orderCount() - 1;
	switch (type) {
	case 0:
		// Both corners are cleared together, and the state goes back to -1 so that the next
		// select-all begins with the column again.
		selLeftAbovePos_ = selRightBelowPos_ = {-1, -1};
		selectAllState_ = -1;
		emit selected(false);
		backChanged_ = true;
		repaint();
		break;
	case 1:
		// Repeated calls alternate: the first selects the cursor's column, the second the whole
		// grid, the third the column again. setSelectedRectangle leaves the state alone, so the
		// other cases reset it themselves.
		if (selectAllState_ == 0) {
			selectAllState_ = 1;
			setSelectedRectangle({0, 0}, {lastTrack, lastOrder});
		}
		else {
			selectAllState_ = 0;
			setSelectedRectangle({curPos_.track, 0}, {curPos_.track, lastOrder});
		}
		break;
	case 2:
	case 5:
		selectAllState_ = -1;
		setSelectedRectangle({0, curPos_.order}, {lastTrack, curPos_.order});
		break;
	case 3:
		selectAllState_ = -1;
		setSelectedRectangle({curPos_.track, 0}, {curPos_.track, lastOrder});
		break;
	case 4:
		selectAllState_ = -1;
		setSelectedRectangle(curPos_, curPos_);
		break;
	default:
		break;
	}
}

/********** Clipboard **********/
void OrderListPanel::copySelectedCells()
{
	if (!core_ || selLeftAbovePos_.order == -1 || selLeftAbovePos_.track < 0) return;
	// The corners may be older than the last edit, so the range is cut to the orders that exist
	// now.
	const int beginOrder = std::max(0, selLeftAbovePos_.order);
	const int endOrder = std::min(orderCount() - 1, selRightBelowPos_.order);
	if (beginOrder > endOrder) return;
	int beginTrack = trackAt(selLeftAbovePos_.track);
	int endTrack = trackAt(selRightBelowPos_.track);
	if (beginTrack > endTrack) std::swap(beginTrack, endTrack);

	// The block spans track numbers, not columns. With tracks 0, 3 and 5 visible and all selected,
	// it is 6 wide and also holds the hidden tracks in between.
	const size_t width = static_cast<size_t>(endTrack - beginTrack + 1);
	Vector2d<int> block(static_cast<size_t>(endOrder - beginOrder + 1), width);
	for (int o = beginOrder; o <= endOrder; ++o) {
		// Each order is read once, and its entries are indexed by track number; at() throws if the
		// order has fewer tracks.
		const std::vector<OrderInfo> infos = core_->getOrderData(curSongNum_, o);
		for (size_t c = 0; c < width; ++c) {
			block[static_cast<size_t>(o - beginOrder)][c] = infos.at(static_cast<size_t>(beginTrack) + c).pattern;
		}
	}
	QGuiApplication::clipboard()->setText(QString::fromStdString(order_clipboard::encode(block)));
}

void OrderListPanel::onPastePressed()
{
	pasteCopiedCells(curPos_);
}

void OrderListPanel::pasteCopiedCells(const OrderPosition& pos)
{
	if (!core_) return;
	// The clipboard may hold text from any program, so the decoded block is used only after
	// refusal has returned no reason against it.
	const auto block = order_clipboard::decode(QGuiApplication::clipboard()->text().toStdString());
	if (const QString why = order_paste_check::refusal(block); !why.isEmpty()) {
		reportFailure(why);
		return;
	}
	// The tests for negative values stand first, because trackAt would throw on them. A false
	// result from the facade gets the general message and no undo entry.
	if (pos.track < 0 || pos.order < 0
		|| !core_->pasteOrderCells(curSongNum_, trackAt(pos.track), pos.order, *block)) {
		reportFailure();
		return;
	}
	pushCommand<PasteCopiedDataToOrderQtCommand>();
}

/********** Context menu **********/
void OrderListPanel::showContextMenu(const OrderPosition& pos, const QPoint& point)
{
	if (!core_) return;
	// The menu lives on the stack and owns the actions added to it, so they all go when this
	// method returns.
	QMenu menu;
	const auto shortcuts = config_->getShortcuts();
	// An action without a configured shortcut gets an empty key sequence, and its entry then shows
	// no key.
	const auto keyOf = [&](Configuration::ShortcutAction a) {
		const auto it = shortcuts.find(a);
		return it == shortcuts.end() ? QKeySequence()
									 : QKeySequence(QString::fromStdString(it->second), QKeySequence::PortableText);
	};

	QAction* insert = menu.addAction(QIcon(":/icon/insert_order"), tr("&Insert Order"));
	connect(insert, &QAction::triggered, this, &OrderListPanel::insertOrderBelow);
	QAction* remove = menu.addAction(QIcon(":/icon/remove_order"), tr("&Remove Order"));
	connect(remove, &QAction::triggered, this, &OrderListPanel::deleteOrder);
	QAction* duplicate = menu.addAction(QIcon(":/icon/duplicate_order"), tr("&Duplicate Order"));
	duplicate->setShortcut(keyOf(Configuration::ShortcutAction::DuplicateOrder));
	duplicate->setShortcutVisibleInContextMenu(true);
	connect(duplicate, &QAction::triggered, this, &OrderListPanel::onDuplicatePressed);
	QAction* clonePtn = menu.addAction(tr("&Clone Patterns"));
	clonePtn->setShortcut(keyOf(Configuration::ShortcutAction::ClonePatterns));
	clonePtn->setShortcutVisibleInContextMenu(true);
	// pos is captured by value, although it may refer to a member such as mousePressPos_ that can
	// change while the menu is open. Clone Patterns and Paste work from this place, while the
	// slots of the other entries use the cursor or the selection.
	connect(clonePtn, &QAction::triggered, this, [this, pos] { clonePatterns(pos); });
	QAction* cloneOrd = menu.addAction(tr("Clone &Order"));
	cloneOrd->setShortcut(keyOf(Configuration::ShortcutAction::CloneOrder));
	cloneOrd->setShortcutVisibleInContextMenu(false);
	connect(cloneOrd, &QAction::triggered, this, &OrderListPanel::onCloneOrderPressed);
	menu.addSeparator();
	QAction* moveUp = menu.addAction(QIcon(":/icon/order_up"), tr("Move Order &Up"));
	connect(moveUp, &QAction::triggered, this, [this] { onMoveOrderPressed(true); });
	QAction* moveDown = menu.addAction(QIcon(":/icon/order_down"), tr("Move Order Do&wn"));
	connect(moveDown, &QAction::triggered, this, [this] { onMoveOrderPressed(false); });
	menu.addSeparator();
	QAction* copy = menu.addAction(QIcon(":/icon/copy"), tr("Cop&y"));
	copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
	copy->setShortcutVisibleInContextMenu(true);
	connect(copy, &QAction::triggered, this, &OrderListPanel::copySelectedCells);
	QAction* paste = menu.addAction(QIcon(":/icon/paste"), tr("&Paste"));
	paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
	paste->setShortcutVisibleInContextMenu(true);
	connect(paste, &QAction::triggered, this, [this, pos] { pasteCopiedCells(pos); });

	OrderListMenuInput in{};
	in.pos = pos;
	in.orderCount = orderCount();
	in.canAddOrder = core_->canAddNewOrder(curSongNum_);
	// Looking at the prefix is enough to enable the entry; the full check of the text is left to
	// the paste itself.
	in.clipboardHoldsOrders = QGuiApplication::clipboard()->text().startsWith("ORDER_COPY");
	in.selectionLeftAbove = selLeftAbovePos_;
	in.selectionRightBelow = selRightBelowPos_;
	const OrderListMenuState st = orderListMenuState(in);
	insert->setEnabled(st.insert);
	remove->setEnabled(st.remove);
	duplicate->setEnabled(st.duplicate);
	clonePtn->setEnabled(st.clonePatterns);
	cloneOrd->setEnabled(st.cloneOrder);
	moveUp->setEnabled(st.moveUp);
	moveDown->setEnabled(st.moveDown);
	copy->setEnabled(st.copy);
	paste->setEnabled(st.paste);

	// point is in widget coordinates, but a popup is placed on the screen.
	const QPoint global = mapToGlobal(point);
	// The menu is destroyed on return, so a runner has to be done with it by then, just as exec
	// blocks until the menu closes.
	if (menuRunner_) menuRunner_(menu, global);
	else menu.exec(global);
}
