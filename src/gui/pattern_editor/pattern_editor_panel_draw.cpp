// Painting of the pattern grid from its cached layers.
#include <algorithm>
#include <array>
#include <stdexcept>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPalette>
#include <QRegion>
#include <QPainter>
#include "configuration/color_palette.h"
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/common/gui_utils.h"
#include "gui/common/note_name_manager.h"
#include "gui/pattern_editor/pattern_editor_panel.h"
#include "instrument/abstract_instrument.h"
#include "module/effect.h"

namespace
{
// The finished image keeps its rows area as a ring, so that following playback moves a start
// line instead of every pixel. A stretch of the rows area as shown (logical, from its top)
// lies in one or two stretches of the image.
struct Span
{
	int logical;
	int physical;
	int height;
};

int spansOf(int logicalTop, int height, int areaHeight, int ring, Span out[2])
{
	if (height <= 0 || areaHeight <= 0) return 0;
	const int physical = (logicalTop + ring) % areaHeight;
	if (physical + height <= areaHeight) {
		out[0] = {logicalTop, physical, height};
		return 1;
	}
	const int first = areaHeight - physical;
	out[0] = {logicalTop, physical, first};
	out[1] = {logicalTop + first, 0, height - first};
	return 2;
}

bool isMultiple(int step, int count) noexcept
{
	return count > 0 && step % count == 0;
}

// Two upper-case hex digits of 0-255, made once.
const QString& hex2(int v)
{
	static const std::array<QString, 256> TEXTS = [] {
		std::array<QString, 256> t;
		for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = QString("%1").arg(i, 2, 16, QChar('0')).toUpper();
		return t;
	}();
	return TEXTS[static_cast<size_t>(std::clamp(v, 0, 255))];
}

// A short text and a colour as one number: texts of up to four UTF-16 units, which is every
// cell text; longer ones answer 0 and are not kept.
quint64 stampKey(QStringView str, QRgb color)
{
	if (str.size() > 4 || str.isEmpty()) return 0;
	quint64 chars = 0;
	for (QChar c : str) chars = (chars << 16) | c.unicode();
	return (chars * 0x9E3779B97F4A7C15ull) ^ (static_cast<quint64>(color) << 1 | 1) ^ (static_cast<quint64>(str.size()) << 62);
}
}

void PatternEditorPanel::redrawByPatternChanged(bool patternSizeChanged)
{
	textChanged_ = true;
	if (patternSizeChanged) {
		clampSelectionToPattern();
		backChanged_ = foreChanged_ = true;
	}
	repaint();
}

void PatternEditorPanel::redrawByFocusChanged()
{
	if (hasFocussedBefore_) {
		focusChanged_ = true;
	}
	else {
		backChanged_ = textChanged_ = foreChanged_ = headerChanged_ = true;
		hasFocussedBefore_ = true;
	}
	repaint();
}

void PatternEditorPanel::redrawByHoverChanged()
{
	headerChanged_ = backChanged_ = true;
	repaint();
}

void PatternEditorPanel::redrawByMaskChanged()
{
	foreChanged_ = headerChanged_ = true;
	repaint();
}

void PatternEditorPanel::redrawPatterns()
{
	backChanged_ = textChanged_ = foreChanged_ = true;
	repaint();
}

void PatternEditorPanel::redrawAll()
{
	backChanged_ = textChanged_ = foreChanged_ = headerChanged_ = true;
	repaint();
}

void PatternEditorPanel::repairCursor()
{
	if (curPos_.track >= static_cast<int>(visTracks_.size())) curPos_.track = static_cast<int>(visTracks_.size()) - 1;
	if (curPos_.track < 0) curPos_.track = 0;
	curPos_.column = std::clamp(curPos_.column, 0, trackLayout_.columnCount(curPos_.track) - 1);
	const int orders = static_cast<int>(core_->getOrderSize(curSongNum_));
	// Through the normal path, so the facade and the scroll bars agree with the cursor.
	if (curPos_.order >= orders || curPos_.order < 0) applyVerticalMove(std::max(0, orders - 1), 0);
	else if (curPos_.step >= patternSize(curPos_.order) || curPos_.step < 0)
		applyVerticalMove(curPos_.order, std::max(0, patternSize(curPos_.order) - 1));
}

void PatternEditorPanel::paintEvent(QPaintEvent* event)
{
	if (!core_ || !isSongLoaded_.load() || !palette_) {
		// Opaque: nothing shows through, so even an empty grid paints its region.
		QPainter painter(this);
		painter.fillRect(event->rect(), palette_ ? palette_->patternEditorBackground : palette().color(QPalette::Base));
		return;
	}
	try {
		repairCursor();
		drawPattern(event->region());
	}
	catch (...) {
		// Paint what was finished before; a paint never throws into Qt.
		QPainter painter(this);
		painter.fillRect(this->rect(), palette_->patternEditorBackground);
	}
}

void PatternEditorPanel::drawPattern(const QRegion& region)
{
	const int r = std::max(1, static_cast<int>(devicePixelRatioF()));
	if (const auto pass = paintGate_.enter()) {

		const QSize wanted = size() * r;
		if (completePixmap_.size() != wanted) {
			rowGeom_ = PatternRowGeometry::compute(metrics_, height());
			recreatePixmaps();
			backChanged_ = textChanged_ = foreChanged_ = headerChanged_ = true;
		}
		const int maxWidth = std::min(width(), widthFromLeftToEnd_);
		const bool layersDirty = backChanged_ || textChanged_ || foreChanged_ || followModeChanged_;
		const bool rowsMoved = cursorMovedV_ || cursorMovedH_ || !backRows_.empty();
		const bool quick = nextPaintIsQuick();
		// Parts of the widget whose pixels change in this paint; what the paint region leaves
		// out of them is asked for again, so the window never keeps a stale part.
		QRegion changed;
		// After quick steps the layers hold only the rows that were drawn last: anything but
		// another quick step needs them whole again.
		if (layersStale_ && !quick) backChanged_ = textChanged_ = foreChanged_ = true;

		if (layersStale_ ? !quick : (layersDirty || (rowsMoved && !quick))) {
			// Everything that is flagged, then the whole image. Instruments may have come or
			// gone since the rows were drawn: look their sources up again.
			instSourceCache_.fill(INST_UNKNOWN);
			// Opaque everywhere (rows beyond the song show the plain background), so it can be
			// copied rather than blended.
			backPixmap_.fill(palette_->patternEditorBackground.rgb());
			if (textChanged_ || cursorMovedV_ || followModeChanged_) {
				textChanged_ = true;
				textPixmap_.fill(Qt::transparent);
			}
			if (foreChanged_ || cursorMovedV_ || followModeChanged_) {
				foreChanged_ = true;
				forePixmap_.fill(Qt::transparent);
			}
			drawRows(maxWidth);
			drawBorders(maxWidth, 0, rowGeom_.rowsHeight);
			if (headerChanged_) drawHeaders(maxWidth);
			composeAll(maxWidth);
			changed = this->rect();
		}
		else if (quick) {
			// Only the cursor or the hovered cell moved: scroll what is drawn and draw the rows
			// that changed.
			const int d = curPos_.step - lastDrawnCursor_.step;
			changed = quickRegion();
			// Shown rows that were not scrolled along with the image all show other rows now.
			if (d * metrics_.rowHeight != scrolledBy_) changed += rowsAreaRect();
			quickDrawRows(maxWidth);
			if (headerChanged_) {
				drawHeaders(maxWidth);
				composeHeader();
			}
		}
		else if (headerChanged_ || focusChanged_) {
			if (headerChanged_) drawHeaders(maxWidth);
			composeAll(maxWidth);
			changed = this->rect();
		}
		backChanged_ = textChanged_ = foreChanged_ = headerChanged_ = focusChanged_ = followModeChanged_ = false;
		cursorMovedV_ = cursorMovedH_ = false;
		backRows_.clear();
		scrolledBy_ = 0;
		const QRegion missed = changed - region;
		if (!missed.isEmpty()) update(missed);
	}

	// Only the asked-for parts, each from the same part of the image (a few row bands while
	// following: their bounding rectangle would be most of the window).
	QPainter painter(this);
	painter.setCompositionMode(QPainter::CompositionMode_Source);
	for (const QRect& rect : region) copyToWidget(painter, rect.intersected(this->rect()), r);
}

void PatternEditorPanel::copyToWidget(QPainter& painter, const QRect& target, int r)
{
	if (target.isEmpty()) return;
	const int areaTop = rowGeom_.rowsAreaTop;
	const int areaBottom = areaTop + rowGeom_.rowsAreaHeight;
	const auto copy = [&](int y, int h, int fromY) {
		if (h <= 0) return;
		painter.drawPixmap(QRect(target.x(), y, target.width(), h), completePixmap_,
						   QRect(target.x() * r, fromY * r, target.width() * r, h * r));
	};
	// Above and below the rows area the image is as shown; inside it, through the ring.
	const int headTop = target.top();
	const int headBottom = std::min(target.bottom() + 1, areaTop);
	copy(headTop, headBottom - headTop, headTop);
	const int rowsTop = std::max(target.top(), areaTop);
	const int rowsBottom = std::min(target.bottom() + 1, areaBottom);
	Span spans[2];
	const int n = spansOf(rowsTop - areaTop, rowsBottom - rowsTop, rowGeom_.rowsAreaHeight, ringOffset_, spans);
	for (int i = 0; i < n; ++i) copy(areaTop + spans[i].logical, spans[i].height, areaTop + spans[i].physical);
	const int tailTop = std::max(target.top(), areaBottom);
	copy(tailTop, target.bottom() + 1 - tailTop, tailTop);
}

void PatternEditorPanel::composeAll(int maxWidth)
{
	ringOffset_ = 0;
	const int r = std::max(1, static_cast<int>(devicePixelRatioF()));
	completePixmap_.fill(palette_->patternEditorBackground.rgb());
	QPainter p(&completePixmap_);
	const QRect src(0, rowGeom_.rowOffset * r, maxWidth * r, rowGeom_.rowsAreaHeight * r);
	const QRect dst(0, rowGeom_.rowsAreaTop, maxWidth, rowGeom_.rowsAreaHeight);
	p.setCompositionMode(QPainter::CompositionMode_Source);
	p.drawPixmap(dst, backPixmap_, src);
	p.setCompositionMode(QPainter::CompositionMode_SourceOver);
	p.drawPixmap(dst, textPixmap_, src);
	p.drawPixmap(dst, forePixmap_, src);
	p.drawPixmap(0, 0, headerPixmap_);
	p.end();
	if (!hasFocus()) drawShadow();
}

void PatternEditorPanel::composeHeader()
{
	QPainter p(&completePixmap_);
	p.setCompositionMode(QPainter::CompositionMode_Source);
	p.drawPixmap(0, 0, headerPixmap_);
	if (!hasFocus()) {
		p.setCompositionMode(QPainter::CompositionMode_SourceOver);
		p.fillRect(0, 0, width(), metrics_.headerHeight, palette_->patternEditorUnfocusedShadow);
	}
}

void PatternEditorPanel::composeBand(int layerTop, int layerHeight, int maxWidth)
{
	// Layer rows [layerTop, layerTop + layerHeight) as they show in the rows area.
	const int areaTop = rowGeom_.rowOffset;
	const int areaBottom = rowGeom_.rowOffset + rowGeom_.rowsAreaHeight;
	const int top = std::max(layerTop, areaTop);
	const int bottom = std::min(layerTop + layerHeight, areaBottom);
	if (bottom <= top) return;
	const int r = std::max(1, static_cast<int>(devicePixelRatioF()));
	QPainter p(&completePixmap_);
	Span spans[2];
	const int n = spansOf(top - areaTop, bottom - top, rowGeom_.rowsAreaHeight, ringOffset_, spans);
	for (int i = 0; i < n; ++i) {
		const int y = rowGeom_.rowsAreaTop + spans[i].physical;
		const int h = spans[i].height;
		const QRect src(0, (areaTop + spans[i].logical) * r, maxWidth * r, h * r);
		const QRect dst(0, y, maxWidth, h);
		p.setCompositionMode(QPainter::CompositionMode_SourceOver);
		p.fillRect(QRect(maxWidth, y, width() - maxWidth, h), palette_->patternEditorBackground);
		p.setCompositionMode(QPainter::CompositionMode_Source);
		p.drawPixmap(dst, backPixmap_, src);
		p.setCompositionMode(QPainter::CompositionMode_SourceOver);
		p.drawPixmap(dst, textPixmap_, src);
		p.drawPixmap(dst, forePixmap_, src);
		if (!hasFocus()) p.fillRect(QRect(0, y, width(), h), palette_->patternEditorUnfocusedShadow);
	}
}

std::vector<PatternPosition> PatternEditorPanel::rowPositions() const
{
	// One entry per row of the layers, the cursor row in the middle; order -1 where no row is shown.
	const int count = rowGeom_.visibleRowCount;
	const int mid = count / 2;
	std::vector<PatternPosition> rows(static_cast<size_t>(count), NO_PATTERN_POSITION);
	const bool neighbours = config_->getShowPreviousNextOrders();
	const int orders = static_cast<int>(core_->getOrderSize(curSongNum_));
	rows[static_cast<size_t>(mid)] = {-1, -1, curPos_.order, curPos_.step};

	int order = curPos_.order;
	int step = curPos_.step;
	for (int i = mid - 1; i >= 0; --i) {
		if (--step < 0) {
			if (!neighbours || order == 0) break;
			--order;
			step = patternSize(order) - 1;
		}
		rows[static_cast<size_t>(i)] = {-1, -1, order, step};
	}
	order = curPos_.order;
	step = curPos_.step;
	int size = patternSize(order);
	for (int i = mid + 1; i < count; ++i) {
		if (++step >= size) {
			if (!neighbours || order + 1 >= orders) break;
			++order;
			step = 0;
			size = patternSize(order);
		}
		rows[static_cast<size_t>(i)] = {-1, -1, order, step};
	}
	return rows;
}

bool PatternEditorPanel::canQuickDraw() const
{
	// The drawn rows can be moved when the cursor stayed in its order and view, by less than
	// half the rows; masks over other orders then move with them.
	if (headerChanged_ && lastDrawnLeftTrack_ != leftTrackVisIdx_) return false;
	if (lastDrawnCursor_.order != curPos_.order || lastDrawnLeftTrack_ != leftTrackVisIdx_) return false;
	if (lastDrawnCursor_.track < 0 || lastDrawnCursor_.track >= trackLayout_.trackCount()) return false;
	const int d = curPos_.step - lastDrawnCursor_.step;
	return std::abs(d) < rowGeom_.visibleRowCount / 2;
}

void PatternEditorPanel::drawRows(int maxWidth)
{
	QPainter fore(&forePixmap_);
	QPainter text(&textPixmap_);
	QPainter back(&backPixmap_);
	text.setFont(rowsFont_);

	const auto rows = rowPositions();
	const int mid = rowGeom_.visibleRowCount / 2;
	const int rowH = metrics_.rowHeight;
	for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
		const PatternPosition& pos = rows[static_cast<size_t>(i)];
		if (pos.order < 0) continue;
		const int top = rowGeom_.cursorRowTop + (i - mid) * rowH;
		const int baseline = rowGeom_.cursorRowBaseline + (i - mid) * rowH;
		drawOneRow(fore, text, back, pos.order, pos.step, top, baseline, maxWidth, i == mid);
	}
	if (foreChanged_) fillMutedTracks(fore, maxWidth, 0, rowGeom_.rowsHeight);
	lastDrawnCursor_ = curPos_;
	lastDrawnLeftTrack_ = leftTrackVisIdx_;
	layersStale_ = false;
	drawnPlayingPos_ = NO_PATTERN_POSITION;
	if (!config_->getFollowMode() && core_->isPlaySong()) {
		drawnPlayingPos_ = {-1, -1, core_->getPlayingOrderNumber(), core_->getPlayingStepNumber()};
	}
}

void PatternEditorPanel::quickDrawRows(int maxWidth)
{
	// Only the finished image moves; the rows that change are drawn into the layers at their
	// new places and copied into it. The layers' other rows are left behind (layersStale_).
	const int d = curPos_.step - lastDrawnCursor_.step;
	const int rowH = metrics_.rowHeight;
	const int count = rowGeom_.visibleRowCount;
	const int mid = count / 2;
	const auto rowTop = [&](int i) { return rowGeom_.cursorRowTop + (i - mid) * rowH; };

	// Layer rows that scroll into the rows area from beyond its edge.
	int exposedHeight = 0;
	const int exposedTop = exposedLayerTop(d, exposedHeight);
	// A move within the row changes only cell colours, so the texts and masks already in the
	// layers can stay, but only while the layers hold every row: after a scroll a row's texts
	// there may be another row's.
	const bool onlyBackground = d == 0 && !layersStale_;
	if (d != 0) {
		// The rows area of the image moves by turning its ring, not by copying it.
		const int area = rowGeom_.rowsAreaHeight;
		ringOffset_ = ((ringOffset_ + d * rowH) % area + area) % area;
		layersStale_ = true;
	}

	const auto rows = rowPositions();
	const std::vector<int> redraw = quickRows(rows);
	{
		QPainter fore(&forePixmap_);
		QPainter text(&textPixmap_);
		QPainter back(&backPixmap_);
		text.setFont(rowsFont_);
		textChanged_ = foreChanged_ = !onlyBackground;
		for (int i : redraw) {
			const int top = rowTop(i);
			for (QPainter* p : {&back, &text, &fore}) {
				if (onlyBackground && p != &back) continue;
				p->setCompositionMode(QPainter::CompositionMode_Source);
				p->fillRect(0, top, maxWidth, rowH,
							p == &back ? QColor(palette_->patternEditorBackground.rgb()) : QColor(Qt::transparent));
				p->setCompositionMode(QPainter::CompositionMode_SourceOver);
			}
			const PatternPosition& pos = rows[static_cast<size_t>(i)];
			if (pos.order < 0) continue;
			drawOneRow(fore, text, back, pos.order, pos.step, top, rowGeom_.cursorRowBaseline + (i - mid) * rowH,
					   maxWidth, i == mid);
			if (!onlyBackground) fillMutedTracks(fore, maxWidth, top, rowH);
		}
		textChanged_ = foreChanged_ = false;
	}
	for (int i : redraw) drawBorders(maxWidth, rowTop(i), rowH);
	for (int i : redraw) composeBand(rowTop(i), rowH, maxWidth);
	if (exposedHeight > 0) composeBand(exposedTop, exposedHeight, maxWidth);

	lastDrawnCursor_ = curPos_;
	lastDrawnLeftTrack_ = leftTrackVisIdx_;
}

bool PatternEditorPanel::nextPaintIsQuick() const
{
	const int r = std::max(1, static_cast<int>(devicePixelRatioF()));
	if (completePixmap_.size() != size() * r) return false;
	const bool layersDirty = backChanged_ || textChanged_ || foreChanged_ || followModeChanged_;
	const bool rowsMoved = cursorMovedV_ || cursorMovedH_ || !backRows_.empty();
	return rowsMoved && !layersDirty && !focusChanged_ && canQuickDraw();
}

int PatternEditorPanel::exposedLayerTop(int d, int& height) const
{
	height = std::min(std::abs(d) * metrics_.rowHeight, rowGeom_.rowsAreaHeight);
	if (d > 0) return rowGeom_.rowOffset + rowGeom_.rowsAreaHeight - height;
	if (d == 0) height = 0;
	return rowGeom_.rowOffset;
}

std::vector<int> PatternEditorPanel::quickRows(const std::vector<PatternPosition>& rows) const
{
	// The row the cursor left, the cursor row, the rows scrolled in from beyond the edge and
	// the rows whose hovered cell, row number or playing colour came or went.
	const int d = curPos_.step - lastDrawnCursor_.step;
	const int rowH = metrics_.rowHeight;
	const int count = rowGeom_.visibleRowCount;
	const int mid = count / 2;
	const auto rowTop = [&](int i) { return rowGeom_.cursorRowTop + (i - mid) * rowH; };
	std::vector<int> redraw;
	const auto add = [&redraw, count](int i) {
		if (i >= 0 && i < count && std::find(redraw.begin(), redraw.end(), i) == redraw.end()) redraw.push_back(i);
	};
	if (d != 0) add(mid - d);
	add(mid);
	int exposedHeight = 0;
	const int exposedTop = exposedLayerTop(d, exposedHeight);
	for (int i = 0; i < count && exposedHeight > 0; ++i) {
		if (rowTop(i) + rowH > exposedTop && rowTop(i) < exposedTop + exposedHeight) add(i);
	}
	for (const PatternPosition& h : backRows_) {
		for (int i = 0; i < count && i < static_cast<int>(rows.size()); ++i) {
			if (rows[static_cast<size_t>(i)].order == h.order && rows[static_cast<size_t>(i)].step == h.step) add(i);
		}
	}
	return redraw;
}

QRect PatternEditorPanel::rowsAreaRect() const
{
	return QRect(0, rowGeom_.rowsAreaTop, width(), rowGeom_.rowsAreaHeight);
}

QRegion PatternEditorPanel::quickRegion() const
{
	// Where the next quick paint changes the widget: the bands of the redrawn rows, the rows
	// scrolled in and, when it is redrawn, the header.
	const int mid = rowGeom_.visibleRowCount / 2;
	const int rowH = metrics_.rowHeight;
	const QRect area = rowsAreaRect();
	const auto band = [&](int layerTop, int height) {
		return QRect(0, rowGeom_.rowsAreaTop + layerTop - rowGeom_.rowOffset, width(), height).intersected(area);
	};
	QRegion region;
	for (int i : quickRows(rowPositions())) region += band(rowGeom_.cursorRowTop + (i - mid) * rowH, rowH);
	int exposedHeight = 0;
	const int exposedTop = exposedLayerTop(curPos_.step - lastDrawnCursor_.step, exposedHeight);
	if (exposedHeight > 0) region += band(exposedTop, exposedHeight);
	if (headerChanged_) region += QRect(0, 0, width(), metrics_.headerHeight);
	return region;
}

void PatternEditorPanel::repaintChanged()
{
	// Shown and only rows moved: the window system scrolls what it shows (in place, without a
	// paint), and only the rows that change are painted and sent to it.
	if (!isVisible() || !updatesEnabled() || !nextPaintIsQuick()) {
		repaint();
		return;
	}
	// Only what is not scrolled yet: a paint that did not happen (the window not exposed)
	// leaves the earlier scroll in place.
	const int dy = (curPos_.step - lastDrawnCursor_.step) * metrics_.rowHeight - scrolledBy_;
	const QRegion changed = quickRegion();
	if (dy == 0) {
		repaint(changed);
	}
	else if (std::abs(dy) < rowGeom_.rowsAreaHeight) {
		scroll(0, -dy, rowsAreaRect());
		scrolledBy_ += dy;
		repaint(changed);
	}
	else {
		repaint(changed + rowsAreaRect());
	}
}

void PatternEditorPanel::fillMutedTracks(QPainter& fore, int maxWidth, int top, int height)
{
	int x = metrics_.rowNumberWidth;
	for (int t = leftTrackVisIdx_; t < trackLayout_.trackCount() && x < maxWidth; ++t) {
		const int w = metrics_.trackWidth(trackLayout_.extraEffects(t));
		if (core_->isMute(trackNumber(t))) fore.fillRect(x, top, w, height, palette_->patternEditorMask);
		x += w;
	}
}

QColor PatternEditorPanel::rowColor(int order, int step) const
{
	if (!config_->getFollowMode() && core_->isPlaySong() && order == core_->getPlayingOrderNumber()
		&& step == core_->getPlayingStepNumber()) {
		return palette_->patternEditorCurrentPlayingStepBackground;
	}
	if (isMultiple(step, hl2Cnt_)) return palette_->patternEditorHighlightedStep2Background;
	if (isMultiple(step, hl1Cnt_)) return palette_->patternEditorHighlightedStep1Background;
	return palette_->patternEditorDefaultStepBackground;
}

void PatternEditorPanel::drawOneRow(QPainter& fore, QPainter& text, QPainter& back, int order, int step, int rowTop,
									int baseline, int maxWidth, bool isCursorRow)
{
	const int rowH = metrics_.rowHeight;
	const QColor bg = isCursorRow ? (isJam() ? palette_->patternEditorCurrentStepBackground
											 : palette_->patternEditorCurrentEditingStepBackground)
								  : rowColor(order, step);
	back.fillRect(0, rowTop, maxWidth, rowH, bg);

	if (order == markerPos_.order && step == markerPos_.step) {
		back.fillRect(0, rowTop, metrics_.rowNumberWidth, rowH, palette_->patternEditorMarker);
	}
	rowHovered_ = hovPos_.track == -2 && hovPos_.order == order && hovPos_.step == step;
	if (rowHovered_) back.fillRect(0, rowTop, metrics_.rowNumberWidth, rowH, palette_->patternEditorHoveredCellBackground);
	if (textChanged_) {
		const QColor numColor = isMultiple(step, hl2Cnt_)	? palette_->patternEditorHighlightedStep2Number
								: isMultiple(step, hl1Cnt_) ? palette_->patternEditorHighlightedStep1Number
															: palette_->patternEditorDefaultStepNumber;
		stampText(text, 1, baseline,
				  QString("%1").arg(step, metrics_.rowNumberDigits, metrics_.rowNumberRadix, QChar('0')).toUpper(),
				  numColor);
		try {
			rowKey_ = core_->searchKeySignatureAt(curSongNum_, order, step);
		}
		catch (...) {
			rowKey_ = KeySignature::C;
		}
	}

	int x = metrics_.rowNumberWidth;
	for (int t = leftTrackVisIdx_; t < trackLayout_.trackCount() && x < maxWidth; ++t) {
		x += drawStep(fore, text, back, t, order, step, x, baseline, rowTop);
	}

	if (foreChanged_ && order != curPos_.order) fore.fillRect(0, rowTop, maxWidth, rowH, palette_->patternEditorMask);
}

int PatternEditorPanel::drawStep(QPainter& fore, QPainter& text, QPainter& back, int trackVisIdx, int order, int step,
								 int x, int baseY, int rowY)
{
	(void)fore;  // muted tracks are masked over their whole height (fillMutedTracks)
	const int e = trackLayout_.extraEffects(trackVisIdx);
	const int width = metrics_.trackWidth(e);
	const int rowH = metrics_.rowHeight;
	const int lastCol = 4 + 2 * e;
	const bool isCursorRow = order == curPos_.order && step == curPos_.step;
	const bool trackHovered = hovPos_.order == -2 && hovPos_.track == trackVisIdx;

	for (int c = 0; c <= lastCol; ++c) {
		const QRect cell(x + metrics_.cellLeft(c), rowY, metrics_.cellWidth(c), rowH);
		if (isCursorRow && trackVisIdx == curPos_.track && c == curPos_.column) {
			back.fillRect(cell, palette_->patternEditorCurrentCellBackground);
		}
		if ((hovPos_.track == trackVisIdx && hovPos_.column == c && hovPos_.order == order && hovPos_.step == step)
			|| rowHovered_ || trackHovered) {
			back.fillRect(cell, palette_->patternEditorHoveredCellBackground);
		}
		if (selection_.contains(trackVisIdx, c, order, step)) back.fillRect(cell, palette_->patternEditorSelectionBackground);
	}

	if (!textChanged_) return width;

	const int track = trackNumber(trackVisIdx);
	const SoundSource src = trackSource(trackVisIdx);
	const QColor& emptyColor = isCursorRow ? palette_->patternEditorCurrentStepText : palette_->patternEditorDefaultStepText;
	const int w = metrics_.charWidth;

	// Note.
	const int note = core_->getStepNoteNumber(curSongNum_, track, order, step);
	const int noteX = x + metrics_.textLeft(0);
	if (note == -1 && isEmptyStepRest(track, order, step, e)) {
		stampEmptyStep(text, x, baseY, e, emptyColor);
		return width;
	}
	switch (note) {
	case -1:
		stampText(text, noteX, baseY, u"---", emptyColor);
		break;
	case -2:  // key off: two bars
		text.fillRect(noteX, rowY + 2 * rowH / 7, 3 * w, std::max(1, rowH / 7), palette_->patternEditorNoteText);
		text.fillRect(noteX, rowY + 4 * rowH / 7, 3 * w, std::max(1, rowH / 7), palette_->patternEditorNoteText);
		break;
	case -3:
	case -4:
	case -5:
	case -6:
		stampText(text, noteX + w / 2, baseY, "^" + QString::number(-note - 3), palette_->patternEditorNoteText);
		break;
	case -7:  // key cut: one bar
		text.fillRect(noteX, rowY + 2 * rowH / 5, 3 * w, std::max(1, rowH / 5), palette_->patternEditorNoteText);
		break;
	default:
	{
		QString name;
		if (note >= 0 && note < 96) {
			try {
				name = NoteNameManager::getManager().getNoteString(note, rowKey_);
			}
			catch (...) {
				// A key signature the notation has no names for: the plain names of C.
				try {
					name = NoteNameManager::getManager().getNoteString(note, KeySignature::C);
				}
				catch (...) {
					name = "???";
				}
			}
		}
		else {
			name = "???";
		}
		stampText(text, noteX, baseY, name, palette_->patternEditorNoteText);
		break;
	}
	}

	// Instrument.
	const int inst = core_->getStepInstrument(curSongNum_, track, order, step);
	const int instX = x + metrics_.textLeft(1);
	if (inst < 0) {
		stampText(text, instX, baseY, u"--", emptyColor);
	}
	else {
		const bool known = instrumentSource(inst) == static_cast<int>(src);
		stampText(text, instX, baseY, hex2(inst),
				  known ? palette_->patternEditorInstrumentText : palette_->patternEditorErrorText);
	}

	// Volume.
	const int vol = core_->getStepVolume(curSongNum_, track, order, step);
	const int volX = x + metrics_.textLeft(2);
	if (vol < 0) {
		stampText(text, volX, baseY, u"--", emptyColor);
	}
	else {
		int limit = 256;
		switch (src) {
		case SoundSource::FM: limit = 128; break;
		case SoundSource::SSG: limit = 16; break;
		case SoundSource::RHYTHM: limit = 32; break;
		case SoundSource::ADPCM: limit = 256; break;
		}
		if (vol < limit) {
			const bool reversed = src == SoundSource::FM && config_->getReverseFMVolumeOrder();
			stampText(text, volX, baseY, hex2(reversed ? 127 - vol : vol), palette_->patternEditorVolumeText);
		}
		else {
			stampText(text, volX, baseY, hex2(vol), palette_->patternEditorErrorText);
		}
	}

	// Effects.
	for (int i = 0; i <= e; ++i) {
		const std::string id = core_->getStepEffectID(curSongNum_, track, order, step, i);
		const int idX = x + metrics_.textLeft(3 + 2 * i);
		const bool emptyId = id == "--";
		// Ids are two ASCII letters or digits: no string is made for them.
		QChar idText[4];
		const qsizetype idLength = static_cast<qsizetype>(std::min<size_t>(id.size(), 4));
		for (qsizetype k = 0; k < idLength; ++k) idText[k] = QLatin1Char(id[static_cast<size_t>(k)]);
		stampText(text, idX, baseY, QStringView(idText, idLength),
				  emptyId ? emptyColor : palette_->patternEditorEffectText);

		const int v = core_->getStepEffectValue(curSongNum_, track, order, step, i);
		const int valX = x + metrics_.textLeft(4 + 2 * i);
		if (v < 0) {
			stampText(text, valX, baseY, u"--", emptyColor);
		}
		else {
			int shown = v;
			if (!emptyId && config_->getReverseFMVolumeOrder()) {
				const EffectType type = effect_utils::validateEffectId(src, id);
				if (type == EffectType::VolumeDelay && src == SoundSource::FM && v <= 127) shown = 127 - v;
				else if (type == EffectType::Brightness && v > 0) shown = 256 - v;
			}
			stampText(text, valX, baseY, hex2(std::clamp(shown, 0, 255)), palette_->patternEditorEffectText);
		}
	}
	return width;
}

bool PatternEditorPanel::isEmptyStepRest(int track, int order, int step, int extraEffects) const
{
	if (core_->getStepInstrument(curSongNum_, track, order, step) >= 0) return false;
	if (core_->getStepVolume(curSongNum_, track, order, step) >= 0) return false;
	for (int i = 0; i <= extraEffects; ++i) {
		if (core_->getStepEffectValue(curSongNum_, track, order, step, i) >= 0) return false;
		if (core_->getStepEffectID(curSongNum_, track, order, step, i) != "--") return false;
	}
	return true;
}

void PatternEditorPanel::stampEmptyStep(QPainter& painter, int x, int baseline, int extraEffects, const QColor& color)
{
	// Most steps of a song are empty: their dashes are made once per effect count and colour,
	// from the very stamps a cell at a time would use, and copied whole.
	const QChar tag(static_cast<char16_t>(EMPTY_STEP_TAG + std::clamp(extraEffects, 0, 255)));
	const QStringView name(&tag, 1);
	const quint64 key = stampKey(name, color.rgba());
	auto it = stamps_.constFind(key);
	if (it == stamps_.constEnd() || it->text != name) {
		if (stamps_.size() > 4096) stamps_.clear();
		const int lastCol = 4 + 2 * extraEffects;
		const int left = metrics_.textLeft(0);
		// Every cell's stamp, at its place relative to the note's.
		std::vector<std::pair<int, QPixmap>> parts;
		int width = 1;
		int height = 1;
		for (int c = 0; c <= lastCol; ++c) {
			const Stamp* cell = stampFor(c == 0 ? QStringView(u"---") : QStringView(u"--"), color);
			if (!cell) return;
			const int dx = metrics_.textLeft(c) - left;
			const QSize size = cell->pixmap.deviceIndependentSize().toSize();
			parts.emplace_back(dx, cell->pixmap);
			width = std::max(width, dx + size.width());
			height = std::max(height, size.height());
		}
		const int r = std::max(1, static_cast<int>(devicePixelRatioF()));
		QPixmap whole(width * r, height * r);
		whole.setDevicePixelRatio(r);
		whole.fill(Qt::transparent);
		QPainter p(&whole);
		for (const auto& part : parts) p.drawPixmap(part.first, 0, part.second);
		p.end();
		it = stamps_.insert(key, Stamp{name.toString(), whole});
	}
	painter.drawPixmap(x + metrics_.textLeft(0) - stampMargin_, baseline - stampAscent_, it->pixmap);
}

const PatternEditorPanel::Stamp* PatternEditorPanel::stampFor(QStringView str, const QColor& color)
{
	const quint64 key = stampKey(str, color.rgba());
	if (key == 0) return nullptr;
	auto it = stamps_.constFind(key);
	if (it == stamps_.constEnd() || it->text != str) {
		if (stamps_.size() > 4096) stamps_.clear();
		const QString text = str.toString();
		const QFontMetrics fm(rowsFont_);
		const int r = std::max(1, static_cast<int>(devicePixelRatioF()));
		const int margin = std::max(1, metrics_.charWidth / 2);
		QPixmap stamp((fm.horizontalAdvance(text) + 2 * margin) * r, (fm.ascent() + fm.descent()) * r);
		stamp.setDevicePixelRatio(r);
		stamp.fill(Qt::transparent);
		QPainter p(&stamp);
		p.setFont(rowsFont_);
		p.setPen(color);
		p.drawText(margin, fm.ascent(), text);
		p.end();
		it = stamps_.insert(key, Stamp{text, stamp});
		stampAscent_ = fm.ascent();
		stampMargin_ = margin;
	}
	return &*it;
}

void PatternEditorPanel::stampText(QPainter& painter, int x, int baseline, QStringView str, const QColor& color)
{
	// Cell texts repeat endlessly ("--", hex pairs, note names): each is rendered once per
	// colour and then only copied, which is what keeps a step of following cheap.
	const Stamp* stamp = stampFor(str, color);
	if (!stamp) {
		painter.setPen(color);
		painter.setFont(rowsFont_);
		painter.drawText(x, baseline, str.toString());
		return;
	}
	painter.drawPixmap(x - stampMargin_, baseline - stampAscent_, stamp->pixmap);
}

int PatternEditorPanel::instrumentSource(int inst)
{
	if (inst < 0 || inst >= static_cast<int>(instSourceCache_.size())) return INST_NONE;
	int8_t& cached = instSourceCache_[static_cast<size_t>(inst)];
	if (cached == INST_UNKNOWN) {
		const auto instrument = core_->getInstrument(inst);
		cached = instrument ? static_cast<int8_t>(instrument->getSoundSource()) : INST_NONE;
	}
	return cached;
}

void PatternEditorPanel::drawHeaders(int maxWidth)
{
	headerPixmap_.fill(Qt::transparent);
	QPainter p(&headerPixmap_);
	p.setFont(headerFont_);
	const int hh = metrics_.headerHeight;
	const int w = metrics_.charWidth;
	p.fillRect(0, 0, width(), hh, palette_->patternEditorHeaderBackground);
	p.setPen(palette_->patternEditorHeaderBorder);
	p.drawLine(QPointF(0, hh - 0.5), QPointF(width(), hh - 0.5));

	int x = metrics_.rowNumberWidth;
	for (int t = leftTrackVisIdx_; t < trackLayout_.trackCount() && x < maxWidth; ++t) {
		const int tw = metrics_.trackWidth(trackLayout_.extraEffects(t));
		p.setPen(palette_->patternEditorHeaderBorder);
		p.drawLine(x, 0, x, hh);
		if (hovPos_.order == -2 && hovPos_.track == t) p.fillRect(x, 0, tw, hh, palette_->patternEditorHoveredCellBackground);
		const TrackAttribute& attrib = trackAttribs_.at(static_cast<size_t>(trackNumber(t)));
		p.setPen(palette_->patternEditorHeaderText);
		// A long name is elided rather than run under the buttons.
		const QString name = gui_utils::getTrackName(songType_, attrib.source, attrib.channelInSource);
		p.drawText(x + w / 2, metrics_.headerNameBaseline,
				   p.fontMetrics().elidedText(name, Qt::ElideRight, std::max(0, metrics_.effectButtonOffset - w / 2 - 2)));
		const int bs = metrics_.effectButtonSize;
		p.fillRect(x + w / 2, hh - 4, metrics_.effectButtonOffset + 2 * bs - w / 2, 2,
				   core_->isMute(attrib.number) ? palette_->patternEditorMute : palette_->patternEditorUnmute);
		// "-" and "+" side by side, each framed over its whole hit area.
		QColor frame = palette_->patternEditorHeaderText;
		frame.setAlpha(70);
		const int by = metrics_.effectButtonTop;
		for (int i = 0; i < 2; ++i) {
			const QRect box(x + metrics_.effectButtonOffset + i * bs, by, bs, bs);
			p.setPen(frame);
			p.drawRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
			p.setPen(palette_->patternEditorHeaderText);
			p.drawText(box, Qt::AlignCenter, i == 0 ? QStringLiteral("-") : QStringLiteral("+"));
		}
		x += tw;
	}
}

void PatternEditorPanel::drawBorders(int maxWidth, int top, int height)
{
	QPainter p(&backPixmap_);
	const QColor& c = palette_->patternEditorBorder;
	p.fillRect(metrics_.rowNumberWidth, top, 1, height, c);
	int x = metrics_.rowNumberWidth;
	for (int t = leftTrackVisIdx_; t < trackLayout_.trackCount(); ++t) {
		x += metrics_.trackWidth(trackLayout_.extraEffects(t));
		if (x > maxWidth) break;
		p.fillRect(x, top, 1, height, c);
	}
}

void PatternEditorPanel::drawShadow()
{
	QPainter p(&completePixmap_);
	p.fillRect(QRect(0, 0, width(), height()), palette_->patternEditorUnfocusedShadow);
}

bool PatternEditorPanel::isSelectedCell(int trackVisIdx, int column, int order, int step) const
{
	return selection_.contains(trackVisIdx, column, order, step);
}
