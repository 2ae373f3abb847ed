/*
 * Keeps the pattern grid's cursor, selection and visible part, and turns keys, scroll bars, the
 * order list and playback into changes of them. A move computes the new position, stores it in
 * curPos_, tells the core and then the scroll bar and order list, and finally repaints. The
 * handlers for the bars and the order list hold a guard flag during the move, so the change is not
 * echoed to its sender. Layers are redrawn by need: the code sets the changed or moved flags
 * first, then calls repaint or repaintChanged. curPos_.track and leftTrackVisIdx_ index the
 * visible tracks, and trackNumber turns such an index into the song's track number.
 */
#include "gui/pattern_editor/pattern_editor_panel.h"

#include <algorithm>
#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QShortcut>
#include <QUndoStack>
#include "configuration/color_palette.h"
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/common/event_guard.h"
#include "gui/common/gui_utils.h"
#include "midi/midi.h"

namespace
{
// Index into shortcuts_. The order is fixed by two users: the key table in the constructor lists
// its keys in the same order, and each movement key is directly followed by its Shift form, which
// the constructor reaches as index + 1.
enum ShortcutIndex : int
{
	SC_UP, SC_SHIFT_UP, SC_DOWN, SC_SHIFT_DOWN, SC_PGUP, SC_SHIFT_PGUP, SC_PGDN, SC_SHIFT_PGDN, SC_HOME,
	SC_SHIFT_HOME, SC_END, SC_SHIFT_END, SC_PREV_HL, SC_SHIFT_PREV_HL, SC_NEXT_HL, SC_SHIFT_NEXT_HL, SC_LEFT,
	SC_SHIFT_LEFT, SC_RIGHT, SC_SHIFT_RIGHT, SC_KEY_OFF, SC_KEY_CUT, SC_ECHO, SC_ALT_UP, SC_ALT_DOWN,
	SC_EXPAND_EFFECT, SC_SHRINK_EFFECT, SC_COUNT
};
}

// Starts with one visible track, no song and default configuration and palette objects, so sizes
// can be computed before the setters have been called.
PatternEditorPanel::PatternEditorPanel(QWidget* parent)
	: QWidget(parent),
	  config_(std::make_shared<Configuration>()),
	  palette_(std::make_shared<ColorPalette>()),
	  widthFromLeftToEnd_(0),
	  visTracks_{0},
	  trackLayout_(std::vector<int>(16, 0)),
	  leftTrackVisIdx_(0),
	  songType_(SongType::Standard),
	  trackAttribs_{{0, SoundSource::FM, 0}},
	  curSongNum_(0),
	  curPos_{0, 0, 0, 0},
	  hovPos_(NO_PATTERN_POSITION),
	  mousePressPos_(NO_PATTERN_POSITION),
	  mouseReleasePos_(NO_PATTERN_POSITION),
	  shiftPressedPos_(NO_PATTERN_POSITION),
	  doubleClickPos_(NO_PATTERN_POSITION),
	  markerPos_(NO_PATTERN_POSITION),
	  isIgnoreToSlider_(false),
	  isIgnoreToOrder_(false),
	  isPressedPlus_(false),
	  isPressedMinus_(false),
	  entryCnt_(0),
	  selectAllState_(-1),
	  isMuteElse_(false),
	  hl1Cnt_(4),
	  hl2Cnt_(16),
	  editableStepCnt_(1),
	  backChanged_(false),
	  textChanged_(false),
	  foreChanged_(false),
	  headerChanged_(false),
	  focusChanged_(false),
	  followModeChanged_(false),
	  hasFocussedBefore_(false),
	  lastDrawnCursor_(NO_PATTERN_POSITION),
	  isSongLoaded_(false),
	  wheelRemainder_(0),
	  midiKeyEventMethod_(-1)
{
	// One track without extra effect columns, to match the single entry in visTracks_ and
	// trackAttribs_.
	trackLayout_.assign({0});
	instSourceCache_.fill(INST_UNKNOWN);

	// One key per ShortcutIndex value, in that order. Empty entries have no fixed key. A new enum
	// value needs its entry at the same place here, or the keys after it shift to the wrong
	// action.
	const QKeySequence fixedKeys[SC_COUNT] = {
		Qt::Key_Up, Qt::SHIFT | Qt::Key_Up, Qt::Key_Down, Qt::SHIFT | Qt::Key_Down,
		Qt::Key_PageUp, Qt::SHIFT | Qt::Key_PageUp, Qt::Key_PageDown, Qt::SHIFT | Qt::Key_PageDown,
		Qt::Key_Home, Qt::SHIFT | Qt::Key_Home, Qt::Key_End, Qt::SHIFT | Qt::Key_End,
		QKeySequence(), QKeySequence(), QKeySequence(), QKeySequence(),
		Qt::Key_Left, Qt::SHIFT | Qt::Key_Left, Qt::Key_Right, Qt::SHIFT | Qt::Key_Right,
		QKeySequence(), QKeySequence(), QKeySequence(), Qt::ALT | Qt::Key_Up, Qt::ALT | Qt::Key_Down,
		QKeySequence(), QKeySequence()};
	for (const QKeySequence& key : fixedKeys) {
		auto* sc = new QShortcut(key, this);
		// Fires only while the panel itself has the focus, so arrows and Home stay usable in other
		// widgets of the window.
		sc->setContext(Qt::WidgetShortcut);
		shortcuts_.push_back(sc);
	}

	// Lets Qt send HoverMove without a pressed button; event() passes it to mouseHoverd.
	setAttribute(Qt::WA_Hover);
	// Every paint covers its whole region from the opaque finished image: nothing under the
	// grid needs painting first, and the window system may scroll what is shown.
	setAttribute(Qt::WA_OpaquePaintEvent);
	setFocusPolicy(Qt::ClickFocus);
	setContextMenuPolicy(Qt::CustomContextMenu);

	headerFont_ = QApplication::font();
	headerFont_.setPointSize(10);
	defHeaderFont_ = headerFont_;
	QFont mono("Monospace", 10);
	mono.setStyleHint(QFont::TypeWriter);
	mono.setStyleStrategy(QFont::PreferMatch);
	// QFontInfo names the font that the system really picked for the request, so the stored font
	// is one that exists here.
	const QFontInfo info(mono);
	rowsFont_ = QFont(info.family(), info.pointSize());
	defRowsFont_ = rowsFont_;

	// Needs the fonts above as well as the configuration and palette.
	updateSizes();

	// Vertical keys: the plain form clears the selection, the Shift form extends it.
	const auto vertical = [this](int index, std::function<int()> distance) {
		// The distance is a function, not a number, because it depends on the cursor and the
		// settings at the time of the key press. While the cursor follows playback, vertical keys
		// do nothing.
		QObject::connect(shortcuts_[index], &QShortcut::activated, this, [this, distance] {
			if (!ready() || isFollowing()) return;
			moveCursorToDown(distance());
			clearSelection();
		});
		QObject::connect(shortcuts_[index + 1], &QShortcut::activated, this, [this, distance] {
			if (!ready() || isFollowing()) return;
			// The anchor must be taken before the move, or the starting cell would be missing from
			// the selection. A negative order means there is no anchor yet; further presses keep
			// the first one until Shift is released.
			if (shiftPressedPos_.order < 0) shiftPressedPos_ = curPos_;
			moveCursorToDown(distance());
			extendSelection();
		});
	};
	// An editable step of 0 would leave the arrow keys dead, so they move by 1 then; a step of 4
	// moves by 4.
	vertical(SC_UP, [this] { return editableStepCnt_ ? -editableStepCnt_ : -1; });
	vertical(SC_DOWN, [this] { return editableStepCnt_ ? editableStepCnt_ : 1; });
	vertical(SC_PGUP, [this] { return -static_cast<int>(config_->getPageJumpLength()); });
	vertical(SC_PGDN, [this] { return static_cast<int>(config_->getPageJumpLength()); });
	vertical(SC_HOME, [this] { return -curPos_.step; });
	// In a pattern of 64 steps with the cursor on step 10 this gives 53, which lands on step 63.
	vertical(SC_END, [this] { return patternSize(curPos_.order) - 1 - curPos_.step; });
	vertical(SC_PREV_HL, [this] {
		return pattern_cursor::previousHighlightDistance(songShape(), curPos_.order, curPos_.step, hl1Cnt_);
	});
	vertical(SC_NEXT_HL, [this] {
		return pattern_cursor::nextHighlightDistance(songShape(), curPos_.order, curPos_.step, hl1Cnt_);
	});

	// Same pairing as for the vertical keys, but without the follow check: the track and column
	// can be changed while the song scrolls.
	const auto horizontal = [this](int index, int n) {
		QObject::connect(shortcuts_[index], &QShortcut::activated, this, [this, n] {
			if (!ready()) return;
			moveCursorToRight(n);
			clearSelection();
		});
		QObject::connect(shortcuts_[index + 1], &QShortcut::activated, this, [this, n] {
			if (!ready()) return;
			if (shiftPressedPos_.order < 0) shiftPressedPos_ = curPos_;
			moveCursorToRight(n);
			extendSelection();
		});
	};
	horizontal(SC_LEFT, -1);
	horizontal(SC_RIGHT, 1);

	QObject::connect(shortcuts_[SC_KEY_OFF], &QShortcut::activated, this, &PatternEditorPanel::onKeyOffShortcut);
	QObject::connect(shortcuts_[SC_KEY_CUT], &QShortcut::activated, this, &PatternEditorPanel::onKeyCutShortcut);
	QObject::connect(shortcuts_[SC_ECHO], &QShortcut::activated, this, &PatternEditorPanel::onEchoBufferShortcut);
	// Both Alt keys edit the pattern, so they are off in jam mode and while the cursor follows
	// playback.
	QObject::connect(shortcuts_[SC_ALT_UP], &QShortcut::activated, this, [this] {
		if (!ready() || isJam() || isFollowing()) return;
		deletePreviousStep();
	});
	QObject::connect(shortcuts_[SC_ALT_DOWN], &QShortcut::activated, this, [this] {
		if (!ready() || isJam() || isFollowing()) return;
		insertStep();
		moveCursorToDown(1);
	});
	QObject::connect(shortcuts_[SC_EXPAND_EFFECT], &QShortcut::activated, this,
					 [this] { onExpandEffectColumnPressed(curPos_.track); });
	QObject::connect(shortcuts_[SC_SHRINK_EFFECT], &QShortcut::activated, this,
					 [this] { onShrinkEffectColumnPressed(curPos_.track); });

	// Comes after the loop that fills shortcuts_, whose entries it can then address by index.
	onShortcutUpdated();

	midiKeyEventMethod_ = metaObject()->indexOfSlot("midiKeyEvent(uchar,uchar,uchar)");
	// Last step, since the MIDI thread may call in from here on and needs a finished panel. The
	// destructor has to pass the same function and pointer to undo it.
	MidiInterface::getInstance().installInputHandler(&PatternEditorPanel::midiThreadReceivedEvent, this);
}

PatternEditorPanel::~PatternEditorPanel()
{
	// First, so the MIDI thread never reaches a panel being destroyed.
	MidiInterface::getInstance().uninstallInputHandler(&PatternEditorPanel::midiThreadReceivedEvent, this);
}

void PatternEditorPanel::setCore(std::shared_ptr<OrrisComposer> core) { core_ = core; }
void PatternEditorPanel::setCommandStack(std::weak_ptr<QUndoStack> stack)
{
	comStack_ = stack;
	// The callback zeroes the digit count, so the next typed digit begins a new entry. An expired
	// stack arrives as a null pointer.
	digitLink_.follow(stack.lock().get(), this, [this] { entryCnt_ = 0; });
}
void PatternEditorPanel::setConfiguration(std::shared_ptr<Configuration> config)
{
	// Null keeps the present object, so the rest of the class can use config_ without a check.
	if (config) config_ = config;
}
void PatternEditorPanel::setColorPallete(std::shared_ptr<ColorPalette> palette)
{
	if (palette) palette_ = palette;
}

void PatternEditorPanel::setFonts(const QFont& headerFont, const QFont& rowsFont)
{
	headerFont_ = headerFont;
	rowsFont_ = rowsFont;
	stamps_.clear();
	// Order matters: the metrics come from the new fonts, and the track widths are then measured
	// with those metrics.
	updateSizes();
	updateTracksWidthFromLeftToEnd();
	redrawAll();
}

void PatternEditorPanel::updateSizes()
{
	// Each line feeds the next: the row geometry needs the metrics, and the pixmaps need the rows'
	// height.
	metrics_ = PatternMetrics::fromFonts(rowsFont_, headerFont_, config_->getShowRowNumberInHex());
	rowGeom_ = PatternRowGeometry::compute(metrics_, geometry().height());
	recreatePixmaps();
}

void PatternEditorPanel::recreatePixmaps()
{
	stamps_.clear();  // the pixel ratio may have changed
	// The ratio is cut to a whole number and is at least 1: 1.5 gives 1 and 2.0 gives 2.
	const int r = std::max(1, static_cast<int>(devicePixelRatioF()));
	// At least one pixel each way, because a QPixmap of zero size is null and can't be painted on.
	const int w = std::max(1, geometry().width());
	const int h = std::max(1, geometry().height());
	// Sizes are in logical pixels; the pixmap itself is r times larger. Layers start transparent
	// so that they can be laid over each other.
	const auto make = [r](int width, int height) {
		QPixmap p(width * r, height * r);
		p.setDevicePixelRatio(r);
		p.fill(Qt::transparent);
		return p;
	};
	// The finished image is opaque, so copying it to the window is a plain copy.
	ringOffset_ = 0;
	completePixmap_ = QPixmap(w * r, h * r);
	completePixmap_.setDevicePixelRatio(r);
	completePixmap_.fill(palette_->patternEditorBackground.rgb());
	backPixmap_ = make(w, rowGeom_.rowsHeight);
	textPixmap_ = make(w, rowGeom_.rowsHeight);
	forePixmap_ = make(w, rowGeom_.rowsHeight);
	headerPixmap_ = make(w, std::max(1, metrics_.headerHeight));
}

void PatternEditorPanel::updateTracksWidthFromLeftToEnd()
{
	// Measured from the leftmost shown track, so it has to be refreshed after each change of that
	// track, the layout or the metrics.
	widthFromLeftToEnd_ = trackLayout_.tracksWidthWithRowNumber(metrics_, leftTrackVisIdx_, trackLayout_.trackCount() - 1);
}

PatternSongShape PatternEditorPanel::songShape() const
{
	// Built anew for each calculation. The function inside refers to this panel, so the result
	// must not outlive it.
	PatternSongShape shape;
	if (!ready()) {
		// Without a song there is one order of one step, which keeps cursor arithmetic defined.
		shape.patternSize = [](int) { return 1; };
		return shape;
	}
	shape.orderCount = static_cast<int>(core_->getOrderSize(curSongNum_));
	shape.patternSize = [this](int order) { return patternSize(order); };
	return shape;
}

int PatternEditorPanel::patternSize(int order) const
{
	if (!ready()) return 1;
	// Never less than 1, so callers may use the size minus 1 as the last step.
	return std::max(1, static_cast<int>(core_->getPatternSizeFromOrderNumber(curSongNum_, order)));
}

SoundSource PatternEditorPanel::trackSource(int visIdx) const
{
	// at() throws if the track number is not in the song's attributes, so the visible list must be
	// filtered against the song beforehand.
	return trackAttribs_.at(static_cast<size_t>(trackNumber(visIdx))).source;
}

bool PatternEditorPanel::isFollowing() const
{
	// Both are needed: a stopped song, or one that plays without following, leaves the cursor to
	// the user.
	return core_ && core_->isPlaySong() && core_->isFollowPlay();
}

bool PatternEditorPanel::isJam() const
{
	return core_ && core_->isJamMode();
}

void PatternEditorPanel::pushCommand(QUndoCommand* command)
{
	// An edit the facade refused has no entry there, so it gets none here either.
	auto stack = comStack_.lock();
	// Takes ownership either way. Pushing runs the command's redo at once, which repaints, and the
	// stack may delete a command it merged, so the caller must not use the pointer afterwards.
	if (stack && core_ && core_->getLastEditEffect() == HistoryEffect::Added) stack->push(command);
	else delete command;
}

void PatternEditorPanel::showError(const QString& text)
{
	// A handler set in showErrorBox replaces the modal box, which would otherwise block until it
	// is closed.
	if (showErrorBox) {
		showErrorBox(text);
		return;
	}
	QMessageBox::critical(window(), QCoreApplication::translate("QMessageBox", "Error"), text);
}

void PatternEditorPanel::clearSelection()
{
	// Also ends the select-all sequence, so the next select-all starts from its first stage.
	selectAllState_ = -1;
	selection_.clear();
	emit selected(false);
	backChanged_ = true;
	repaint();
}

// After the pattern got shorter, the selection keeps only the steps that are still there.
void PatternEditorPanel::clampSelectionToPattern()
{
	if (!selection_.exists()) return;
	// With the pattern cut from 64 to 32 steps the last step is 31: a selection of steps 20 to 40
	// becomes 20 to 31, and one of 40 to 50 is cleared. The shortened case only marks the
	// background, so the caller has to repaint.
	const int last = patternSize(selection_.upperLeft.order) - 1;
	if (selection_.upperLeft.step > last) {
		clearSelection();
		return;
	}
	if (selection_.lowerRight.step > last) {
		selection_.lowerRight.step = last;
		backChanged_ = true;
	}
}

void PatternEditorPanel::extendSelection()
{
	// Needs a valid anchor; the Shift shortcuts set it before they move.
	setSelectedRectangle(shiftPressedPos_, curPos_);
}

/********** Cursor moves **********/

void PatternEditorPanel::moveCursorToRight(int n)
{
	if (trackLayout_.trackCount() == 0) return;
	// The old values decide below who is told and how much is redrawn.
	const int oldTrack = curPos_.track;
	const int oldLeft = leftTrackVisIdx_;
	const auto mv = pattern_cursor::moveRight(trackLayout_, curPos_.track, curPos_.column, n, config_->getWarpCursor());
	curPos_.track = mv.track;
	curPos_.column = mv.column;

	// Going right, the layout picks the left track that brings the cursor's track into the width.
	// Going left past the edge, the cursor's track itself becomes the leftmost.
	if (curPos_.track > oldTrack) {
		leftTrackVisIdx_ = trackLayout_.leftTrackToShow(metrics_, oldLeft, curPos_.track, geometry().width());
	}
	else if (leftTrackVisIdx_ > curPos_.track) {
		leftTrackVisIdx_ = curPos_.track;
	}
	updateTracksWidthFromLeftToEnd();
	// Leaving the cell ends a half-typed value; the next digit starts a new one.
	entryCnt_ = 0;

	const bool trackChanged = oldTrack != curPos_.track;
	// The core gets the song's track number, whereas the signal below carries the index among the
	// visible tracks.
	if (trackChanged && core_) core_->setCurrentTrack(trackNumber(curPos_.track));
	if (!isIgnoreToSlider_) emitHorizontalScrollRequest(trackChanged);
	if (!isIgnoreToOrder_ && trackChanged) emit currentTrackChanged(curPos_.track);

	// A scrolled view changes all four layers; otherwise just the cursor has moved sideways, which
	// is cheaper to redraw.
	if (leftTrackVisIdx_ != oldLeft) backChanged_ = textChanged_ = foreChanged_ = headerChanged_ = true;
	else cursorMovedH_ = true;
	repaintChanged();
}

void PatternEditorPanel::emitHorizontalScrollRequest(bool trackChanged)
{
	// By cell, the bar counts columns over all visible tracks and follows each move. By track, it
	// holds the leftmost shown track, so a move within one track sends nothing.
	if (config_->getMoveCursorByHScroll()) emit hScrollBarChangeRequested(trackLayout_.globalColumn(curPos_.track, curPos_.column));
	else if (trackChanged) emit hScrollBarChangeRequested(leftTrackVisIdx_);
}

void PatternEditorPanel::applyVerticalMove(int order, int step)
{
	// Stores and announces the position but draws nothing; the caller marks the layers and
	// repaints. The position must already be valid, as nothing is clamped here.
	const bool orderChanged = order != curPos_.order;
	curPos_.order = order;
	curPos_.step = step;
	if (core_) {
		// The order goes first, since the step is counted within it.
		if (orderChanged) core_->setCurrentOrderNumber(order);
		core_->setCurrentStepNumber(step);
	}
	entryCnt_ = 0;
	if (!isIgnoreToSlider_) emit vScrollBarChangeRequested(step, patternSize(order) - 1);
	if (!isIgnoreToOrder_ && orderChanged && core_) {
		emit currentOrderChanged(order, static_cast<int>(core_->getOrderSize(curSongNum_)) - 1);
	}
}

void PatternEditorPanel::moveCursorToDown(int n)
{
	if (!ready()) return;
	// The wrap setting decides whether running off the pattern's end enters the next order or
	// returns to the top of the same pattern.
	const auto mv = pattern_cursor::moveDown(songShape(), curPos_.order, curPos_.step, n, config_->getWarpAcrossOrders());
	applyVerticalMove(mv.order, mv.step);
	cursorMovedV_ = true;
	repaintChanged();
}

void PatternEditorPanel::moveViewToRight(int n)
{
	if (trackLayout_.trackCount() == 0) return;
	const int oldLeft = leftTrackVisIdx_;
	// Scrolls the view first and then lets the cursor follow by the same number of tracks, as far
	// as the clamps allow.
	leftTrackVisIdx_ = std::clamp(leftTrackVisIdx_ + n, 0, trackLayout_.trackCount() - 1);
	updateTracksWidthFromLeftToEnd();

	int targetTrack = std::clamp(curPos_.track + n, 0, trackLayout_.trackCount() - 1);
	// The target track may have fewer effect columns than the present one.
	int targetCol = std::min(curPos_.column, trackLayout_.columnCount(targetTrack) - 1);
	// Adds up track widths from the new left edge until one no longer fits. With 30 pixels of row
	// numbers, tracks of 100, a width of 250, left track 1 and target 4, the sums are 130, 230 and
	// 330, so track 3 is too far and the cursor goes to the last column of track 2. The max keeps
	// it on the left track even if that alone is too wide.
	if (curPos_.track >= oldLeft) {
		int width = metrics_.rowNumberWidth;
		for (int t = leftTrackVisIdx_; t <= targetTrack; ++t) {
			width += metrics_.trackWidth(trackLayout_.extraEffects(t));
			if (width > geometry().width()) {
				targetTrack = std::max(leftTrackVisIdx_, t - 1);
				targetCol = trackLayout_.columnCount(targetTrack) - 1;
				break;
			}
		}
	}
	// Marked here because moveCursorToRight takes the already shifted left track as its old one
	// and may not notice the scroll.
	textChanged_ = foreChanged_ = headerChanged_ = true;
	moveCursorToRight(calculateColumnDistance(curPos_.track, curPos_.column, targetTrack, targetCol, false));
}

int PatternEditorPanel::calculateColumnDistance(int fromTrack, int fromCol, int toTrack, int toCol, bool allExpanded) const
{
	return trackLayout_.columnDistance(fromTrack, fromCol, toTrack, toCol, allExpanded);
}

int PatternEditorPanel::calculateStepDistance(int fromOrder, int fromStep, int toOrder, int toStep) const
{
	return pattern_cursor::stepDistance(songShape(), fromOrder, fromStep, toOrder, toStep);
}

PatternPosition PatternEditorPanel::calculatePositionFrom(int order, int step, int count) const
{
	return pattern_cursor::positionFrom(songShape(), order, step, count);
}

int PatternEditorPanel::calculateColNumInRow(int track, int col, bool allExpanded) const
{
	return trackLayout_.columnNumberInRow(track, col, allExpanded);
}

int PatternEditorPanel::calculateTracksWidthWithRowNum(int begin, int end) const
{
	return trackLayout_.tracksWidthWithRowNumber(metrics_, begin, end);
}

int PatternEditorPanel::getScrollableCountByTrack() const
{
	return trackLayout_.scrollableCountByTrack(metrics_, geometry().width());
}

int PatternEditorPanel::getFullColmunSize() const { return trackLayout_.lastGlobalColumn(); }

QPoint PatternEditorPanel::calculateCurrentCursorPosition() const
{
	// Only x depends on the cursor. The cursor row stays at a fixed height in the widget and the
	// pattern moves beneath it.
	const int x = trackLayout_.trackLeft(metrics_, leftTrackVisIdx_, curPos_.track) + metrics_.cellLeft(curPos_.column);
	return {x, rowGeom_.cursorRowTopInWidget};
}

/********** Scroll bars, order list and playback **********/

void PatternEditorPanel::onHScrollBarChanged(int num)
{
	// Held until return, so the move below sends no scroll request back to the bar that caused it.
	Ui::EventGuard guard(isIgnoreToSlider_);
	if (trackLayout_.trackCount() == 0) return;
	if (config_->getMoveCursorByHScroll()) {
		// In this mode the bar's number is a column over all visible tracks, so the difference is
		// the number of columns to walk.
		const int g = trackLayout_.globalColumn(curPos_.track, curPos_.column);
		if (num != g) moveCursorToRight(num - g);
	}
	else if (num != leftTrackVisIdx_) {
		moveViewToRight(num - leftTrackVisIdx_);
	}
}

void PatternEditorPanel::onVScrollBarChanged(int num)
{
	Ui::EventGuard guard(isIgnoreToSlider_);
	// The bar covers one pattern, so the difference is a walk within the cursor's order.
	if (num != curPos_.step) moveCursorToDown(num - curPos_.step);
}

void PatternEditorPanel::onOrderListCurrentTrackChanged(int idx)
{
	Ui::EventGuard guard(isIgnoreToOrder_);
	if (idx < 0 || idx >= trackLayout_.trackCount()) return;
	// Goes to the track's first column; the distance is negative when the track lies to the left.
	moveCursorToRight(trackLayout_.globalColumn(idx, 0) - trackLayout_.globalColumn(curPos_.track, curPos_.column));
}

void PatternEditorPanel::onOrderListCurrentOrderChanged(int num)
{
	Ui::EventGuard guard(isIgnoreToOrder_);
	if (!ready() || num < 0 || num >= static_cast<int>(core_->getOrderSize(curSongNum_))) return;
	// The new order's pattern may be shorter: from step 40 into a pattern of 32 steps the cursor
	// lands on 31.
	moveCursorToPosition(num, std::min(curPos_.step, patternSize(num) - 1));
}

void PatternEditorPanel::moveCursorToPosition(int order, int step)
{
	if (config_->getWarpAcrossOrders() || order == curPos_.order) {
		// The walk counts the steps of the orders between, so it ends exactly on the wanted row.
		moveCursorToDown(calculateStepDistance(curPos_.order, curPos_.step, order, step));
		return;
	}
	// Without warping across orders a walk by steps stays in the cursor's pattern, but the
	// caller names a row of another order (the order list's, a clicked one): go there.
	applyVerticalMove(order, step);
	// The target can be far from the drawn rows, so they are redrawn and not scrolled.
	backChanged_ = textChanged_ = foreChanged_ = true;
	repaint();
}

void PatternEditorPanel::onOrderListEdited()
{
	// Orders may have been moved or removed, so remembered positions could name other rows now.
	// The cursor itself stays.
	selectAllState_ = -1;
	hovPos_.clear();
	mousePressPos_.clear();
	mouseReleasePos_.clear();
	selection_.clear();
	shiftPressedPos_.clear();
	emit selected(false);
	backChanged_ = textChanged_ = foreChanged_ = true;
	repaint();
}

void PatternEditorPanel::onDefaultPatternSizeChanged()
{
	if (!ready()) return;
	const int last = patternSize(curPos_.order) - 1;
	// The cursor is brought back to the last remaining step first; this also gives the scroll bar
	// its new maximum. The repaint below covers both it and the shortened selection.
	if (curPos_.step > last) applyVerticalMove(curPos_.order, last);
	clampSelectionToPattern();
	backChanged_ = textChanged_ = foreChanged_ = true;
	repaint();
}

void PatternEditorPanel::setPatternHighlight1Count(int count)
{
	hl1Cnt_ = count;
	backChanged_ = textChanged_ = true;
	repaint();
}

void PatternEditorPanel::setPatternHighlight2Count(int count)
{
	hl2Cnt_ = count;
	backChanged_ = textChanged_ = true;
	repaint();
}

void PatternEditorPanel::setEditableStep(int n) { editableStepCnt_ = n; }

void PatternEditorPanel::updatePositionByStepUpdate(bool isFirstUpdate, bool forceJump, bool trackChanged)
{
	if (!ready()) return;
	if (!forceJump && !config_->getFollowMode()) {
		// Only the playing row's colour moves.
		const PatternPosition playing{-1, -1, core_->getPlayingOrderNumber(), core_->getPlayingStepNumber()};
		// Queues the row that loses the colour and the one that gains it. A negative order means
		// no row, as before playback has started.
		if (drawnPlayingPos_.order >= 0) backRows_.push_back(drawnPlayingPos_);
		if (playing.order >= 0) backRows_.push_back(playing);
		drawnPlayingPos_ = playing;
		repaintChanged();
		return;
	}

	if (trackChanged) {
		const int num = core_->getCurrentTrackAttribute().number;
		// Turns the song's track number into an index among the visible tracks. A hidden track is
		// not found, and the cursor then keeps its track.
		const auto it = std::find(visTracks_.begin(), visTracks_.end(), num);
		if (it != visTracks_.end()) {
			const int oldTrack = curPos_.track;
			const int oldLeft = leftTrackVisIdx_;
			curPos_.track = static_cast<int>(it - visTracks_.begin());
			curPos_.column = 0;
			if (curPos_.track > oldTrack) {
				leftTrackVisIdx_ = trackLayout_.leftTrackToShow(metrics_, oldLeft, curPos_.track, geometry().width());
			}
			else if (leftTrackVisIdx_ > curPos_.track) {
				leftTrackVisIdx_ = curPos_.track;
			}
			if (leftTrackVisIdx_ != oldLeft) headerChanged_ = true;
			updateTracksWidthFromLeftToEnd();
			if (!isIgnoreToSlider_) emitHorizontalScrollRequest(true);
		}
	}

	const int oldOrder = curPos_.order;
	const int oldStep = curPos_.step;
	// Here the core is the source of the position, so nothing is written back to it.
	curPos_.order = core_->getCurrentOrderNumber();
	curPos_.step = core_->getCurrentStepNumber();

	const bool same = oldOrder == curPos_.order && oldStep == curPos_.step;
	// Nothing moved, so no repaint; a first update or a track change still has to be drawn.
	if (same && !isFirstUpdate && !trackChanged) return;
	if (!same || isFirstUpdate) emit vScrollBarChangeRequested(curPos_.step, patternSize(curPos_.order) - 1);

	// Moves within the drawn rows scroll them; a first update draws everything.
	if (isFirstUpdate) backChanged_ = textChanged_ = foreChanged_ = true;
	else cursorMovedV_ = true;
	if (trackChanged) cursorMovedH_ = true;
	entryCnt_ = 0;
	repaintChanged();
}

void PatternEditorPanel::onFollowModeChanged()
{
	if (!ready()) return;
	// The core's position may have run ahead while the cursor was not following, so it is fetched
	// again.
	curPos_.order = core_->getCurrentOrderNumber();
	curPos_.step = core_->getCurrentStepNumber();
	emit vScrollBarChangeRequested(curPos_.step, patternSize(curPos_.order) - 1);
	followModeChanged_ = true;
	backChanged_ = textChanged_ = foreChanged_ = true;
	repaint();
}

void PatternEditorPanel::onSongLoaded()
{
	if (!core_) return;
	isSongLoaded_ = true;

	curSongNum_ = core_->getCurrentSongNumber();
	const SongStyle style = core_->getSongStyle(curSongNum_);
	// Needs both the old and the new song type, so songType_ may be overwritten only afterwards.
	std::vector<int> vis = gui_utils::adaptVisibleTrackList(visTracks_, songType_, style.type);
	songType_ = style.type;
	trackAttribs_ = style.trackAttribs;
	// A list from another song may name tracks this song does not have.
	const int trackCount = static_cast<int>(trackAttribs_.size());
	vis.erase(std::remove_if(vis.begin(), vis.end(), [trackCount](int t) { return t < 0 || t >= trackCount; }),
			  vis.end());
	// If none of the old tracks exist in this song, all of its tracks are shown.
	if (vis.empty()) {
		for (int t = 0; t < trackCount; ++t) vis.push_back(t);
	}
	visTracks_ = vis;

	std::vector<int> extra;
	// A track shows 0 to 3 extra effect columns; a stored width of 5 would count as 3.
	for (int t : visTracks_) extra.push_back(std::clamp(static_cast<int>(core_->getEffectDisplayWidth(curSongNum_, t)), 0, 3));
	trackLayout_.assign(extra);

	curPos_ = {0, 0, core_->getCurrentOrderNumber(), core_->getCurrentStepNumber()};
	// The cursor starts on the first visible track, so the core is moved there too if it stands on
	// another.
	if (!visTracks_.empty() && core_->getCurrentTrackAttribute().number != visTracks_.front()) {
		core_->setCurrentTrack(visTracks_.front());
	}

	leftTrackVisIdx_ = 0;
	updateTracksWidthFromLeftToEnd();
	entryCnt_ = 0;
	selectAllState_ = -1;
	// These positions belong to the previous song and could lie outside this one.
	hovPos_.clear();
	mousePressPos_.clear();
	mouseReleasePos_.clear();
	selection_.clear();
	shiftPressedPos_.clear();
	markerPos_.clear();
	lastDrawnCursor_.clear();

	emit selected(false);
	redrawAll();
}

void PatternEditorPanel::setVisibleTracks(std::vector<int> tracks)
{
	// Before the first song the track count is not known yet; loading the song checks the list.
	const int trackCount = isSongLoaded_ ? static_cast<int>(trackAttribs_.size()) : 256;
	// Removed before anything is stored, because later lookups use these numbers to index the
	// track attributes.
	tracks.erase(std::remove_if(tracks.begin(), tracks.end(), [trackCount](int t) { return t < 0 || t >= trackCount; }),
				 tracks.end());
	if (tracks.empty()) return;	 // at least one track stays visible
	// Without a song the list is only kept, with no signal or redraw; onSongLoaded later adapts it
	// and reads the effect widths.
	if (!isSongLoaded_) {
		visTracks_ = tracks;
		trackLayout_.assign(std::vector<int>(tracks.size(), 0));
		curPos_.track = std::min(curPos_.track, static_cast<int>(tracks.size()) - 1);
		return;
	}
	visTracks_ = tracks;
	std::vector<int> extra;
	for (int t : visTracks_) {
		extra.push_back(core_ ? std::clamp(static_cast<int>(core_->getEffectDisplayWidth(curSongNum_, t)), 0, 3) : 0);
	}
	trackLayout_.assign(extra);

	// When the list got shorter than the cursor's index, the cursor goes to the last track: from
	// index 5 with 3 tracks left it goes to 2. Only then does the scroll bar need a new position.
	const bool limited = curPos_.track >= static_cast<int>(visTracks_.size());
	if (limited) curPos_.track = static_cast<int>(visTracks_.size()) - 1;
	curPos_.column = std::min(curPos_.column, trackLayout_.columnCount(curPos_.track) - 1);
	// The cursor's track must not end up left of the view.
	leftTrackVisIdx_ = std::min(leftTrackVisIdx_, curPos_.track);
	updateTracksWidthFromLeftToEnd();

	// A selection reaching past the new list would name tracks that are not there.
	if (selection_.exists() && selection_.lowerRight.track >= static_cast<int>(visTracks_.size())) {
		selectAllState_ = -1;
		selection_.clear();
		emit selected(false);
	}

	// Told even when the index is unchanged, since another track may now stand at it.
	if (core_) core_->setCurrentTrack(trackNumber(curPos_.track));
	emit currentTrackChanged(curPos_.track);
	if (limited) emitHorizontalScrollRequest(true);
	redrawAll();
}

void PatternEditorPanel::onExpandEffectColumnPressed(int trackVisIdx)
{
	if (!ready() || trackVisIdx < 0 || trackVisIdx >= trackLayout_.trackCount()) return;
	const int e = trackLayout_.extraEffects(trackVisIdx);
	if (e >= 3) return;
	trackLayout_.setExtraEffects(trackVisIdx, e + 1);
	// Stored in the core as well, from where onSongLoaded and setVisibleTracks read the width
	// back.
	if (core_) core_->setEffectDisplayWidth(curSongNum_, trackNumber(trackVisIdx), static_cast<size_t>(e + 1));
	emit effectColumnCountChanged();
	updateTracksWidthFromLeftToEnd();
	// Sends value and maximum together: a column added left of the cursor shifts the cursor's
	// column number, and the range changes with it. By track, wider tracks can change how many
	// scrolls are needed.
	if (config_->getMoveCursorByHScroll()) {
		emit effectColsCompanded(trackLayout_.globalColumn(curPos_.track, curPos_.column), getFullColmunSize());
	}
	else {
		emit effectColsCompanded(leftTrackVisIdx_, getScrollableCountByTrack());
	}
	redrawAll();
}

void PatternEditorPanel::onShrinkEffectColumnPressed(int trackVisIdx)
{
	if (!ready() || trackVisIdx < 0 || trackVisIdx >= trackLayout_.trackCount()) return;
	const int e = trackLayout_.extraEffects(trackVisIdx);
	// The first effect of a track is not an extra one and can't be hidden.
	if (e <= 0) return;
	trackLayout_.setExtraEffects(trackVisIdx, e - 1);
	if (core_) core_->setEffectDisplayWidth(curSongNum_, trackNumber(trackVisIdx), static_cast<size_t>(e - 1));
	emit effectColumnCountChanged();
	// The cursor may stand in a column that no longer exists.
	if (trackVisIdx == curPos_.track) curPos_.column = std::min(curPos_.column, trackLayout_.columnCount(trackVisIdx) - 1);
	updateTracksWidthFromLeftToEnd();
	// Read after the cursor's column was limited, so the value sent lies within the new range.
	if (config_->getMoveCursorByHScroll()) {
		emit effectColsCompanded(trackLayout_.globalColumn(curPos_.track, curPos_.column), getFullColmunSize());
	}
	else {
		emit effectColsCompanded(leftTrackVisIdx_, getScrollableCountByTrack());
	}
	redrawAll();
}

void PatternEditorPanel::changeEditable()
{
	backChanged_ = true;
	repaint();
}

void PatternEditorPanel::changeMarker()
{
	if (!ready()) return;
	// Only order and step are copied; the marker is a row, not a cell.
	markerPos_.order = core_->getMarkerOrder();
	markerPos_.step = core_->getMarkerStep();
	backChanged_ = true;
	repaint();
}

void PatternEditorPanel::waitPaintFinish()
{
	paintGate_.waitUntilIdle(*this);
	// Reset only after the wait, so that a paint under way does not see the cursor change.
	curPos_ = {0, 0, 0, 0};
}

/********** Events **********/

bool PatternEditorPanel::event(QEvent* event)
{
	switch (event->type()) {
	case QEvent::KeyRelease:
		if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Shift) {
			// Ends the Shift selection's anchor: the next Shift move starts from where the cursor
			// is then. The selection itself stays.
			shiftPressedPos_.clear();
			return true;
		}
		// Not handled here, so Qt offers the key release to the parent widget.
		return false;
	case QEvent::HoverMove:
		return mouseHoverd(static_cast<QHoverEvent*>(event));
	case QEvent::KeyPress:
		// Takes key presses ahead of QWidget::event, so Qt's own handling, such as Tab moving the
		// focus, does not run for them.
		return keyPressed(static_cast<QKeyEvent*>(event));
	default:
		return QWidget::event(event);
	}
}

void PatternEditorPanel::resizeEvent(QResizeEvent* event)
{
	QWidget::resizeEvent(event);
	// The metrics depend on fonts and not on size, so only the row geometry and the pixmaps are
	// renewed.
	rowGeom_ = PatternRowGeometry::compute(metrics_, geometry().height());
	recreatePixmaps();
	// The new pixmaps are blank, so each layer has to be drawn again.
	backChanged_ = textChanged_ = foreChanged_ = headerChanged_ = true;
	repaint();
}
