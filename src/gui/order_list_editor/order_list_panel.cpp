/*
 * Turns keys, mouse, scroll bars and playback into one cursor, view and selection state for the
 * order grid. Most input ends in moveCursorToRight or moveCursorToDown, which set the new
 * position, emit signals for the slider and the pattern side, raise the redraw flags and repaint.
 * The two ignore flags keep a change from being sent back to the side it came from. Track
 * positions are columns of visTracks_, not track numbers, and trackAt converts them. The playback
 * and song handlers use core_ unchecked, so setCore has to come first.
 */
#include "gui/order_list_editor/order_list_panel.h"

#include <algorithm>
#include <stdexcept>
#include <QApplication>
#include <QFontInfo>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>
#include <QWheelEvent>
#include "configuration/color_palette.h"
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/common/event_guard.h"
#include "gui/common/gui_utils.h"

// The braces give visTracks_ one element, track 0, so the cursor's column is there from the start.
// The default Configuration is needed because updateSizes below already reads a setting from it.
// In the position fields -1 means no place.
OrderListPanel::OrderListPanel(QWidget* parent)
	: QWidget(parent),
	  config_(std::make_shared<Configuration>()),
	  visTracks_{0},
	  leftTrackNum_(0),
	  songStyle_{SongType::Standard, {TrackAttribute{0, SoundSource::FM, 0}}},
	  curSongNum_(0),
	  curPos_{0, 0},
	  hovPos_{-1, -1},
	  mousePressPos_{-1, -1},
	  mouseReleasePos_{-1, -1},
	  selLeftAbovePos_{-1, -1},
	  selRightBelowPos_{-1, -1},
	  shiftPressedPos_{-1, -1},
	  isIgnoreToSlider_(false),
	  isIgnoreToPattern_(false),
	  entryCnt_(0),
	  selectAllState_(-1),
	  centreDrawnOrder_(-1),
	  lastDrawnOrder_(-1),
	  backChanged_(false),
	  textChanged_(false),
	  headerChanged_(false),
	  followModeChanged_(false),
	  hasFocussedBefore_(false),
	  orderDownCount_(0),
	  playingOrder_(-1)
{
	// With this attribute Qt sends HoverMove events even while no button is held; event() hands
	// them to mouseHoverd.
	setAttribute(Qt::WA_Hover);
	setFocusPolicy(Qt::ClickFocus);
	setContextMenuPolicy(Qt::CustomContextMenu);

	defHeaderFont_ = QApplication::font();
	defHeaderFont_.setPointSize(10);
	QFont mono("Monospace", 10);
	mono.setStyleHint(QFont::TypeWriter);
	mono.setStyleStrategy(QFont::PreferMatch);
	// The requested family may only be an alias or be absent. QFontInfo names the family that was
	// really matched, and the rows font is built from that.
	const QFontInfo info(mono);
	defRowsFont_ = QFont(info.family(), info.pointSize());
	headerFont_ = defHeaderFont_;
	rowsFont_ = defRowsFont_;

	updateSizes();

	// WidgetShortcut makes the key work only while this widget has the focus, so other panels can
	// use the same key.
	insSc1_ = new QShortcut(QKeySequence(Qt::Key_Insert), this, nullptr, nullptr, Qt::WidgetShortcut);
	connect(insSc1_, &QShortcut::activated, this, &OrderListPanel::insertOrderBelow);
	insSc2_ = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_B), this, nullptr, nullptr, Qt::WidgetShortcut);
	connect(insSc2_, &QShortcut::activated, this, &OrderListPanel::insertOrderBelow);
	menuSc_ = new QShortcut(QKeySequence(Qt::Key_Menu), this, nullptr, nullptr, Qt::WidgetShortcut);
	connect(menuSc_, &QShortcut::activated, this, [&] {
		// This is the right edge of the cursor's column. With the cursor on column 3 and column 1
		// leftmost, it lies three track widths past the row numbers.
		const int x = layout_.rowNumberWidth() + (curPos_.track - leftTrackNum_ + 1) * layout_.trackWidth();
		showContextMenu(curPos_, QPoint(x, layout_.hoverReferenceLine() - 8));
	});
}

OrderListPanel::~OrderListPanel() = default;

/********** Handles and fonts **********/
void OrderListPanel::setCore(std::shared_ptr<OrrisComposer> core)
{
	core_ = std::move(core);
}

void OrderListPanel::setCommandStack(std::weak_ptr<QUndoStack> stack)
{
	comStack_ = std::move(stack);
	// The stack is held weakly, so the link gets its raw pointer, or null when it has expired. The
	// callback makes the next digit count as a first one again.
	digitLink_.follow(comStack_.lock().get(), this, [this] { entryCnt_ = 0; });
}

void OrderListPanel::setConfiguration(std::shared_ptr<Configuration> config)
{
	config_ = std::move(config);
}

void OrderListPanel::setColorPallete(std::shared_ptr<ColorPalette> palette)
{
	palette_ = std::move(palette);
}

void OrderListPanel::setFonts(const QFont& headerFont, const QFont& rowsFont)
{
	headerFont_ = headerFont;
	rowsFont_ = rowsFont;
	updateSizes();
	// The width limit comes from the layout, so it can only be read once updateSizes has measured
	// the new fonts.
	setMaximumWidth(layout_.maximumWidth(static_cast<int>(visTracks_.size())));
	redrawAll();
}

void OrderListPanel::updateSizes()
{
	const QFontMetrics rows(rowsFont_);
	headerFontMetrics_ = std::make_unique<QFontMetrics>(headerFont_);
	// The braces matter: the loop below takes a maximum with headerLabelWidth before anything else
	// has set it.
	OrderListLayout::FontMeasures fm{};
	fm.zeroAdvance = rows.horizontalAdvance('0');
	fm.capHeight = rows.capHeight();
	fm.ascent = rows.ascent();
	fm.descent = rows.descent();
	fm.headerHeight = headerFontMetrics_->height();
	fm.headerAscent = headerFontMetrics_->ascent();
	// The header column must fit the widest label, so sample names are measured and the largest
	// width wins.
	for (const char* name : { "FM6", "OP4", "SG3", "TOP", "TOM", "RIM", "BD", "SD", "HH", "AP" }) {
		fm.headerLabelWidth = std::max(fm.headerLabelWidth, headerFontMetrics_->horizontalAdvance(name));
	}
	layout_.setFontMeasures(fm, config_->getShowRowNumberInHex());
	// The images come last because their heights depend on the header and row sizes just measured.
	initDisplay();
}

// Replaces all four images, so whatever was drawn is lost and callers have to mark everything as
// changed and repaint afterwards.
void OrderListPanel::initDisplay()
{
	layout_.setWidgetSize(width(), height());
	// The ratio is cut to a whole number of at least 1: 1.5 gives 1 and 2.0 gives 2. The images
	// are that much larger in pixels, while painters go on using widget coordinates.
	const int r = std::max(1, static_cast<int>(devicePixelRatioF()));
	// A pixmap without width or height is null and can't be painted on, so each side is at least
	// one pixel.
	const int w = std::max(1, width()) * r;
	completePixmap_ = QPixmap(w, std::max(1, height()) * r);
	completePixmap_.setDevicePixelRatio(r);
	textPixmap_ = QPixmap(w, std::max(1, layout_.rowsImageHeight()) * r);
	textPixmap_.setDevicePixelRatio(r);
	// A new pixmap has undefined content, so the layers are cleared before anything is drawn on
	// them.
	textPixmap_.fill(Qt::transparent);
	backPixmap_ = QPixmap(w, std::max(1, layout_.rowsImageHeight()) * r);
	backPixmap_.setDevicePixelRatio(r);
	backPixmap_.fill(Qt::transparent);
	headerPixmap_ = QPixmap(w, std::max(1, layout_.headerHeight()) * r);
	headerPixmap_.setDevicePixelRatio(r);
	headerPixmap_.fill(Qt::transparent);
}

/********** Tracks **********/
void OrderListPanel::setVisibleTracks(std::vector<int> tracks)
{
	if (tracks.empty()) tracks.push_back(0);	// an empty list would leave the cursor nowhere
	visTracks_ = std::move(tracks);
	const int count = static_cast<int>(visTracks_.size());
	bool clamped = false;
	// If the list shrinks to three columns while the cursor is on column 5, the cursor goes to
	// column 2.
	if (curPos_.track >= count) {
		curPos_.track = count - 1;
		clamped = true;
	}
	// The view may not begin to the right of the cursor. As the cursor is already inside the list,
	// this also keeps the leftmost column valid.
	leftTrackNum_ = std::min(leftTrackNum_, curPos_.track);
	// A selection reaching past the new list would name tracks that are not there.
	if (hasValidSelection() && selRightBelowPos_.track >= count) {
		selLeftAbovePos_ = selRightBelowPos_ = shiftPressedPos_ = {-1, -1};
		selectAllState_ = -1;
		emit selected(false);
	}
	setMaximumWidth(layout_.maximumWidth(count));
	initDisplay();
	if (clamped) emitHScroll();
	redrawAll();
}

int OrderListPanel::getFullColumnSize() const
{
	// This is the index of the last column, one less than the number of columns, so a single
	// visible track gives 0.
	return static_cast<int>(visTracks_.size()) - 1;
}

int OrderListPanel::getScrollableCountByTrack() const
{
	return layout_.scrollableCountByTrack(static_cast<int>(visTracks_.size()));
}

int OrderListPanel::trackAt(int index) const
{
	// at() throws std::out_of_range for a column outside the list; a negative index becomes a huge
	// one through the cast and throws as well.
	return visTracks_.at(static_cast<size_t>(index));
}

bool OrderListPanel::isPlayingWithFollow() const
{
	return core_ && core_->isPlaySong() && core_->isFollowPlay();
}

int OrderListPanel::currentTrackNumber() const
{
	// After a change of song type the facade's track may lie beyond the new song's tracks.
	try {
		return core_->getCurrentTrackAttribute().number;
	}
	catch (const std::out_of_range&) {
		return -1;
	}
}

int OrderListPanel::orderCount() const
{
	// Without a core the song counts as one order, so count - 1 is still a usable upper limit of 0
	// for callers.
	return core_ ? static_cast<int>(core_->getOrderSize(curSongNum_)) : 1;
}

void OrderListPanel::emitHScroll()
{
	// The slider stands for the cursor's column or for the leftmost column, depending on the
	// setting. onHScrollBarChanged reads the number by the same setting, so the two must stay in
	// step.
	emit hScrollBarChangeRequested(config_->getMoveCursorByHScroll() ? curPos_.track : leftTrackNum_);
}

/********** Cursor **********/
void OrderListPanel::moveCursorToRight(int n)
{
	const int count = static_cast<int>(visTracks_.size());
	const int old = curPos_.track;
	const int target = order_cursor::horizontalTarget(old, n, count, config_->getWarpCursor());
	curPos_.track = target;
	const int oldLeft = leftTrackNum_;
	// The view is moved only after the target is known, as the layout needs both the old and the
	// new column.
	leftTrackNum_ = layout_.followLeftTrack(leftTrackNum_, old, target);
	// Leaving the cell ends a half-entered number; the next digit is a first digit.
	entryCnt_ = 0;

	if (!isIgnoreToSlider_) emitHScroll();
	if (!isIgnoreToPattern_) emit currentTrackChanged(target);

	// A shifted view puts each column somewhere else, so text and header are drawn again. A move
	// within the view only changes the background.
	if (leftTrackNum_ != oldLeft) textChanged_ = headerChanged_ = true;
	backChanged_ = true;
	// repaint() paints before it returns, so all flags have to be set by now.
	repaint();
}

void OrderListPanel::moveCursorToDown(int n)
{
	const int count = orderCount();
	// n is a distance, negative for up, and the target is worked out from the order count of the
	// song as it is now.
	const int target = order_cursor::verticalTarget(curPos_.order, n, count);
	curPos_.order = target;
	entryCnt_ = 0;

	if (!isIgnoreToSlider_) emit vScrollBarChangeRequested(target, count - 1);
	if (!isIgnoreToPattern_) emit currentOrderChanged(target);

	// The cursor's row stays in the middle, so a vertical move shifts the rows and the text must
	// be redrawn too.
	backChanged_ = textChanged_ = true;
	repaint();
}

void OrderListPanel::moveViewLeftTrack(int delta)
{
	// Only the view moves here, and nothing is repainted. The caller follows with
	// moveCursorToRight, which repaints with the flags set below.
	leftTrackNum_ = std::clamp(leftTrackNum_ + delta, 0, std::max(0, static_cast<int>(visTracks_.size()) - 1));
	textChanged_ = headerChanged_ = true;
}

void OrderListPanel::onGoOrderRequested(bool toNext)
{
	moveCursorToDown(toNext ? 1 : -1);
}

void OrderListPanel::onHScrollBarChanged(int num)
{
	Ui::EventGuard guard(isIgnoreToSlider_);
	if (config_->getMoveCursorByHScroll()) {
		// Cursor moves are relative, so the slider's absolute value is turned into a distance
		// first; no distance means no work.
		if (num != curPos_.track) moveCursorToRight(num - curPos_.track);
	}
	else if (num != leftTrackNum_) {
		const int old = leftTrackNum_;
		// Here the slider gives the leftmost column, and the cursor then moves by the same
		// distance to keep its place in the view. With column 2 leftmost and the cursor on 4, a
		// value of 5 asks for column 7. The view is set first because the move starts from it.
		leftTrackNum_ = num;
		textChanged_ = headerChanged_ = true;
		moveCursorToRight(num - old);
	}
}

void OrderListPanel::onVScrollBarChanged(int num)
{
	Ui::EventGuard guard(isIgnoreToSlider_);
	if (num != curPos_.order) moveCursorToDown(num - curPos_.order);
}

void OrderListPanel::onPatternEditorCurrentTrackChanged(int idx)
{
	// Only the signal back to the pattern side is held off; the slider is still told about the
	// move.
	Ui::EventGuard guard(isIgnoreToPattern_);
	if (idx != curPos_.track) moveCursorToRight(idx - curPos_.track);
}

void OrderListPanel::onPatternEditorCurrentOrderChanged(int num)
{
	Ui::EventGuard guard(isIgnoreToPattern_);
	if (num != curPos_.order) moveCursorToDown(num - curPos_.order);
}

void OrderListPanel::updatePositionByOrderUpdate(bool isFirstUpdate, bool forceJump, bool trackChanged)
{
	const int prevPlaying = playingOrder_;
	playingOrder_ = core_->getPlayingOrderNumber();
	// When the cursor does not follow playback, a new playing order only changes how rows are
	// marked, so the background is enough and the cursor stays.
	if (!forceJump && !config_->getFollowMode() && playingOrder_ != prevPlaying) {
		backChanged_ = true;
		repaint();
		return;
	}

	// Rows can only be scrolled in place when the last paint really happened.
	const bool paintPending = backChanged_ || textChanged_ || headerChanged_ || orderDownCount_ != 0;
	bool leftChanged = false;
	if (trackChanged) {
		const int trackNum = currentTrackNumber();
		// The facade gives a track number, while the cursor needs a column: with tracks 0, 3 and 5
		// visible, track 3 is column 1.
		const auto it = std::find(visTracks_.begin(), visTracks_.end(), trackNum);
		// A hidden current track has no column: the cursor keeps its own.
		if (it != visTracks_.end()) {
			const int old = curPos_.track;
			curPos_.track = static_cast<int>(it - visTracks_.begin());
			const int oldLeft = leftTrackNum_;
			leftTrackNum_ = layout_.followLeftTrack(leftTrackNum_, old, curPos_.track);
			if (leftTrackNum_ != oldLeft) {
				headerChanged_ = textChanged_ = true;
				leftChanged = true;
			}
		}
		emitHScroll();
		// The track changed but the order did not, so there is nothing to scroll vertically and
		// the update ends with a plain redraw.
		if (core_->getCurrentOrderNumber() == curPos_.order) {
			entryCnt_ = 0;
			backChanged_ = textChanged_ = true;
			repaint();
			return;
		}
	}
	else if (core_->getCurrentOrderNumber() == curPos_.order) {
		return;
	}

	const int count = orderCount();
	const int old = curPos_.order;
	// The position comes from the facade, so currentOrderChanged is not emitted; only the slider
	// has to hear of it.
	curPos_.order = std::clamp(core_->getCurrentOrderNumber(), 0, count - 1);
	emit vScrollBarChangeRequested(curPos_.order, count - 1);
	const int delta = curPos_.order - old;
	// Scrolling in place needs a downward move over an image that is still right. A first update,
	// a paint still due or a sideways shift rules that out, and 0 asks for a full redraw.
	if (delta < 0 || isFirstUpdate || paintPending || leftChanged) orderDownCount_ = 0;
	else orderDownCount_ = delta <= layout_.viewedRowCount() / 2 ? delta : 0;

	entryCnt_ = 0;
	backChanged_ = textChanged_ = true;
	repaint();
}

void OrderListPanel::onFollowModeChanged()
{
	const int count = orderCount();
	curPos_.order = std::clamp(core_->getCurrentOrderNumber(), 0, count - 1);
	emit vScrollBarChangeRequested(curPos_.order, count - 1);
	followModeChanged_ = backChanged_ = textChanged_ = true;
	repaint();
}

void OrderListPanel::onStoppedPlaySong()
{
	followModeChanged_ = backChanged_ = textChanged_ = true;
	repaint();
}

void OrderListPanel::onOrderEdited()
{
	const int count = orderCount();
	// Deleting or undoing can shorten the song below the cursor. The facade's order is moved along
	// with it, before the signal lets listeners read either of them.
	if (curPos_.order >= count) {
		curPos_.order = count - 1;
		core_->setCurrentOrderNumber(curPos_.order);
	}
	emit orderEdited();
}

void OrderListPanel::onSongLoaded()
{
	// The song number comes first because orderCount below depends on it.
	curSongNum_ = core_->getCurrentSongNumber();
	// The old type has to be kept before songStyle_ is overwritten, since the visible tracks are
	// converted from the old type to the new one.
	const SongType prevType = songStyle_.type;
	songStyle_ = core_->getSongStyle(curSongNum_);
	visTracks_ = gui_utils::adaptVisibleTrackList(visTracks_, prevType, songStyle_.type);
	if (visTracks_.empty()) visTracks_.push_back(0);

	curPos_ = {0, std::clamp(core_->getCurrentOrderNumber(), 0, orderCount() - 1)};
	// The facade wants a track number, so the first column's track is passed. A facade track
	// beyond the new song reads as -1 and is replaced here as well.
	if (currentTrackNumber() != visTracks_.front()) core_->setCurrentTrack(visTracks_.front());

	leftTrackNum_ = 0;
	setMaximumWidth(layout_.maximumWidth(static_cast<int>(visTracks_.size())));
	initDisplay();

	// These positions belong to cells of the previous song and may not exist in this one.
	hovPos_ = mousePressPos_ = mouseReleasePos_ = {-1, -1};
	selLeftAbovePos_ = selRightBelowPos_ = shiftPressedPos_ = {-1, -1};
	entryCnt_ = 0;
	selectAllState_ = -1;
	emit selected(false);
	redrawAll();
}

// Nothing has to be refreshed, because showContextMenu reads the shortcuts from the configuration
// each time it opens.
void OrderListPanel::onShortcutUpdated()
{
}

/********** Selection **********/
void OrderListPanel::setSelectedRectangle(const OrderPosition& start, const OrderPosition& end)
{
	// The two places may come in any order. From track 3, order 5 to track 1, order 8 the corners
	// become (1, 5) and (3, 8), which the range tests elsewhere rely on.
	selLeftAbovePos_ = {std::min(start.track, end.track), std::min(start.order, end.order)};
	selRightBelowPos_ = {std::max(start.track, end.track), std::max(start.order, end.order)};
	emit selected(true);
	backChanged_ = true;
	repaint();
}

bool OrderListPanel::isSelectedCell(int track, int order) const
{
	// Without a selection the right corner is -1, so no cell with a valid index passes.
	return selLeftAbovePos_.track <= track && track <= selRightBelowPos_.track && selLeftAbovePos_.order <= order
		   && order <= selRightBelowPos_.order;
}

bool OrderListPanel::hasValidSelection() const
{
	// Both corners are set and cleared together, so looking at one is enough.
	return selLeftAbovePos_.track >= 0 && selLeftAbovePos_.order >= 0;
}

/********** Events **********/
bool OrderListPanel::event(QEvent* event)
{
	switch (event->type()) {
	case QEvent::KeyPress:
		// A false result lets Qt offer the key to the parent widget.
		return keyPressed(static_cast<QKeyEvent*>(event));
	case QEvent::KeyRelease:
		return keyReleased(static_cast<QKeyEvent*>(event));
	case QEvent::HoverMove:
		return mouseHoverd(static_cast<QHoverEvent*>(event));
	default:
		return QWidget::event(event);
	}
}

bool OrderListPanel::keyPressed(QKeyEvent* event)
{
	if (!core_) return false;
	const int key = event->key();
	if (key == Qt::Key_Shift) {
		// The place where Shift went down is the fixed corner for the selection moves that follow.
		shiftPressedPos_ = curPos_;
		return true;
	}
	// While playback leads the cursor, keys that change the order are refused, but Left and Right
	// still work.
	const bool follow = isPlayingWithFollow();
	const OrderPosition before = curPos_;
	switch (key) {
	case Qt::Key_Home:
		if (follow) return false;
		moveCursorToDown(-curPos_.order);
		break;
	case Qt::Key_End:
		if (follow) return false;
		moveCursorToDown(orderCount() - 1 - curPos_.order);
		break;
	case Qt::Key_Up:
		if (follow) return false;
		moveCursorToDown(-1);
		break;
	case Qt::Key_Down:
		if (follow) return false;
		moveCursorToDown(1);
		break;
	case Qt::Key_PageUp:
		if (follow) return false;
		// The cast comes before the minus, so the value can't wrap should the length be unsigned.
		moveCursorToDown(-static_cast<int>(config_->getPageJumpLength()));
		break;
	case Qt::Key_PageDown:
		if (follow) return false;
		moveCursorToDown(static_cast<int>(config_->getPageJumpLength()));
		break;
	case Qt::Key_Left:
		moveCursorToRight(-1);
		break;
	case Qt::Key_Right:
		moveCursorToRight(1);
		break;
	default: {
		const auto mods = event->modifiers();
		// Digits on the keypad carry KeypadModifier and must pass; keys with other modifiers are
		// left for shortcuts.
		if (mods == Qt::NoModifier || (mods & Qt::KeypadModifier)) return enterOrder(key);
		return false;
	}
	}

	if (event->modifiers() & Qt::ShiftModifier) {
		// Shift may have gone down before the panel had the focus. The place before the move is
		// then the corner, so Shift+Down on order 4 selects orders 4 and 5.
		if (shiftPressedPos_.track < 0) shiftPressedPos_ = before;
		setSelectedRectangle(shiftPressedPos_, curPos_);
	}
	else {
		// A move without Shift drops the selection.
		onSelectPressed(0);
	}
	return true;
}

bool OrderListPanel::keyReleased(QKeyEvent* event)
{
	if (event->key() == Qt::Key_Shift) {
		shiftPressedPos_ = {-1, -1};
		return true;
	}
	return false;
}

bool OrderListPanel::mouseHoverd(QHoverEvent* event)
{
	if (!core_) return true;
	const QPoint p = event->position().toPoint();
	const OrderPosition pos{layout_.hoverTrack(p.x(), leftTrackNum_, static_cast<int>(visTracks_.size())),
							layout_.hoverOrder(p.y(), curPos_.order, orderCount())};
	// Many mouse moves stay within one cell, so a repaint is done only when the cell changes.
	if (pos != hovPos_) {
		hovPos_ = pos;
		headerChanged_ = backChanged_ = true;
		repaint();
	}
	return true;
}

void OrderListPanel::leaveEvent(QEvent*)
{
	hovPos_ = {-1, -1};
}

void OrderListPanel::mousePressEvent(QMouseEvent* event)
{
	if (!core_) return;
	const QPoint p = event->position().toPoint();
	// The press acts where it happened, also when no hover move reported that place.
	hovPos_ = {layout_.hoverTrack(p.x(), leftTrackNum_, static_cast<int>(visTracks_.size())),
			   layout_.hoverOrder(p.y(), curPos_.order, orderCount())};
	mousePressPos_ = hovPos_;
	mouseReleasePos_ = {-1, -1};
	// Only the left button clears the selection; a right click keeps it, so the menu can still
	// copy or clone it.
	if (event->button() == Qt::LeftButton) {
		selectAllState_ = -1;
		selLeftAbovePos_ = selRightBelowPos_ = {-1, -1};
		emit selected(false);
		backChanged_ = true;
		repaint();
	}
}

void OrderListPanel::mouseMoveEvent(QMouseEvent* event)
{
	if (!core_) return;
	// A drag counts only if it began on a cell; the row numbers and the header give negative
	// positions.
	if (!(event->buttons() & Qt::LeftButton) || mousePressPos_.track < 0 || mousePressPos_.order < 0) return;
	const QPoint p = event->position().toPoint();
	const int count = orderCount();
	hovPos_ = {layout_.hoverTrack(p.x(), leftTrackNum_, static_cast<int>(visTracks_.size())),
			   layout_.hoverOrder(p.y(), curPos_.order, count)};

	if (hovPos_.track >= 0) {
		// Over the header or past the last order the drag reaches the nearest order of the song.
		setSelectedRectangle(mousePressPos_, {hovPos_.track, layout_.clampedOrderAt(p.y(), curPos_.order, count)});
	}

	const bool trackMode = !config_->getMoveCursorByHScroll();
	// A drag over the row numbers goes one column left. When the slider stands for the view, the
	// view is moved explicitly as well, before the cursor.
	if (p.x() < layout_.rowNumberWidth() && leftTrackNum_ > 0) {
		if (trackMode) moveViewLeftTrack(-1);
		moveCursorToRight(-1);
	}
	else if (p.x() > width() - layout_.rowNumberWidth() && hovPos_.track != -1) {
		if (trackMode && leftTrackNum_ < getScrollableCountByTrack()) moveViewLeftTrack(1);
		moveCursorToRight(1);
	}

	if (!isPlayingWithFollow()) {
		// Each move event near the top or bottom edge steps one order. The pressed corner is a
		// fixed order, so the selection can grow beyond the rows in view.
		if (p.y() < layout_.headerHeight() + layout_.rowHeight()) moveCursorToDown(-1);
		else if (p.y() > height() - layout_.rowHeight()) moveCursorToDown(1);
	}
}

void OrderListPanel::mouseReleaseEvent(QMouseEvent* event)
{
	if (!core_) return;
	const QPoint p = event->position().toPoint();
	hovPos_ = {layout_.hoverTrack(p.x(), leftTrackNum_, static_cast<int>(visTracks_.size())),
			   layout_.hoverOrder(p.y(), curPos_.order, orderCount())};
	mouseReleasePos_ = hovPos_;
	const bool follow = isPlayingWithFollow();

	switch (event->button()) {
	case Qt::LeftButton:
		// Only a press and release on the same place is a click; anything else was a drag and has
		// already made its selection.
		if (mouseReleasePos_ == mousePressPos_) {
			const OrderPosition& pos = mouseReleasePos_;
			// Order -2 names a column without an order, so only the track changes, even during
			// playback.
			if (pos.order == -2 && pos.track >= 0) {
				if (pos.track != curPos_.track) moveCursorToRight(pos.track - curPos_.track);
			}
			else if (pos.order >= 0 && pos.track >= 0) {
				const int orderDistance = pos.order - curPos_.order;
				entryCnt_ = 0;
				if (pos.track != curPos_.track) moveCursorToRight(pos.track - curPos_.track);
				if (!follow && orderDistance) moveCursorToDown(orderDistance);
			}
			else if (pos.order >= 0 && pos.track == -2) {
				// Track -2 names a row without a column, so the cursor keeps its track.
				entryCnt_ = 0;
				if (!follow && pos.order != curPos_.order) moveCursorToDown(pos.order - curPos_.order);
			}
		}
		break;
	case Qt::RightButton:
		// The menu concerns the cell that was pressed, but opens where the button was released.
		showContextMenu(mousePressPos_, p);
		break;
	case Qt::BackButton:
		if (!follow) moveCursorToDown(-1);
		break;
	case Qt::ForwardButton:
		if (!follow) moveCursorToDown(1);
		break;
	default:
		break;
	}

	// The press is cleared last, since the cases above, the menu included, still read it.
	mousePressPos_ = mouseReleasePos_ = {-1, -1};
}

void OrderListPanel::wheelEvent(QWheelEvent* event)
{
	if (!core_ || isPlayingWithFollow()) return;
	// One wheel notch is 120 units and turning away from the user is positive, so 240 moves two
	// orders up.
	moveCursorToDown(-(event->angleDelta().y() / 120));
}

void OrderListPanel::resizeEvent(QResizeEvent* event)
{
	QWidget::resizeEvent(event);
	initDisplay();
	backChanged_ = textChanged_ = headerChanged_ = true;
	// The images were just replaced, so there is no earlier drawing that could be scrolled in
	// place.
	orderDownCount_ = 0;
	repaint();
}
