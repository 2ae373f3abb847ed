/*
 * Shows a sequence as columns over value rows, with a loop strip and a release strip underneath,
 * and lets it be edited with the mouse or as a line of text. Edits change the columns, loops or
 * release held here, reprint the text line and emit a signal for listeners. The grid and strips
 * are painted into a cached pixmap that is redrawn when marked dirty, while the hover cell and the
 * disabled shadow go on top at each paint. Mouse handling depends on hover events, which must have
 * set the current cell before a press, drag or release uses it.
 */
#include "gui/instrument_editor/visualized_instrument_macro_editor.h"
#include <algorithm>
#include <stdexcept>
#include <unordered_map>
#include <QApplication>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QWheelEvent>
#include "configuration/color_palette.h"
#include "gui/common/event_guard.h"
#include "gui/instrument_editor/sequence_graph_layout.h"
#include "gui/instrument_editor/sequence_loop_rules.h"
#include "gui/instrument_editor/sequence_text_line.h"
#include "ui_visualized_instrument_macro_editor.h"

namespace
{
QFont graphFont()
{
	QFont f = QApplication::font();
	f.setPointSize(10);
	return f;
}

// Captions of the release types in the release strip, built at the first paint.
const std::unordered_map<int, QString>& releaseCaptions()
{
	// Filled once per run, so captions keep the language that was active at the first call.
	static const std::unordered_map<int, QString> map = {
		{InstrumentSequenceRelease::NoRelease, ""},
		{InstrumentSequenceRelease::FixedRelease, QApplication::translate("VisualizedInstrumentMacroEditor", "Fixed")},
		{InstrumentSequenceRelease::AbsoluteRelease, QApplication::translate("VisualizedInstrumentMacroEditor", "Absolute")},
		{InstrumentSequenceRelease::RelativeRelease, QApplication::translate("VisualizedInstrumentMacroEditor", "Relative")},
	};
	return map;
}
}

// metrics_ is made from font_, and the height, ascent and leading from metrics_. Members are
// initialised in the order the class declares them, so that order has to be kept.
VisualizedInstrumentMacroEditor::VisualizedInstrumentMacroEditor(QWidget* parent)
	: QWidget(parent),
	  font_(graphFont()),
	  metrics_(font_),
	  fontHeight_(metrics_.height()),
	  fontAscent_(metrics_.ascent()),
	  fontLeading_(metrics_.leading()),
	  labelWidth_(0),
	  fieldHeight_(0),
	  maxDispRowCnt_(0),
	  upperRow_(-1),
	  defaultRow_(0),
	  hovRow_(-1),
	  hovCol_(-1),
	  seqType_(SequenceType::None),
	  permittedReleaseTypes_(sequence_text_line::FIXED_RELEASE_BIT),
	  isLabelOmitted_(false),
	  mmlBase_(0),
	  ui(new Ui::VisualizedInstrumentMacroEditor),
	  pressRow_(-1),
	  pressCol_(-1),
	  prevPressRow_(-1),
	  prevPressCol_(-1),
	  loopY_(0),
	  releaseY_(0),
	  loopBaseline_(0),
	  releaseBaseline_(0),
	  grabLoop_(-1),
	  isGrabLoopHead_(false),
	  isGrabRelease_(false),
	  isMultiReleaseState_(false),
	  isIgnoreEvent_(false),
	  isLayerDirty_(true),
	  layerPaintCount_(0)
{
	ui->setupUi(this);
	autoFitLabelWidth();
	// Makes the panel receive hover events without a pressed button; the hovered cell, and through
	// it each mouse edit, depends on them.
	ui->panel->setAttribute(Qt::WA_Hover);
	// Qt then does not erase the background, so a paint has to cover the whole exposed area
	// itself, which copying the pixmap does.
	ui->panel->setAttribute(Qt::WA_OpaquePaintEvent);
	ui->verticalScrollBar->setVisible(false);
	ui->panel->installEventFilter(this);
}

VisualizedInstrumentMacroEditor::~VisualizedInstrumentMacroEditor()
{
	delete ui;
}

void VisualizedInstrumentMacroEditor::setColorPalette(std::shared_ptr<ColorPalette> palette)
{
	// Until a palette is set, paints return without drawing anything.
	palette_ = std::move(palette);
	refreshLayer();
}

/********** Set-up **********/
void VisualizedInstrumentMacroEditor::setMaximumDisplayedRowCount(int count)
{
	maxDispRowCnt_ = count;
	refreshScrollBar();
	updateRowHeight();
}

void VisualizedInstrumentMacroEditor::setDefaultRow(int row)
{
	defaultRow_ = row;
}

// Each added row resets the scroll position to the lowest rows. Pass false for fitLabelWidth when
// adding many rows, and call autoFitLabelWidth once at the end.
void VisualizedInstrumentMacroEditor::AddRow(QString label, bool fitLabelWidth)
{
	labels_.push_back(label);
	refreshScrollBar();
	if (fitLabelWidth) autoFitLabelWidth();
	updateRowHeight();
}

void VisualizedInstrumentMacroEditor::clearRow()
{
	labels_.clear();
	autoFitLabelWidth();
}

void VisualizedInstrumentMacroEditor::setLabel(int row, QString text)
{
	// Throws std::out_of_range for a row that was not added.
	labels_.at(static_cast<std::size_t>(row)) = text;
	autoFitLabelWidth();
	refreshLayer();
}

void VisualizedInstrumentMacroEditor::clearAllLabelText()
{
	// Blanks the texts but keeps the entries, since the size of labels_ is also the number of
	// rows.
	std::fill(labels_.begin(), labels_.end(), QString());
	autoFitLabelWidth();
	refreshLayer();
}

void VisualizedInstrumentMacroEditor::autoFitLabelWidth()
{
	// The loop and release captions share the label margin, so it is at least as wide as "Release"
	// even when the row labels are shorter.
	int w = metrics_.horizontalAdvance(tr("Release") + " ");
	for (const QString& l : labels_) w = std::max(w, metrics_.horizontalAdvance(l + " "));
	labelWidth_ = w;
	updateColumnWidth();
}

void VisualizedInstrumentMacroEditor::setUpperRow(int row)
{
	upperRow_ = row;
	refreshLayer();
	// The guard stops the scroll bar's slot from working out upperRow_ again from a change made
	// here.
	const Ui::EventGuard guard(isIgnoreEvent_);
	// The scroll bar runs opposite to the rows. With 24 rows and 16 visible the maximum is 8:
	// upper row 15 gives value 8, the bottom, and upper row 23 gives 0, the top.
	ui->verticalScrollBar->setValue(ui->verticalScrollBar->maximum() + visibleRowCount() - row - 1);
}

void VisualizedInstrumentMacroEditor::setLabelDiaplayMode(bool isOmitted)
{
	isLabelOmitted_ = isOmitted;
	refreshLayer();
}

void VisualizedInstrumentMacroEditor::setMMLDisplay0As(int n)
{
	// Added when printing and subtracted when reading. With -12, row 0 prints as "-12" and a typed
	// "-12" is row 0 again.
	mmlBase_ = n;
}

void VisualizedInstrumentMacroEditor::setPermittedReleaseTypes(int types)
{
	// Used when the text line is parsed. Mouse clicks follow isMultiReleaseState_ instead, so a
	// graph with several release types needs both settings.
	permittedReleaseTypes_ = types;
}

void VisualizedInstrumentMacroEditor::setMultipleReleaseState(bool enabled)
{
	isMultiReleaseState_ = enabled;
}

void VisualizedInstrumentMacroEditor::setSequenceType(SequenceType type)
{
	seqType_ = type;
	updateLabels();
	printMML();
}

void VisualizedInstrumentMacroEditor::updateLabels()
{
	// The base graph's labels do not depend on the sequence type.
}

/********** Data **********/
void VisualizedInstrumentMacroEditor::checkColumn(int col) const
{
	// Shared guard for column access; it throws before a bad index reaches cols_.
	if (col < 0 || col >= static_cast<int>(cols_.size())) throw std::out_of_range("Invalid sequence column");
}

void VisualizedInstrumentMacroEditor::clearData()
{
	// Empties the graph without emitting a signal, unlike the editing methods below.
	cols_.clear();
	loops_.clear();
	release_.disable();
	updateColumnWidth();
	printMML();
	refreshLayer();
}

void VisualizedInstrumentMacroEditor::addSequenceData(int row, QString str, int subdata)
{
	cols_.push_back({row, subdata, str});
	updateColumnWidth();
	refreshLayer();
	updateSizeLabel();
	printMML();
	// Emitted last, when the column already exists, so that a listener can give it text or subdata
	// through setText and setSubdata.
	emit sequenceDataAdded(row, static_cast<int>(cols_.size()) - 1);
}

void VisualizedInstrumentMacroEditor::removeSequenceData()
{
	// The last column always stays. interpretMML relies on this when it shrinks the sequence and
	// then rewrites the first column.
	if (cols_.size() <= 1) return;
	cols_.pop_back();
	// Has to follow the pop, as it works with the new length. Going from 4 columns to 3, a loop
	// 2..3 becomes 2..2, a loop 3..3 goes and a release at 3 is switched off. Listeners get just
	// sequenceDataRemoved and must trim their own loops.
	sequence_loop_rules::trimToLength(loops_, release_, static_cast<int>(cols_.size()));
	updateColumnWidth();
	refreshLayer();
	updateSizeLabel();
	printMML();
	emit sequenceDataRemoved();
}

void VisualizedInstrumentMacroEditor::setSequenceData(int row, int col, QString str, int subdata)
{
	checkColumn(col);
	// Replaces the whole column, so old text and subdata are lost unless passed in again. A
	// listener to the signal below may fill them in afterwards.
	cols_[static_cast<std::size_t>(col)] = {row, subdata, str};
	refreshLayer();
	printMML();
	emit sequenceDataChanged(row, col);
}

void VisualizedInstrumentMacroEditor::setText(int col, QString text)
{
	checkColumn(col);
	cols_[static_cast<std::size_t>(col)].text = text;
	isLayerDirty_ = true;  // shown at the next paint
}

void VisualizedInstrumentMacroEditor::setSubdata(int col, int subdata)
{
	checkColumn(col);
	cols_[static_cast<std::size_t>(col)].subdata = subdata;
	printMML();
}

void VisualizedInstrumentMacroEditor::addLoop(int begin, int end, int times)
{
	// A new loop goes behind those with the same begin. Of two loops starting on one column, the
	// outer must therefore be added first: 0..3, then 0..1.
	loops_.insert(loops_.begin() + static_cast<std::ptrdiff_t>(sequence_loop_rules::insertionIndex(loops_, begin)),
				  Loop{begin, end, times});
	refreshLayer();
	printMML();
	emit loopAdded(InstrumentSequenceLoop(begin, end, times));
}

void VisualizedInstrumentMacroEditor::setRelease(const InstrumentSequenceRelease& release)
{
	// Sets the state without emitting releaseChanged, which the mouse and text edits do emit.
	release_ = release;
	refreshLayer();
	printMML();
}

int VisualizedInstrumentMacroEditor::getSequenceLength() const
{
	return static_cast<int>(cols_.size());
}

int VisualizedInstrumentMacroEditor::getSequenceAt(int col) const
{
	checkColumn(col);
	return cols_[static_cast<std::size_t>(col)].row;
}

int VisualizedInstrumentMacroEditor::getSequenceDataAt(int col) const
{
	checkColumn(col);
	return cols_[static_cast<std::size_t>(col)].subdata;
}

int VisualizedInstrumentMacroEditor::checkLoopRegion(int col)
{
	return sequence_loop_rules::checkLoopRegion(loops_, col);
}

QString VisualizedInstrumentMacroEditor::getLabel(int row) const
{
	return labels_.at(static_cast<std::size_t>(row));
}

QString VisualizedInstrumentMacroEditor::getMMLText() const
{
	return ui->lineEdit->text();
}

int VisualizedInstrumentMacroEditor::panelWidth() const
{
	return ui->panel->width();
}

void VisualizedInstrumentMacroEditor::initDisplay()
{
	pixmap_ = QPixmap(ui->panel->size());
	// A new pixmap has undefined content, so it has to be redrawn before it is shown.
	isLayerDirty_ = true;
}

/********** Geometry **********/
void VisualizedInstrumentMacroEditor::updateRowHeight()
{
	rowHeights_.clear();
	const int n = visibleRowCount();
	// The rows share the panel height less two font heights, one for each strip. With no rows the
	// list stays empty, and rowTop and rowHeight answer 0.
	if (!labels_.empty() && n > 0) rowHeights_ = sequence_graph_layout::spread(ui->panel->height() - 2 * fontHeight_, n);
}

void VisualizedInstrumentMacroEditor::updateColumnWidth()
{
	colWidths_.clear();
	if (!cols_.empty())
		colWidths_ = sequence_graph_layout::spread(ui->panel->width() - labelWidth_, static_cast<int>(cols_.size()));
}

void VisualizedInstrumentMacroEditor::refreshScrollBar()
{
	const int rows = static_cast<int>(labels_.size());
	// Rows beyond the display limit need scrolling, and the view goes to the lowest rows: 24 rows
	// with 16 visible give maximum 8, value 8 and upperRow_ 15.
	if (maxDispRowCnt_ < rows) {
		ui->verticalScrollBar->setVisible(true);
		{
			const Ui::EventGuard guard(isIgnoreEvent_);
			ui->verticalScrollBar->setMaximum(rows - maxDispRowCnt_);
			ui->verticalScrollBar->setValue(rows - maxDispRowCnt_);
		}
		upperRow_ = maxDispRowCnt_ - 1;
	}
	else {
		// Everything fits, so the highest row is on top; with no rows this is -1.
		upperRow_ = rows - 1;
		ui->verticalScrollBar->setVisible(false);
		const Ui::EventGuard guard(isIgnoreEvent_);
		ui->verticalScrollBar->setMaximum(0);
	}
	refreshLayer();
}

void VisualizedInstrumentMacroEditor::updateSizeLabel()
{
	ui->colSizeLabel->setText(tr("Size: %1").arg(cols_.size()));
}

int VisualizedInstrumentMacroEditor::visibleRowCount() const
{
	return std::min(maxDispRowCnt_, static_cast<int>(labels_.size()));
}

int VisualizedInstrumentMacroEditor::rowTop(int visRow) const
{
	int y = 0;
	// Visible rows count from the top of the panel. An index past the last row yields the bottom
	// edge of the field.
	for (int i = 0; i < visRow && i < static_cast<int>(rowHeights_.size()); ++i) y += rowHeights_[static_cast<std::size_t>(i)];
	return y;
}

int VisualizedInstrumentMacroEditor::rowHeight(int visRow) const
{
	if (visRow < 0 || visRow >= static_cast<int>(rowHeights_.size())) return 0;
	return rowHeights_[static_cast<std::size_t>(visRow)];
}

// Places text at the bottom of its row. For a row at 40 that is 20 high, and a font of height 16,
// ascent 12 and no leading, the baseline is 40 + 20 + 12 - 16 = 56.
int VisualizedInstrumentMacroEditor::rowBaseline(int visRow) const
{
	// Rows lower than the font would push the top label out of the panel.
	return std::max(rowTop(visRow) + rowHeight(visRow) + fontAscent_ + fontLeading_ / 2 - fontHeight_, fontAscent_);
}

int VisualizedInstrumentMacroEditor::columnX(int col) const
{
	return sequence_graph_layout::columnLeft(colWidths_, labelWidth_, col);
}

int VisualizedInstrumentMacroEditor::columnWidth(int col) const
{
	if (col < 0 || col >= static_cast<int>(colWidths_.size())) return 0;
	return colWidths_[static_cast<std::size_t>(col)];
}

/********** Slots **********/
void VisualizedInstrumentMacroEditor::on_colIncrToolButton_clicked()
{
	addSequenceData(defaultRow_, "", -1);
}

void VisualizedInstrumentMacroEditor::on_colDecrToolButton_clicked()
{
	removeSequenceData();
}

void VisualizedInstrumentMacroEditor::on_verticalScrollBar_valueChanged(int value)
{
	// Code that moves the scroll bar sets upperRow_ itself and raises this flag meanwhile.
	if (isIgnoreEvent_) return;
	upperRow_ = ui->verticalScrollBar->maximum() + visibleRowCount() - value - 1;
	refreshLayer();
}

void VisualizedInstrumentMacroEditor::on_lineEdit_editingFinished()
{
	// The reprint follows in either case: an accepted line comes back in standard form, and a
	// malformed one is replaced by the text of the unchanged sequence.
	interpretMML();
	printMML();
}

/********** Text line **********/
QString VisualizedInstrumentMacroEditor::convertSequenceDataUnitToMML(Column col)
{
	return QString::number(col.row + mmlBase_);
}

int VisualizedInstrumentMacroEditor::maxInMML() const
{
	// Exclusive bound for typed values once the display base is taken off, so a value has to name
	// an existing row.
	return static_cast<int>(labels_.size());
}

bool VisualizedInstrumentMacroEditor::interpretDataInMML(QString& text, int& cnt, std::vector<Column>& column)
{
	return sequence_text_line::readValue(text, cnt, column, mmlBase_, maxInMML());
}

bool VisualizedInstrumentMacroEditor::interpretSlopeInMML(QString& text, int& cnt, std::vector<Column>& column)
{
	return sequence_text_line::readSlope(text, cnt, column, mmlBase_, maxInMML());
}

void VisualizedInstrumentMacroEditor::printMML()
{
	if (cols_.empty()) return;
	ui->lineEdit->setText(sequence_text_line::print(cols_, loops_, release_,
													[this](const Column& c) { return convertSequenceDataUnitToMML(c); }));
}

// Replays the typed line as single edits so that listeners can follow through the usual signals.
// Typing three values over five columns removes four, changes the first and adds two.
void VisualizedInstrumentMacroEditor::interpretMML()
{
	if (cols_.empty()) return;
	const std::optional<sequence_text_line::Parsed> parsed = sequence_text_line::parse(
		ui->lineEdit->text(), permittedReleaseTypes_,
		[this](QString& t, int& p, std::vector<Column>& c) { return interpretSlopeInMML(t, p, c); },
		[this](QString& t, int& p, std::vector<Column>& c) { return interpretDataInMML(t, p, c); });
	// A malformed line is rejected before anything is touched.
	if (!parsed) return;

	while (cols_.size() > 1) removeSequenceData();
	const int first = parsed->cols.front().row;
	cols_.front() = {first, -1, QString()};
	refreshLayer();
	printMML();
	emit sequenceDataChanged(first, 0);
	for (std::size_t i = 1; i < parsed->cols.size(); ++i) addSequenceData(parsed->cols[i].row, "", -1);

	// Loops are set after the columns, since removing columns trims the loop list. The list is
	// taken over whole, so addLoop is bypassed and the signals are sent by hand.
	loops_ = parsed->loops;
	emit loopCleared();
	// Inner brackets close first, so going backwards announces an enclosing loop before those
	// nested in it. For "[1 [2]]" the order is 0..1, then 1..1.
	for (auto it = parsed->closedLoops.rbegin(); it != parsed->closedLoops.rend(); ++it)
		emit loopAdded(InstrumentSequenceLoop(it->begin, it->end, it->times));

	release_ = parsed->release;
	emit releaseChanged(release_);
	refreshLayer();
}

/********** Events **********/
bool VisualizedInstrumentMacroEditor::eventFilter(QObject* object, QEvent* event)
{
	if (object != ui->panel) return QWidget::eventFilter(object, event);
	switch (event->type()) {
	case QEvent::MouseButtonPress:
	// A double click counts as another press, so quick clicks each take effect, for example when
	// raising a loop count.
	case QEvent::MouseButtonDblClick:
		if (isEnabled()) mousePressEventInView(static_cast<QMouseEvent*>(event));
		return false;
	case QEvent::MouseButtonRelease:
		if (isEnabled()) mouseReleaseEventInView(static_cast<QMouseEvent*>(event));
		return false;
	case QEvent::MouseMove:
		if (isEnabled()) mouseMoveEventInView();
		return true;
	case QEvent::HoverMove:
		mouseHoverdEventInView(static_cast<QHoverEvent*>(event));
		return false;
	case QEvent::Leave:
		leaveEventInView();
		return false;
	case QEvent::Paint:
		paintEventInView(static_cast<QPaintEvent*>(event));
		return false;
	case QEvent::Resize:
		resizeEventInView(static_cast<QResizeEvent*>(event));
		return false;
	case QEvent::Wheel:
		wheelEventInView(static_cast<QWheelEvent*>(event));
		return false;
	default:
		return false;
	}
}

void VisualizedInstrumentMacroEditor::resizeEventInView(QResizeEvent* event)
{
	const int h = event->size().height();
	// The loop strip starts where the field ends. With a panel 200 high and a font height of 16,
	// the field ends at 168 and the release strip starts at 184.
	fieldHeight_ = loopY_ = h - 2 * fontHeight_;
	releaseY_ = h - fontHeight_;
	loopBaseline_ = loopY_ + fontAscent_ + fontLeading_ / 2;
	releaseBaseline_ = releaseY_ + fontAscent_ + fontLeading_ / 2;
	// The geometry helpers read the panel, which already has its new size.
	updateRowHeight();
	updateColumnWidth();
	pixmap_ = QPixmap(event->size());
	isLayerDirty_ = true;
}

void VisualizedInstrumentMacroEditor::leaveEventInView()
{
	// Taken before the hover cell is reset, because afterwards there is no rectangle left to
	// repaint.
	const QRect old = hoverRect();
	hovRow_ = hovCol_ = -1;
	ui->panel->update(old);
}

void VisualizedInstrumentMacroEditor::wheelEventInView(QWheelEvent* event)
{
	if (cols_.empty()) return;
	const Ui::EventGuard guard(isIgnoreEvent_);
	const int rows = static_cast<int>(labels_.size());
	const int max = std::max(0, rows - maxDispRowCnt_);
	// A wheel step of 120 moves one row. Turning it up lowers the value, which raises upperRow_
	// and brings higher rows into view.
	const int value = std::clamp(ui->verticalScrollBar->value() - event->angleDelta().y() / 120, 0, max);
	upperRow_ = ui->verticalScrollBar->maximum() + visibleRowCount() - value - 1;
	refreshLayer();
	ui->verticalScrollBar->setValue(value);
}

/********** Painting **********/
void VisualizedInstrumentMacroEditor::paintEventInView(QPaintEvent* event)
{
	if (!palette_) return;
	try {
		// Catches a panel whose size differs from the cached pixmap, which would otherwise be
		// copied with parts absent.
		if (pixmap_.size() != ui->panel->size()) {
			pixmap_ = QPixmap(ui->panel->size());
			isLayerDirty_ = true;
		}
		// A panel without area gives a null pixmap, on which no painter can work.
		if (pixmap_.isNull()) return;
		if (isLayerDirty_) {
			pixmap_.fill(Qt::black);
			// The painter lives in this block, so it has finished with the pixmap before the
			// pixmap is drawn on the panel.
			QPainter painter(&pixmap_);
			painter.setFont(font_);
			drawField(painter);
			drawLoop(painter);
			drawRelease(painter);
			drawBorder(painter);
			// Cleared after the last drawing step, so if one of them throws, the layer stays dirty
			// and the next paint tries again.
			isLayerDirty_ = false;
			++layerPaintCount_;
		}
		QPainter panelPainter(ui->panel);
		panelPainter.setClipRect(event->rect());
		// Copies just the exposed part, which keeps a hover change cheap.
		panelPainter.drawPixmap(event->rect(), pixmap_, event->rect());
		drawHoverCell(panelPainter);
		if (!isEnabled()) drawShadow(panelPainter);
	}
	catch (...) {
		// A paint never lets a failure out; the next paint starts afresh.
	}
}

void VisualizedInstrumentMacroEditor::fillCell(QPainter& painter, int col, int visRow, const QColor& color)
{
	painter.fillRect(columnX(col), rowTop(visRow), columnWidth(col), rowHeight(visRow), color);
}

void VisualizedInstrumentMacroEditor::drawOddColumnStripes(QPainter& painter, int height)
{
	for (int c = 1; c < static_cast<int>(cols_.size()); c += 2)
		painter.fillRect(columnX(c), 0, columnWidth(c), height, palette_->sequenceEditorAlternateColumn);
}

QRect VisualizedInstrumentMacroEditor::hoverRect() const
{
	// An empty rectangle stands for no hover. Rows of the field are 0 or more, and the two strips
	// are told apart by their own constants.
	if (hovCol_ < 0) return QRect();
	const int x = columnX(hovCol_);
	const int w = columnWidth(hovCol_);
	if (hovRow_ >= 0) return QRect(x, rowTop(hovRow_), w, rowHeight(hovRow_));
	if (hovRow_ == sequence_graph_layout::LOOP_STRIP) return QRect(x, loopY_, w, fontHeight_);
	if (hovRow_ == sequence_graph_layout::RELEASE_STRIP) return QRect(x, releaseY_, w, fontHeight_);
	return QRect();
}

void VisualizedInstrumentMacroEditor::refreshLayer()
{
	isLayerDirty_ = true;
	// Schedules a paint and does not run one, so several calls within one edit normally end in a
	// single redraw.
	ui->panel->update();
}

void VisualizedInstrumentMacroEditor::drawHoverCell(QPainter& painter)
{
	const QRect r = hoverRect();
	if (!r.isEmpty()) painter.fillRect(r, palette_->sequenceEditorHoveredCell);
}

void VisualizedInstrumentMacroEditor::drawField(QPainter& painter)
{
	const int v = visibleRowCount();
	painter.setPen(palette_->sequenceEditorLabelText);
	if (v > 0) {
		// Omitted mode offers the top, middle and bottom rows; otherwise candidates follow the
		// label step. labelledRows then drops those without enough room.
		const std::vector<int> candidates = isLabelOmitted_ ? std::vector<int>{0, v / 2, v - 1} : everyLabelRow(v - 1);
		for (int visRow : labelledRows(candidates, fieldHeight_)) {
			const int row = upperRow_ - visRow;
			if (0 <= row && row < static_cast<int>(labels_.size()))
				painter.drawText(1, rowBaseline(visRow), labels_[static_cast<std::size_t>(row)]);
		}
	}

	drawOddColumnStripes(painter, fieldHeight_);

	painter.setPen(palette_->sequenceEditorCellText);
	for (int c = 0; c < static_cast<int>(cols_.size()); ++c) {
		const Column& col = cols_[static_cast<std::size_t>(c)];
		// Values outside the scrolled range are not drawn. With upperRow_ 15 and 16 visible rows,
		// rows 0 to 15 pass, and row 12 lands on visible row 3.
		if (upperRow_ - v < col.row && col.row <= upperRow_) {
			const int visRow = upperRow_ - col.row;
			fillCell(painter, c, visRow, palette_->sequenceEditorCell);
			drawCellText(painter, c, visRow, col.text);
		}
	}
}

std::vector<int> VisualizedInstrumentMacroEditor::everyLabelRow(int last) const
{
	// With step 5 and upperRow_ 15, the visible rows 0, 5, 10 and 15 are picked, which are the
	// rows 15, 10, 5 and 0.
	const int step = sequence_graph_layout::labelStep(rowHeights_, fontHeight_);
	std::vector<int> rows;
	for (int i = 0; i <= last; ++i) {
		// Anchored on the row numbers, so scrolling keeps the same rows labelled.
		const int row = upperRow_ - i;
		if (row >= 0 && row % step == 0) rows.push_back(i);
	}
	return rows;
}

std::vector<int> VisualizedInstrumentMacroEditor::labelledRows(const std::vector<int>& candidates, int floorY) const
{
	std::vector<int> baselines;
	const int v = visibleRowCount();
	baselines.reserve(static_cast<std::size_t>(std::max(v, 0)));
	// Baselines are gathered for every visible row, not just the candidates, because the
	// candidates are indexes into this list.
	for (int i = 0; i < v; ++i) baselines.push_back(rowBaseline(i));
	// The descent is measured from the font; the leading above and below is shared.
	return sequence_graph_layout::labelsClearOfEachOther(candidates, baselines, fontAscent_, metrics_.descent(), floorY);
}

void VisualizedInstrumentMacroEditor::drawCellText(QPainter& painter, int col, int visRow, const QString& text)
{
	if (text.isEmpty()) return;
	const QRect cellRect(columnX(col) + 1, rowTop(visRow), columnWidth(col) - 1, rowHeight(visRow));
	if (cellRect.width() <= 0 || cellRect.height() <= 0) return;
	// One pixel is left free at each side of the text: a column 30 wide gives a cell of 29 and
	// room for 27.
	const int room = cellRect.width() - 2;
	QFont f = painter.font();
	QFontMetrics m(f);
	// Shrink first (down to a size that still reads), then elide what is still too wide.
	constexpr int MIN_POINT_SIZE = 6;
	auto fits = [&] {
		return m.horizontalAdvance(text) <= room && m.tightBoundingRect(text).height() <= cellRect.height();
	};
	while (!fits() && f.pointSize() > MIN_POINT_SIZE) {
		f.setPointSize(f.pointSize() - 1);
		// The metrics do not follow the font, so they are rebuilt after each size change or the
		// loop would test the old size.
		m = QFontMetrics(f);
	}
	const QString shown = m.horizontalAdvance(text) > room ? m.elidedText(text, Qt::ElideRight, std::max(room, 0)) : text;
	// On the row's baseline as the labels when the glyphs then lie inside the cell, else centred in it.
	const QRect ink = m.tightBoundingRect(shown);
	int baseline = rowBaseline(visRow);
	// The ink rectangle is relative to the baseline, so its top is usually negative. With cell top
	// 40, height 20, ink top -8 and ink height 8, the centred baseline is 40 + 6 + 8 = 54.
	if (baseline + ink.top() < cellRect.top() || baseline + ink.bottom() > cellRect.bottom())
		baseline = cellRect.top() + (cellRect.height() - ink.height()) / 2 - ink.top();
	// The smaller font and the clip must not leak into the next cell, which starts from the
	// painter's own font.
	painter.save();
	painter.setFont(f);
	painter.setClipRect(cellRect);
	painter.drawText(cellRect.left() + 1, baseline, shown);
	painter.restore();
}

void VisualizedInstrumentMacroEditor::drawLoop(QPainter& painter)
{
	const int width = ui->panel->width();
	painter.fillRect(0, loopY_, width, fontHeight_, palette_->sequenceEditorLoopBackground);
	painter.setPen(palette_->sequenceEditorLoopText);
	painter.drawText(1, loopBaseline_, tr("Loop"));

	for (int c = 0; c < static_cast<int>(cols_.size()); ++c) {
		const int x = columnX(c);
		const int w = columnWidth(c);
		// Outer loops precede inner ones in the list, so an inner loop is painted over the one
		// around it.
		for (const Loop& l : loops_) {
			if (l.begin > c) break;
			// Goes on instead of stopping, because a later loop in the list may still cover this
			// column.
			if (c > l.end) continue;
			painter.fillRect(x, loopY_, w, fontHeight_, palette_->sequenceEditorLoop);
			if (l.begin == c) {
				painter.fillRect(x, loopY_, 2, fontHeight_, palette_->sequenceEditorLoopEdge);
				// A loop played once is captioned without a number.
				const QString times = l.times == 1 ? QString() : QString::number(l.times);
				painter.drawText(QRect(x + 2, loopY_, w - 2, fontHeight_), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
								 tr("Loop %1").arg(times));
			}
			if (l.end == c) painter.fillRect(x + w - 2, loopY_, 2, fontHeight_, palette_->sequenceEditorLoopEdge);
		}
	}
}

void VisualizedInstrumentMacroEditor::drawRelease(QPainter& painter)
{
	const int width = ui->panel->width();
	painter.fillRect(0, releaseY_, width, fontHeight_, palette_->sequenceEditorReleaseBackground);
	painter.setPen(palette_->sequenceEditorReleaseText);
	painter.drawText(1, releaseBaseline_, tr("Release"));

	const auto& captions = releaseCaptions();
	for (int c = 0; c < static_cast<int>(cols_.size()); ++c) {
		const int x = columnX(c);
		if (release_.getType() != InstrumentSequenceRelease::NoRelease && release_.getBeginPos() == c) {
			// The release lasts from its first column to the end, so the fill runs to the panel's
			// right edge.
			painter.fillRect(x, releaseY_, width - x, fontHeight_, palette_->sequenceEditorRelease);
			painter.fillRect(x, releaseY_, 2, fontHeight_, palette_->sequenceEditorReleaseEdge);
			const auto it = captions.find(release_.getType());
			painter.setPen(palette_->sequenceEditorReleaseText);
			painter.drawText(x + 2, releaseBaseline_, it == captions.end() ? QString() : it->second);
		}
	}
}

void VisualizedInstrumentMacroEditor::drawBorder(QPainter& painter)
{
	painter.setPen(palette_->sequenceEditorBorder);
	painter.drawLine(labelWidth_, 0, labelWidth_, ui->panel->height());
	const int right = ui->panel->width();
	// Starts at 1, which leaves out a line along the panel's top edge.
	for (int i = 1; i < visibleRowCount(); ++i) {
		const int y = rowTop(i);
		painter.drawLine(labelWidth_, y, right, y);
	}
}

void VisualizedInstrumentMacroEditor::drawShadow(QPainter& painter)
{
	painter.fillRect(0, 0, ui->panel->width(), ui->panel->height(), palette_->sequenceEditorShadow);
}

/********** Mouse **********/
void VisualizedInstrumentMacroEditor::mouseHoverdEventInView(QHoverEvent* event)
{
	if (cols_.empty()) return;
	const QPoint p = event->position().toPoint();
	const int oldCol = hovCol_;
	const int oldRow = hovRow_;
	hovCol_ = sequence_graph_layout::hitColumn(colWidths_, labelWidth_, p.x(), hovCol_);
	hovRow_ = sequence_graph_layout::hitRow(rowHeights_, loopY_, releaseY_, p.y(), hovRow_);
	if (hovCol_ != oldCol || hovRow_ != oldRow) {
		// Only the two hover cells change; the cached layer stays.
		const int newCol = hovCol_;
		const int newRow = hovRow_;
		// hoverRect reads the members, so the old cell is put back for a moment to get its
		// rectangle. The update then covers the old cell and the new one.
		hovCol_ = oldCol;
		hovRow_ = oldRow;
		const QRect old = hoverRect();
		hovCol_ = newCol;
		hovRow_ = newRow;
		ui->panel->update(old.united(hoverRect()));
	}
}

int VisualizedInstrumentMacroEditor::detectRowNumberForMouseEvent(int, int internalRow) const
{
	// Visible row 3 under upperRow_ 15 is row 12. ToneNoiseMacroEditor overrides this because its
	// lanes do not scroll.
	return upperRow_ - internalRow;
}

void VisualizedInstrumentMacroEditor::mousePressEventInView(QMouseEvent* event)
{
	if (cols_.empty()) return;
	// The pressed cell is the hovered one; the event's own position is used just to find a loop or
	// release edge near the pointer.
	pressRow_ = hovRow_;
	pressCol_ = hovCol_;
	const int x = qRound(event->position().x());
	const Qt::MouseButton button = event->button();

	if (button == Qt::LeftButton) {
		if (pressRow_ == sequence_graph_layout::LOOP_STRIP) {
			std::vector<int> lefts;
			std::vector<int> rights;
			for (int c = 0; c < static_cast<int>(cols_.size()); ++c) {
				lefts.push_back(columnX(c));
				rights.push_back(columnX(c) + columnWidth(c));
			}
			// Grabbing an edge changes nothing yet. The move is carried out when the button is
			// released.
			const sequence_loop_rules::EdgeGrab grab = sequence_loop_rules::grabEdge(loops_, lefts, rights, x);
			grabLoop_ = grab.loop;
			isGrabLoopHead_ = grab.head;
		}
		else if (pressRow_ == sequence_graph_layout::RELEASE_STRIP) {
			if (release_.getType() != InstrumentSequenceRelease::NoRelease && release_.getBeginPos() >= 0) {
				const int left = columnX(release_.getBeginPos());
				// Three pixels on either side of the release edge count as a grab.
				if (left - 3 <= x && x <= left + 3) isGrabRelease_ = true;
			}
		}
	}

	if (pressCol_ >= 0) {
		// A grabbed edge takes precedence, so starting a drag does not also raise the loop's
		// count.
		if (pressRow_ == sequence_graph_layout::LOOP_STRIP && grabLoop_ < 0) {
			const int idx = checkLoopRegion(pressCol_);
			if (button == Qt::LeftButton) {
				// A left click outside the loops creates a loop of one column played once; inside,
				// it raises the count of the innermost loop there.
				if (idx < 0) {
					addLoop(pressCol_, pressCol_, 1);
				}
				else {
					Loop& l = loops_[static_cast<std::size_t>(idx)];
					++l.times;
					printMML();
					emit loopChanged(l.begin, l.end, InstrumentSequenceLoop(l.begin, l.end, l.times));
				}
			}
			else if (button == Qt::RightButton && idx >= 0) {
				Loop& l = loops_[static_cast<std::size_t>(idx)];
				// A right click undoes left clicks: it lowers the count, and at 1 it removes the
				// loop along with those nested in it.
				if (l.times <= 1) {
					// A copy, because l refers into loops_ and is no longer valid after the
					// removal, while the signal still needs the range.
					const Loop gone = l;
					sequence_loop_rules::removeWithInnerLoops(loops_, static_cast<std::size_t>(idx));
					printMML();
					emit loopRemoved(gone.begin, gone.end);
				}
				else {
					--l.times;
					printMML();
					emit loopChanged(l.begin, l.end, InstrumentSequenceLoop(l.begin, l.end, l.times));
				}
			}
		}
		else if (pressRow_ >= 0) {
			setSequenceData(detectRowNumberForMouseEvent(pressCol_, pressRow_), pressCol_, "", -1);
			// Remembers the cell just written, so that moving within it does not write again. A
			// second write would undo the toggle of a tone or noise lane.
			prevPressRow_ = hovRow_;
			prevPressCol_ = hovCol_;
		}
		else if (pressRow_ == sequence_graph_layout::RELEASE_STRIP && !isGrabRelease_) {
			bool changed = false;
			const bool none = release_.getType() == InstrumentSequenceRelease::NoRelease || release_.getBeginPos() < 0;
			// A left click sets a fixed release when there is none, and moves it when the click
			// lies before it. At or after it, the click steps from fixed to absolute to relative
			// and back to fixed, if several types are enabled.
			if (button == Qt::LeftButton) {
				if (none) {
					release_ = InstrumentSequenceRelease(InstrumentSequenceRelease::FixedRelease, pressCol_);
					changed = true;
				}
				else if (pressCol_ < release_.getBeginPos()) {
					release_.setBeginPos(pressCol_);
					changed = true;
				}
				else if (isMultiReleaseState_) {
					switch (release_.getType()) {
					case InstrumentSequenceRelease::FixedRelease:
						release_.setType(InstrumentSequenceRelease::AbsoluteRelease);
						break;
					case InstrumentSequenceRelease::AbsoluteRelease:
						release_.setType(InstrumentSequenceRelease::RelativeRelease);
						break;
					default:
						release_.setType(InstrumentSequenceRelease::FixedRelease);
						break;
					}
					changed = true;
				}
			}
			else if (button == Qt::RightButton) {
				// A right click inside the release range switches it off; one before the range
				// leaves it alone.
				if (none || pressCol_ >= release_.getBeginPos()) {
					release_.disable();
					changed = true;
				}
			}
			if (changed) {
				printMML();
				emit releaseChanged(release_);
			}
		}
	}
	refreshLayer();
}

void VisualizedInstrumentMacroEditor::mouseMoveEventInView()
{
	// A press on a strip has a negative row, so dragging from there draws no values. The pointer
	// must also be over a field cell now.
	if (cols_.empty() || pressRow_ < 0 || pressCol_ < 0 || hovRow_ < 0 || hovCol_ < 0) return;
	if (hovRow_ == prevPressRow_ && hovCol_ == prevPressCol_) return;
	prevPressRow_ = hovRow_;
	prevPressCol_ = hovCol_;
	// Writes the cell under the pointer alone, so columns a fast drag jumps over keep their
	// values.
	setSequenceData(detectRowNumberForMouseEvent(hovCol_, hovRow_), hovCol_, "", -1);
}

void VisualizedInstrumentMacroEditor::mouseReleaseEventInView(QMouseEvent* event)
{
	if (cols_.empty()) return;
	// A loop grab and a release grab exclude each other, since a press lies on one strip. Dropping
	// outside the columns leaves the release where it was.
	if (grabLoop_ < 0) {
		if (isGrabRelease_ && event->button() == Qt::LeftButton && hovCol_ >= 0) {
			release_.setBeginPos(hovCol_);
			printMML();
			emit releaseChanged(release_);
		}
	}
	else if (event->button() == Qt::LeftButton) {
		moveLoop();
	}
	// Reset whatever button was released. The next press tests grabLoop_ and isGrabRelease_ and
	// would skip its click action if they were left set.
	grabLoop_ = -1;
	isGrabLoopHead_ = false;
	isGrabRelease_ = false;
	pressRow_ = pressCol_ = prevPressRow_ = prevPressCol_ = -1;
	refreshLayer();
}

void VisualizedInstrumentMacroEditor::moveLoop()
{
	if (hovCol_ < 0 || grabLoop_ < 0) return;
	// moveEdge may reorder the list and then updates k, so the moved loop is read at k afterwards
	// and not at grabLoop_.
	std::size_t k = static_cast<std::size_t>(grabLoop_);
	Loop prev;
	switch (sequence_loop_rules::moveEdge(loops_, k, isGrabLoopHead_, hovCol_, prev)) {
	case sequence_loop_rules::EdgeMove::Removed:
		printMML();
		// Listeners know a loop by its range, so this signal and loopChanged both carry the range
		// from before the move.
		emit loopRemoved(prev.begin, prev.end);
		break;
	case sequence_loop_rules::EdgeMove::Changed: {
		const Loop& l = loops_[k];
		printMML();
		emit loopChanged(prev.begin, prev.end, InstrumentSequenceLoop(l.begin, l.end, l.times));
		break;
	}
	case sequence_loop_rules::EdgeMove::Unchanged:
		break;
	}
}
