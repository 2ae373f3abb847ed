// Pointer input, selection and the track headers of the pattern grid.
#include <algorithm>
#include <cmath>
#include <QAction>
#include <QHoverEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/common/gui_utils.h"
#include "gui/pattern_editor/pattern_editor_panel.h"

bool PatternEditorPanel::mouseHoverd(QHoverEvent* event)
{
	hoverAt(event->position().toPoint());
	return true;
}

// Finds the cell under a widget point and stores it in hovPos_, which the press, move and release
// handlers then read. An order of -2 stands for the header. It repaints only if the cell has
// changed.
void PatternEditorPanel::hoverAt(const QPoint& p)
{
	const PatternPosition old = hovPos_;
	PatternPosition pos = NO_PATTERN_POSITION;

	if (p.y() <= metrics_.headerHeight) {
		pos.order = pos.step = -2;
	}
	else if (core_) {
		// Distance from the cursor row in rows, negative above it. It is divided as a double to
		// keep the sign: with rows 20 pixels high, 10 pixels above gives -0.5 and 10 below gives
		// 0.5, where whole numbers would give 0 for both. The max avoids a division by zero.
		const double l = static_cast<double>(p.y() - rowGeom_.cursorRowTopInWidget) / std::max(1, metrics_.rowHeight);
		const auto row = pattern_cursor::rowAt(songShape(), curPos_.order, curPos_.step, l);
		pos.order = row.order;
		pos.step = row.step;
	}
	trackLayout_.hitColumn(metrics_, leftTrackVisIdx_, p.x(), pos.track, pos.column);

	// The header may elide a long track name; the tooltip gives it whole.
	QString tip;
	// Over the header the track may still be outside the visible ones, so it is checked before the
	// lookup.
	if (pos.order == -2 && pos.track >= 0 && pos.track < trackLayout_.trackCount()) {
		const TrackAttribute& attrib = trackAttribs_.at(static_cast<size_t>(trackNumber(pos.track)));
		tip = gui_utils::getTrackName(songType_, attrib.source, attrib.channelInSource);
	}
	if (tip != toolTip()) setToolTip(tip);

	hovPos_ = pos;
	if (hovPos_ != old) {
		if (old.order == -2 || hovPos_.order == -2) {
			// A hovered track header lights its whole track.
			headerChanged_ = backChanged_ = true;
		}
		else {
			// Between two cells only the row left and the row entered need a new background.
			// Negative orders are no rows and are skipped.
			if (old.order >= 0) backRows_.push_back(old);
			if (hovPos_.order >= 0) backRows_.push_back(hovPos_);
		}
		repaintChanged();
	}
}

// Remembers where the press began, so that the release can tell a click from a drag.
void PatternEditorPanel::mousePressEvent(QMouseEvent* event)
{
	setFocus(Qt::MouseFocusReason);
	// Rows scroll under a pointer at rest (typing, the wheel): the cell under it is taken anew.
	hoverAt(event->position().toPoint());
	mousePressPos_ = hovPos_;
	// Kept apart from mousePressPos_, which the release clears before a double click arrives.
	doubleClickPos_ = hovPos_;
	// Reset for every button, so that the marks of an earlier press cannot linger.
	isPressedPlus_ = isPressedMinus_ = false;
	mouseReleasePos_.clear();
	// Other buttons stop here and leave the selection in place, so it is still there when a right
	// click opens the menu.
	if (event->button() != Qt::LeftButton) return;

	if (mousePressPos_.order == -2 && mousePressPos_.track >= 0) {
		const int x = static_cast<int>(event->position().x());
		const int left = trackLayout_.trackLeft(metrics_, leftTrackVisIdx_, mousePressPos_.track);
		// The x is taken relative to the track's left edge. A positive result is the plus button,
		// a negative one the minus button, and 0 is neither.
		const int button = metrics_.effectButtonAt(x - left, static_cast<int>(event->position().y()));
		isPressedPlus_ = button > 0;
		isPressedMinus_ = button < 0;
	}

	selectAllState_ = -1;
	selection_.clear();
	emit selected(false);
}

void PatternEditorPanel::mouseMoveEvent(QMouseEvent* event)
{
	// A drag selects only if it began on a pattern cell; one begun on the header or the row
	// numbers does nothing.
	if (!ready() || !(event->buttons() & Qt::LeftButton) || mousePressPos_.track < 0 || mousePressPos_.order < 0) return;
	hoverAt(event->position().toPoint());
	if (hovPos_.track >= 0 && hovPos_.order >= 0) setSelectedRectangle(mousePressPos_, hovPos_);

	const int x = static_cast<int>(event->position().x());
	const int y = static_cast<int>(event->position().y());
	const bool byColumn = config_->getMoveCursorByHScroll();
	// Dragging near the left or right border scrolls on by one track. With the cursor bound to
	// horizontal scrolling, the cursor moves by that track's column count; otherwise only the view
	// moves.
	if (x < metrics_.rowNumberWidth && leftTrackVisIdx_ > 0) {
		if (byColumn) moveCursorToRight(-trackLayout_.columnCount(leftTrackVisIdx_ - 1));
		else moveViewToRight(-1);
	}
	else if (x > width() - metrics_.rowNumberWidth && hovPos_.track != -1) {
		if (byColumn) moveCursorToRight(trackLayout_.columnCount(leftTrackVisIdx_));
		else moveViewToRight(1);
	}

	if (!isFollowing()) {
		// Within one row height of the top or bottom of the grid, each move event shifts the
		// cursor by one row. This is left out while following.
		if (y < rowGeom_.rowsAreaTop + metrics_.rowHeight) moveCursorToDown(-1);
		else if (y > height() - metrics_.rowHeight) moveCursorToDown(1);
	}
}

void PatternEditorPanel::mouseReleaseEvent(QMouseEvent* event)
{
	hoverAt(event->position().toPoint());
	mouseReleasePos_ = hovPos_;
	if (!ready()) return;
	switch (event->button()) {
	case Qt::LeftButton:
		// Equal cells mean a click. After a drag to another cell they differ, and the selection
		// made on the way stays.
		if (mouseReleasePos_ == mousePressPos_) {
			const PatternPosition& p = mousePressPos_;
			if (p.order == -2 && p.track >= 0) {
				if (isPressedPlus_) onExpandEffectColumnPressed(p.track);
				else if (isPressedMinus_) onShrinkEffectColumnPressed(p.track);
				else {
					// A click on the header beside the buttons toggles the track and brings the
					// cursor to its note column.
					toggleTrack(p.track);
					moveCursorToRight(calculateColumnDistance(curPos_.track, curPos_.column, p.track, 0));
				}
			}
			else if (p.track == -2 && p.step >= 0) {
				if (!isFollowing()) moveCursorToPosition(p.order, p.step);
			}
			else if (p.track >= 0 && p.column >= 0 && p.step >= 0) {
				moveCursorToRight(calculateColumnDistance(curPos_.track, curPos_.column, p.track, p.column));
				if (!isFollowing()) moveCursorToPosition(p.order, p.step);
			}
		}
		break;
	case Qt::RightButton:
		// The header menu takes a screen position, the pattern menu one relative to the widget.
		if (mousePressPos_.order == -2) showTrackHeaderMenu(event->globalPosition().toPoint());
		else showPatternContextMenu(mousePressPos_, event->position().toPoint());
		break;
	case Qt::BackButton:
	case Qt::ForwardButton:
		if (!isFollowing()) {
			const int orders = static_cast<int>(core_->getOrderSize(curSongNum_));
			// Orders wrap at both ends. With 4 orders, back from 0 gives (0 + 3) % 4 = 3 and
			// forward from 3 gives 0. Adding orders keeps the left side of % from going negative.
			const int order = event->button() == Qt::BackButton ? (curPos_.order + orders - 1) % orders
																: (curPos_.order + 1) % orders;
			// The target pattern may be shorter: from step 63 into one of 32 steps the cursor
			// lands on 31.
			moveCursorToPosition(order, std::min(curPos_.step, patternSize(order) - 1));
		}
		break;
	default:
		break;
	}
	mousePressPos_.clear();
	mouseReleasePos_.clear();
}

// Qt sends press, release, double click and release, so the first click has already taken effect
// here: a header click has toggled its track, and a cell click has moved the cursor unless
// following.
void PatternEditorPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
	if (!ready() || event->button() != Qt::LeftButton) {
		mousePressEvent(event);
		return;
	}
	const PatternPosition& p = doubleClickPos_;
	if (p.order == -2 && p.track >= 0 && !isPressedPlus_ && !isPressedMinus_) {
		const int own = trackNumber(p.track);
		// The clicked track is left out because the first click has just flipped it. If another
		// track sounds, the clicked one is soloed. If all others are muted, it was already alone,
		// and everything is unmuted.
		bool otherUnmuted = false;
		for (int t = 0; t < static_cast<int>(trackAttribs_.size()); ++t) {
			if (t != own && !core_->isMute(t)) otherUnmuted = true;
		}
		if (otherUnmuted) soloTrack(p.track);
		else unmuteAll();
		return;
	}
	if (p.order >= 0 && !config_->getDontSelectOnDoubleClick()) {
		if (p.track >= 0) {
			selectAllState_ = -1;
			// Selects the cursor's whole track in its order. Column 10 is the value of the fourth
			// effect, (10 - 4) / 2 = 3, counted from 0.
			setSelectedRectangle({curPos_.track, 0, curPos_.order, 0},
								 {curPos_.track, 10, curPos_.order, patternSize(curPos_.order) - 1});
			return;
		}
		if (p.track == -2) {
			onSelectPressed(5);
			return;
		}
	}
	mousePressEvent(event);
}

void PatternEditorPanel::wheelEvent(QWheelEvent* event)
{
	if (!ready() || isFollowing()) return;
	// Fine wheels and touch pads send parts of a notch: gather them into whole steps.
	wheelRemainder_ += event->angleDelta().y();
	// One notch is 120 units. Three events of 50 give 0, 0 and then 1, with 30 left over. Division
	// rounds toward zero, so turning the other way works alike: -150 gives -1 and leaves -30.
	const int n = wheelRemainder_ / 120;
	wheelRemainder_ -= n * 120;
	if (n == 0) return;

	const bool hasSel = selection_.exists();
	// Without a selection, transposing and value changes act on the cursor's cell alone.
	const PatternPosition a = hasSel ? selection_.upperLeft : curPos_;
	const PatternPosition b = hasSel ? selection_.lowerRight : curPos_;
	if (event->modifiers() & Qt::ControlModifier) {
		if (!isJam()) transposeNote(a, b, n);
	}
	else if (event->modifiers() & Qt::ShiftModifier) {
		if (!isJam()) changeValuesInPattern(a, b, n);
	}
	else {
		// Turning the wheel up gives a positive n, which must move the cursor up, hence the minus.
		moveCursorToDown(-n);
	}
}

void PatternEditorPanel::leaveEvent(QEvent* event)
{
	QWidget::leaveEvent(event);
	hovPos_.clear();
}

void PatternEditorPanel::setSelectedRectangle(const PatternPosition& start, const PatternPosition& end)
{
	if (start.track < 0 || end.track < 0 || end.order < 0) return;
	selection_ = PatternSelection::fromAnchor(start, end, patternSize(end.order) - 1);
	emit selected(true);
	backChanged_ = true;
	repaint();
}

void PatternEditorPanel::onSelectPressed(int type)
{
	if (!ready()) return;
	PatternPosition ul, lr;
	// blockFor fills both corners for the requested type. If it yields no block, the current
	// selection is dropped.
	if (!pattern_select::blockFor(type, curPos_, patternSize(curPos_.order), trackLayout_.trackCount(), selectAllState_,
								  ul, lr)) {
		clearSelection();
		return;
	}
	selection_.upperLeft = ul;
	selection_.lowerRight = lr;
	emit selected(true);
	backChanged_ = true;
	repaint();
}

// Takes the index among the visible tracks, while the core wants the track number. A single toggle
// ends the solo state, so the next solo starts afresh.
void PatternEditorPanel::toggleTrack(int trackVisIdx)
{
	if (!ready() || trackVisIdx < 0 || trackVisIdx >= trackLayout_.trackCount()) return;
	const int n = trackNumber(trackVisIdx);
	core_->setTrackMuteState(n, !core_->isMute(n));
	isMuteElse_ = false;
	foreChanged_ = headerChanged_ = true;
	repaint();
}

void PatternEditorPanel::soloTrack(int trackVisIdx)
{
	if (!ready() || trackVisIdx < 0 || trackVisIdx >= trackLayout_.trackCount()) return;
	const int n = trackNumber(trackVisIdx);
	const int count = static_cast<int>(trackAttribs_.size());
	// A second solo on the track that already plays alone unmutes all. If track 2 is soloed and
	// track 5 is chosen, 5 is muted, so the solo moves to 5 instead.
	if (isMuteElse_ && !core_->isMute(n)) {
		isMuteElse_ = false;
		for (int t = 0; t < count; ++t) core_->setTrackMuteState(t, false);
	}
	else {
		isMuteElse_ = true;
		for (int t = 0; t < count; ++t) core_->setTrackMuteState(t, t != n);
	}
	foreChanged_ = headerChanged_ = true;
	repaint();
}

void PatternEditorPanel::unmuteAll()
{
	if (!ready()) return;
	// Runs over all tracks of the song, not just the visible ones.
	for (int t = 0; t < static_cast<int>(trackAttribs_.size()); ++t) core_->setTrackMuteState(t, false);
	isMuteElse_ = false;
	foreChanged_ = headerChanged_ = true;
	repaint();
}

void PatternEditorPanel::onToggleTrackPressed() { toggleTrack(curPos_.track); }
void PatternEditorPanel::onSoloTrackPressed() { soloTrack(curPos_.track); }
void PatternEditorPanel::onUnmuteAllPressed() { unmuteAll(); }

void PatternEditorPanel::showTrackHeaderMenu(const QPoint& globalPos)
{
	// Copied so that the menu actions keep their track even if mousePressPos_ changes meanwhile.
	const int track = mousePressPos_.track;
	const auto shortcuts = config_->getShortcuts();
	const auto keyOf = [&shortcuts](Configuration::ShortcutAction a) {
		const auto it = shortcuts.find(a);
		return gui_utils::strToKeySeq(it == shortcuts.end() ? std::string() : it->second);
	};
	QMenu menu;
	QAction* toggle = menu.addAction(tr("To&ggle Track"), this, [this, track] { toggleTrack(track); });
	toggle->setShortcut(keyOf(Configuration::ShortcutAction::ToggleTrack));
	toggle->setShortcutVisibleInContextMenu(true);
	QAction* solo = menu.addAction(tr("&Solo Track"), this, [this, track] { soloTrack(track); });
	solo->setShortcut(keyOf(Configuration::ShortcutAction::SoloTrack));
	solo->setShortcutVisibleInContextMenu(true);
	QAction* unmute = menu.addAction(tr("&Unmute All Tracks"), this, [this] { onUnmuteAllPressed(); });
	// A right click on the header outside the tracks still opens the menu, but with its entries
	// greyed out.
	if (track < 0) {
		toggle->setEnabled(false);
		solo->setEnabled(false);
		unmute->setEnabled(false);
	}
	// runMenu, if set, replaces the blocking exec. The menu is a local object, so it is gone once
	// this method returns.
	if (runMenu) runMenu(menu, globalPos);
	else menu.exec(globalPos);
}
