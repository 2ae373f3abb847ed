// Order list drawing: three cached layers (row backgrounds, row texts, header) composed into
// one image; a repaint redraws only the layers flagged, and a follow step of up to half a
// screen scrolls the row layers and draws just the rows that changed.
#include "gui/order_list_editor/order_list_panel.h"

#include <algorithm>
#include <QPaintEvent>
#include <QPainter>
#include "configuration/color_palette.h"
#include "configuration/configuration.h"
#include "core/orris_composer.h"

namespace
{
const char* const RHYTM_NAMES[] = {"BD", "SD", "TOP", "HH", "TOM", "RIM"};

// Pads with zeros up to the given number of digits and does not cut longer numbers. Order 10 with
// two digits gives "0A" in base 16 and "10" in base 10.
QString rowNumberText(int order, int digits, int base)
{
	return QString("%1").arg(order, digits, base, QChar('0')).toUpper();
}

QString patternText(int pattern)
{
	return QString("%1").arg(pattern, 2, 16, QChar('0')).toUpper();
}
}

/********** Redraw requests **********/
void OrderListPanel::changeEditable()
{
	backChanged_ = true;
	repaint();
}

void OrderListPanel::redrawByPatternChanged(bool redrawBack)
{
	textChanged_ = true;
	if (redrawBack) backChanged_ = true;
	repaint();
}

void OrderListPanel::redrawByFocusChanged()
{
	// The first focus change redraws all three layers. Later ones need only the backgrounds, since
	// focus alters the centre row's colour and the shadow over the composed image, not the texts.
	if (hasFocussedBefore_) {
		backChanged_ = true;
		repaint();
	}
	else {
		hasFocussedBefore_ = true;
		redrawAll();
	}
}

void OrderListPanel::redrawByHoverChanged()
{
	headerChanged_ = backChanged_ = true;
	repaint();
}

void OrderListPanel::redrawAll()
{
	backChanged_ = textChanged_ = headerChanged_ = true;
	orderDownCount_ = 0;
	repaint();
}

void OrderListPanel::waitPaintFinish()
{
	// The order is reset only after the wait, because a paint pass reads curPos_.order repeatedly
	// for row positions and numbers.
	paintGate_.waitUntilIdle(*this);
	curPos_.order = 0;
}

/********** Paint flow **********/
void OrderListPanel::paintEvent(QPaintEvent* event)
{
	if (!core_ || !palette_) return;
	const QRect rect = event->rect().topLeft() == QPoint(0, 0) ? event->rect() : this->rect();
	drawList(rect);
}

void OrderListPanel::drawList(const QRect& rect)
{
	// Without a pass from the gate the flags keep their values for a later paint, and the image
	// composed before is shown again below.
	if (const auto pass = paintGate_.enter()) {
		try {
			if (backChanged_ || textChanged_ || headerChanged_ || followModeChanged_ || orderDownCount_) {
				const int r = std::max(1, static_cast<int>(devicePixelRatioF()));
				const int drawnWidth = layout_.drawnWidth(static_cast<int>(visTracks_.size()), leftTrackNum_);
				completePixmap_.fill(palette_->orderListBackground);

				if (!orderDownCount_ || followModeChanged_) {
					// Backgrounds are rebuilt on each pass through here, whichever flag asked for
					// it. The text layer is cleared only with textChanged_, the flag that also
					// makes drawRow write texts; clearing it without the flag would leave the rows
					// blank.
					backPixmap_.fill(Qt::transparent);
					if (textChanged_) textPixmap_.fill(Qt::transparent);
					drawRows(drawnWidth);
				}
				else {
					quickDrawRows(drawnWidth);
				}
				drawBorders(drawnWidth);
				if (headerChanged_) drawHeaders(drawnWidth);

				QPainter p(&completePixmap_);
				const QRect target(0, layout_.headerHeight(), drawnWidth, layout_.rowsAreaHeight());
				// The target is in logical pixels and the source in the pixmap's own, hence the
				// factor r. The offset skips the part of the row image above the visible area.
				const QRect source(0, layout_.rowsImageOffset() * r, drawnWidth * r, layout_.rowsAreaHeight() * r);
				p.drawPixmap(target, backPixmap_, source);
				p.drawPixmap(target, textPixmap_, source);
				p.drawPixmap(0, 0, headerPixmap_);
				if (!hasFocus()) p.fillRect(completePixmap_.rect(), palette_->orderListUnfocusedShadow);
			}
		}
		catch (...) {
			// A failed read of the song leaves the layers as they were; everything is drawn anew next time.
			backChanged_ = textChanged_ = headerChanged_ = true;
			// A failure must be followed by drawRows: quickDrawRows may have scrolled the layers
			// already, and scrolling them by the same count once more would shift the rows too
			// far.
			orderDownCount_ = 0;
			followModeChanged_ = false;
			QPainter p(this);
			p.drawPixmap(0, 0, completePixmap_);
			return;
		}
		backChanged_ = textChanged_ = headerChanged_ = followModeChanged_ = false;
		orderDownCount_ = 0;
	}

	// The image is laid at the origin unscaled; the painter clips it to the area to refresh, so a
	// partial refresh shows the matching part instead of the whole list shrunk into it.
	QPainter p(this);
	p.setClipRect(rect);
	p.drawPixmap(0, 0, completePixmap_);
}

/********** Rows **********/
void OrderListPanel::drawRow(QPainter& textPainter, QPainter& backPainter, int order, int y, bool isCentre,
							 bool playing, int drawnWidth)
{
	const int rowH = layout_.rowHeight();
	// Keeps the text at the same depth in each row: with the centre top at 100 and its baseline at
	// 115, a row at y 60 gets baseline 75.
	const int baseline = y + layout_.centreRowBaseline() - layout_.centreRowTop();
	const QColor& rowBack = isCentre ? (hasFocus() ? palette_->orderListCurrentEditingRowBackground
												   : palette_->orderListCurrentRowBackground)
									 : (playing ? palette_->orderListCurrentPlayingRowBackground
												: palette_->orderListDefaultRowBackground);
	backPainter.fillRect(0, y, drawnWidth, rowH, rowBack);
	if (textChanged_) {
		textPainter.setPen(palette_->orderListRowNumber);
		textPainter.drawText(1, baseline, rowNumberText(order, layout_.rowNumberDigits(), layout_.rowNumberBase()));
	}

	const std::vector<OrderInfo> infos = core_->getOrderData(curSongNum_, order);
	const int tw = layout_.trackWidth();
	const int count = static_cast<int>(visTracks_.size());
	textPainter.setPen(isCentre ? palette_->orderListCurrentRowText : palette_->orderListDefaultRowText);
	for (int i = leftTrackNum_; i < count; ++i) {
		const int x = layout_.columnX(i, leftTrackNum_);
		if (x >= drawnWidth) break;
		// The fills are laid in a fixed order (row, current cell, hover, selection), so a later
		// one covers or tints those before it.
		if (isCentre && i == curPos_.track) backPainter.fillRect(x, y, tw, rowH, palette_->orderListCurrentCellBackground);
		// Hover order -2 marks the hovered track's cell in every row, while hover track -2 marks
		// all cells of the hovered order alone.
		const bool hovered = (hovPos_.order == order || hovPos_.order == -2)
							 && (hovPos_.track == i || (hovPos_.track == -2 && hovPos_.order == order));
		if (hovered) backPainter.fillRect(x, y, tw, rowH, palette_->orderListHoveredCellBackground);
		if (hasValidSelection() && isSelectedCell(i, order)) {
			backPainter.fillRect(x, y, tw, rowH, palette_->orderListSelectionBackground);
		}
		if (textChanged_) {
			const auto& info = infos.at(static_cast<size_t>(trackAt(i)));
			textPainter.drawText(x + layout_.textOffset(), baseline, patternText(info.pattern));
		}
	}
}

void OrderListPanel::drawRows(int drawnWidth)
{
	QPainter textPainter(&textPixmap_);
	textPainter.setFont(rowsFont_);
	QPainter backPainter(&backPixmap_);

	const int rowH = layout_.rowHeight();
	const int centreTop = layout_.centreRowTop();
	const int count = orderCount();
	// In follow mode no row gets the playing colour, since -1 matches no order.
	const int playing = config_->getFollowMode() ? -1 : core_->getPlayingOrderNumber();

	drawRow(textPainter, backPainter, curPos_.order, centreTop, true, false, drawnWidth);
	centreDrawnOrder_ = curPos_.order;

	// Stops at order 0 or at the top of the image, whichever comes first. With centre top 100, row
	// height 20 and order 2 the limit is 60: order 1 lands at 80 and order 0 at 60.
	const int topLimit = std::max(0, centreTop - curPos_.order * rowH);
	for (int k = 1, y = centreTop - rowH; y >= topLimit; ++k, y -= rowH) {
		const int order = curPos_.order - k;
		drawRow(textPainter, backPainter, order, y, false, order == playing, drawnWidth);
	}

	lastDrawnOrder_ = curPos_.order;
	const int bottomLimit =
		std::min(layout_.rowsImageHeight() - layout_.rowsImageOffset(), centreTop + (count - curPos_.order - 1) * rowH);
	for (int k = 1, y = centreTop + rowH; y <= bottomLimit; ++k, y += rowH) {
		const int order = curPos_.order + k;
		drawRow(textPainter, backPainter, order, y, false, order == playing, drawnWidth);
		lastDrawnOrder_ = order;
	}
}

// Moves both layers up by k rows and redraws what the move leaves wrong: the old centre, the new
// centre and the rows entering at the bottom. With 11 rows of 20 pixels, the centre at 100 and k =
// 2, the old centre moves to 60 and the new rows start at 180.
void OrderListPanel::quickDrawRows(int drawnWidth)
{
	const int r = std::max(1, static_cast<int>(devicePixelRatioF()));
	const int k = orderDownCount_;
	const int rowH = layout_.rowHeight();
	const int imgH = layout_.rowsImageHeight();
	const int centreTop = layout_.centreRowTop();
	const QRect area(0, 0, drawnWidth * r, imgH * r);
	// QPixmap::scroll counts device pixels and leaves the uncovered strip as it was, so the
	// distance is scaled by r and the strip has to be cleared or painted over afterwards.
	textPixmap_.scroll(0, -k * rowH * r, area);
	backPixmap_.scroll(0, -k * rowH * r, area);

	QPainter textPainter(&textPixmap_);
	textPainter.setFont(rowsFont_);
	QPainter backPainter(&backPixmap_);

	// Painting a transparent colour in the default mode changes nothing; Source mode replaces the
	// old texts with transparency.
	textPainter.setCompositionMode(QPainter::CompositionMode_Source);
	textPainter.fillRect(0, centreTop - k * rowH, drawnWidth, rowH, Qt::transparent);
	textPainter.fillRect(0, centreTop, drawnWidth, rowH, Qt::transparent);
	textPainter.fillRect(0, imgH - k * rowH, drawnWidth, k * rowH, Qt::transparent);
	textPainter.setCompositionMode(QPainter::CompositionMode_SourceOver);

	// The old centre row is now an ordinary row above the centre.
	const bool oldText = textChanged_;
	// drawRow skips the texts unless this flag is set, yet the rows drawn here need them.
	textChanged_ = true;
	drawRow(textPainter, backPainter, centreDrawnOrder_, centreTop - k * rowH, false, false, drawnWidth);
	drawRow(textPainter, backPainter, curPos_.order, centreTop, true, false, drawnWidth);
	centreDrawnOrder_ = curPos_.order;

	const int count = orderCount();
	// Half the viewed rows lie below the centre, but not past the last order: with 11 rows and
	// order 7 this is 12, so after a last drawn order of 10, orders 11 and 12 are added.
	const int newLast = std::min(layout_.viewedRowCount() / 2 + curPos_.order, count - 1);
	int y = imgH - k * rowH;
	for (int o = lastDrawnOrder_ + 1; o <= newLast; ++o, y += rowH) {
		drawRow(textPainter, backPainter, o, y, false, false, drawnWidth);
	}
	lastDrawnOrder_ = std::max(lastDrawnOrder_, newLast);
	if (newLast == count - 1) {
		// Past the last order no row is painted over the old backgrounds, so k rows below it are
		// erased.
		const int below = centreTop + (newLast - curPos_.order + 1) * rowH;
		backPainter.setCompositionMode(QPainter::CompositionMode_Source);
		backPainter.fillRect(0, below, drawnWidth, k * rowH, Qt::transparent);
	}
	textChanged_ = oldText;
}

void OrderListPanel::drawBorders(int drawnWidth)
{
	QPainter p(&backPixmap_);
	p.setPen(palette_->orderListBorder);
	const int h = layout_.rowsImageHeight();
	const int rnw = layout_.rowNumberWidth();
	p.drawLine(rnw, 0, rnw, h);
	for (int x = rnw + layout_.trackWidth(); x <= drawnWidth; x += layout_.trackWidth()) p.drawLine(x, 0, x, h);
}

void OrderListPanel::drawHeaders(int drawnWidth)
{
	QPainter p(&headerPixmap_);
	p.setFont(headerFont_);
	const int hh = layout_.headerHeight();
	p.fillRect(0, 0, width(), hh, palette_->orderListHeaderBackground);
	p.setPen(palette_->orderListHeaderBorder);
	p.drawLine(QPointF(0, hh - 0.5), QPointF(width(), hh - 0.5));
	const int count = static_cast<int>(visTracks_.size());
	for (int i = leftTrackNum_; i < count; ++i) {
		const int x = layout_.columnX(i, leftTrackNum_);
		if (x >= drawnWidth) break;
		p.setPen(palette_->orderListHeaderBorder);
		p.drawLine(x, 0, x, hh);
		p.setPen(palette_->orderListHeaderText);
		p.drawText(QRect(x, 0, layout_.trackWidth(), layout_.headerTextHeight()), Qt::AlignCenter,
				   headerName(trackAt(i)));
	}
}

QString OrderListPanel::headerName(int trackNumber) const
{
	const TrackAttribute& attrib = songStyle_.trackAttribs.at(static_cast<size_t>(trackNumber));
	const int ch = attrib.channelInSource;
	switch (attrib.source) {
	case SoundSource::FM:
		// Channels 2, 6, 7 and 8 are named as operators in this song type. Other channels leave
		// the inner switch and get the numbered name, so channel 0 is "FM1".
		if (songStyle_.type == SongType::FM3chExpanded) {
			switch (ch) {
			case 2: return "OP1";
			case 6: return "OP2";
			case 7: return "OP3";
			case 8: return "OP4";
			default: break;
			}
		}
		return "FM" + QString::number(ch + 1);
	case SoundSource::SSG:
		return "SG" + QString::number(ch + 1);
	case SoundSource::RHYTHM:
		return (0 <= ch && ch < 6) ? RHYTM_NAMES[ch] : QString();
	case SoundSource::ADPCM:
		return "AP";
	}
	return QString();
}
