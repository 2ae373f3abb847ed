/*
 * Edits the parameters of one FM operator with sliders and draws the resulting envelope. A slider
 * change redraws the graph and, unless isIgnoreEvent_ is set, is reported through
 * operatorValueChanged; setValue goes through the same sliders and so reports too. DT may be
 * displayed signed, but value, toString and the signals use its unsigned form. The graph is drawn
 * into graphImage_, which an event filter copies to the viewport on paint events. Drawing needs
 * both a palette and an image, and the image is created on show or resize.
 */
#include "gui/instrument_editor/fm/fm_operator_table.h"
#include <stdexcept>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPainter>
#include <QPaintEvent>
#include "configuration/color_palette.h"
#include "gui/common/event_guard.h"
#include "gui/common/labeled_vertical_slider.h"
#include "gui/instrument_editor/fm/fm_envelope_graph.h"
#include "gui/instrument_editor/fm/fm_text_codec.h"
#include "ui_fm_operator_table.h"

using Ui::FMOperatorParameter;

FMOperatorTable::FMOperatorTable(QWidget* parent)
	: QFrame(parent), ui(new Ui::FMOperatorTable), number_(0), isDTSigned_(false), isIgnoreEvent_(false), xr_(1), yr_(1)
{
	ui->setupUi(this);
	ui->groupBox->setContextMenuPolicy(Qt::CustomContextMenu);

	// The maxima set here are the parameter ranges of the sliders; DT starts unsigned and
	// setDTDisplayType changes its range later.
	const struct
	{
		FMOperatorParameter param;
		LabeledVerticalSlider* slider;
		const char* caption;
		int max;
	} table[] = {
		{FMOperatorParameter::AR, ui->arSlider, "AR", 31}, {FMOperatorParameter::DR, ui->drSlider, "DR", 31},
		{FMOperatorParameter::SR, ui->srSlider, "SR", 31}, {FMOperatorParameter::RR, ui->rrSlider, "RR", 15},
		{FMOperatorParameter::SL, ui->slSlider, "SL", 15}, {FMOperatorParameter::TL, ui->tlSlider, "TL", 127},
		{FMOperatorParameter::KS, ui->ksSlider, "KS", 3},  {FMOperatorParameter::ML, ui->mlSlider, "ML", 15},
		{FMOperatorParameter::DT, ui->dtSlider, "DT", 7},
	};
	for (const auto& e : table) {
		e.slider->setText(e.caption);
		e.slider->setMaximum(e.max);
		sliderMap_.insert(e.param, e.slider);
		// Copied because e refers to the local table, which is gone by the time the slot runs.
		const FMOperatorParameter param = e.param;
		LabeledVerticalSlider* slider = e.slider;
		connect(slider, &LabeledVerticalSlider::valueChanged, this, [this, param](int value) {
			// Comes before the ignore check so that the graph also follows changes that are not
			// reported.
			repaintGraph();
			if (isIgnoreEvent_) return;
			// The display mode is tested when the signal arrives, since it can change after the
			// connection is made.
			if (param == FMOperatorParameter::DT && isDTSigned_) value = fm_text_codec::unsignDetune(value);
			emit operatorValueChanged(param, value);
		});
	}
	ui->ssgegSlider->setEnabled(false);
	ui->ssgegSlider->setText(tr("Type"));
	ui->ssgegSlider->setMaximum(7);
	connect(ui->ssgegSlider, &LabeledVerticalSlider::valueChanged, this, [this](int value) {
		repaintGraph();
		if (!isIgnoreEvent_) emit operatorValueChanged(FMOperatorParameter::SSGEG, value);
	});
	// The filter must sit on the viewport, because a scroll area receives its paint events there
	// and not on the frame itself.
	ui->envFrame->viewport()->installEventFilter(this);
}

FMOperatorTable::~FMOperatorTable()
{
	delete ui;
}

// Does not redraw; the colours take effect at the next repaintGraph.
void FMOperatorTable::setColorPalette(std::shared_ptr<ColorPalette> palette)
{
	palette_ = std::move(palette);
}

void FMOperatorTable::setEnvelopeSetNames(std::vector<QString> list)
{
	envelopeSetNames_ = std::move(list);
}

// n counts from 0 and is what the copy and paste signals carry; the title shows n + 1.
void FMOperatorTable::setOperatorNumber(int n)
{
	number_ = n;
	ui->groupBox->setTitle(tr("Operator %1").arg(n + 1));
}

int FMOperatorTable::operatorNumber() const
{
	return number_;
}

// For SSGEG, -1 means off and leaves the slider where it is, so its type is still there when the
// box is checked again. A parameter without a slider throws std::out_of_range.
void FMOperatorTable::setValue(FMOperatorParameter param, int value)
{
	if (param == FMOperatorParameter::SSGEG) {
		if (value == -1) {
			ui->ssgegCheckBox->setChecked(false);
		}
		else {
			ui->ssgegCheckBox->setChecked(true);
			ui->ssgegSlider->setValue(value);
		}
		return;
	}
	auto it = sliderMap_.find(param);
	if (it == sliderMap_.end()) throw std::out_of_range("FMOperatorTable has no such parameter");
	// A register value outside 0..7 has no signed form; it is clamped as the slider would.
	if (param == FMOperatorParameter::DT && isDTSigned_) value = fm_text_codec::signDetune(std::clamp(value, 0, 7));
	it.value()->setValue(value);
}

int FMOperatorTable::value(FMOperatorParameter param) const
{
	if (param == FMOperatorParameter::SSGEG) return ui->ssgegCheckBox->isChecked() ? ui->ssgegSlider->value() : -1;
	auto it = sliderMap_.find(param);
	if (it == sliderMap_.end()) throw std::out_of_range("FMOperatorTable has no such parameter");
	const int v = it.value()->value();
	return (param == FMOperatorParameter::DT && isDTSigned_) ? fm_text_codec::unsignDetune(v) : v;
}

void FMOperatorTable::setGroupEnabled(bool enabled)
{
	// Keeps on_groupBox_toggled from reporting a state that was set by code.
	const Ui::EventGuard guard(isIgnoreEvent_);
	ui->groupBox->setChecked(enabled);
}

bool FMOperatorTable::isGroupEnabled() const
{
	return ui->groupBox->isChecked();
}

void FMOperatorTable::setDTDisplayType(bool isSigned)
{
	if (isSigned == isDTSigned_) return;
	const Ui::EventGuard guard(isIgnoreEvent_);
	isDTSigned_ = isSigned;
	const int v = ui->dtSlider->value();
	if (isSigned) {
		// Converted before the range shrinks, because narrowing the slider to -3..3 would clamp a
		// value such as 6 first.
		const int n = fm_text_codec::signDetune(std::clamp(v, 0, 7));
		ui->dtSlider->setMinimum(-3);
		ui->dtSlider->setMaximum(3);
		ui->dtSlider->setSign(true);
		ui->dtSlider->setValue(n);
	}
	else {
		const int n = fm_text_codec::unsignDetune(v);
		// The maximum is raised before the value is set, so an unsigned value above 3 fits; the
		// minimum follows once the value is no longer negative.
		ui->dtSlider->setMaximum(7);
		ui->dtSlider->setValue(n);
		ui->dtSlider->setMinimum(0);
		ui->dtSlider->setSign(false);
	}
}

QString FMOperatorTable::toString() const
{
	fm_text_codec::OperatorValues v;
	v.ar = ui->arSlider->value();
	v.dr = ui->drSlider->value();
	v.sr = ui->srSlider->value();
	v.rr = ui->rrSlider->value();
	v.sl = ui->slSlider->value();
	v.tl = ui->tlSlider->value();
	v.ks = ui->ksSlider->value();
	v.ml = ui->mlSlider->value();
	// DT and SSGEG go through value(), so the text does not depend on the DT display mode and a
	// disabled SSGEG is written as -1.
	v.dt = value(FMOperatorParameter::DT);
	v.ssgeg = value(FMOperatorParameter::SSGEG);
	return fm_text_codec::toOperatorString(v);
}

void FMOperatorTable::on_ssgegCheckBox_stateChanged(int arg1)
{
	const bool on = arg1 == Qt::Checked;
	ui->ssgegSlider->setEnabled(on);
	if (!isIgnoreEvent_) emit operatorValueChanged(FMOperatorParameter::SSGEG, on ? ui->ssgegSlider->value() : -1);
	repaintGraph();
}

void FMOperatorTable::on_groupBox_toggled(bool arg1)
{
	if (!isIgnoreEvent_) emit operatorEnableChanged(arg1);
}

void FMOperatorTable::on_groupBox_customContextMenuRequested(const QPoint& pos)
{
	const QString clip = QApplication::clipboard()->text();
	QMenu menu;
	QAction* copyEnv = menu.addAction(tr("Copy envelope"));
	connect(copyEnv, &QAction::triggered, this, &FMOperatorTable::copyEnvelopePressed);
	QAction* pasteEnv = menu.addAction(tr("Paste envelope"));
	// Only the prefix is checked here, to decide whether the action can be chosen; the text itself
	// is not parsed.
	pasteEnv->setEnabled(clip.startsWith("FM_ENVELOPE:"));
	connect(pasteEnv, &QAction::triggered, this, &FMOperatorTable::pasteEnvelopePressed);
	QMenu* from = menu.addMenu(tr("Paste envelope From"));
	for (std::size_t i = 0; i < envelopeSetNames_.size(); ++i) {
		const int index = static_cast<int>(i);
		// The position in envelopeSetNames_ is the identifier sent out, so receivers must use the
		// same order as the list.
		connect(from->addAction(envelopeSetNames_[i]), &QAction::triggered, this,
				[this, index] { emit pasteEnvelopeFromPressed(index); });
	}
	menu.addSeparator();
	QAction* copyOp = menu.addAction(tr("Copy operator"));
	connect(copyOp, &QAction::triggered, this, [this] { emit copyOperatorPressed(number_); });
	QAction* pasteOp = menu.addAction(tr("Paste operator"));
	pasteOp->setEnabled(clip.startsWith("FM_OPERATOR:"));
	connect(pasteOp, &QAction::triggered, this, [this] { emit pasteOperatorPressed(number_); });
	menu.exec(ui->groupBox->mapToGlobal(pos));
}

void FMOperatorTable::resizeEvent(QResizeEvent* event)
{
	QFrame::resizeEvent(event);
	resizeGraph();
}

void FMOperatorTable::showEvent(QShowEvent* event)
{
	QFrame::showEvent(event);
	resizeGraph();
}

void FMOperatorTable::resizeGraph()
{
	const QSize size = ui->envFrame->viewport()->size();
	// An empty viewport keeps the previous image and scale, as no image can be made with that
	// size.
	if (size.isEmpty()) return;
	graphImage_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
	// Graph coordinates span 200 by 127 with a margin of 3 pixels on each side. A viewport 406
	// pixels wide gives a factor of 2, so x = 200 lands on pixel 403.
	xr_ = (size.width() - 6) / 200.0;
	yr_ = (size.height() - 6) / 127.0;
	repaintGraph();
}

void FMOperatorTable::repaintGraph()
{
	// Early calls, such as values set before the widget is shown, end here; resizeGraph draws the
	// current state later.
	if (!palette_ || graphImage_.isNull()) return;
	try {
		fm_envelope_graph::Values v;
		v.ar = ui->arSlider->value();
		v.dr = ui->drSlider->value();
		v.sr = ui->srSlider->value();
		v.rr = ui->rrSlider->value();
		v.sl = ui->slSlider->value();
		v.tl = ui->tlSlider->value();
		v.ssgEg = ui->ssgegCheckBox->isChecked();
		v.ssgEgType = ui->ssgegSlider->value();
		const fm_envelope_graph::Shape s = fm_envelope_graph::envelope(v);
		auto px = [this](const QPointF& p) {
			return QPoint(static_cast<int>(p.x() * xr_ + 3), static_cast<int>(p.y() * yr_ + 3));
		};

		graphImage_.fill(palette_->fmEnvelopeGraphBackground);
		QPainter painter(&graphImage_);
		painter.setRenderHint(QPainter::Antialiasing);
		auto pen = [](const QColor& c, int w) { return QPen(c, w, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin); };

		painter.setPen(pen(palette_->fmEnvelopeGraphGrid, 1));
		for (const QPointF& p : {s.p1, s.p2, s.p3})
			painter.drawLine(px(QPointF(p.x(), 0)), px(QPointF(p.x(), s.baseline)));

		painter.setPen(pen(palette_->fmEnvelopeGraphEnvelopeLine, 2));
		painter.drawLine(px(s.p0), px(s.p1));
		painter.drawLine(px(s.p1), px(s.p2));
		painter.drawLine(px(s.p2), px(s.p3));
		painter.setPen(pen(palette_->fmEnvelopeGraphReleaseLine, 2));
		painter.drawLine(px(s.p3), px(s.releaseEnd));

		if (v.ssgEg) {
			painter.setPen(pen(palette_->fmEnvelopeGraphSsgEgBorder, 1));
			painter.drawLine(px(QPointF(0, 93)), px(QPointF(200, 93)));
			painter.setPen(pen(palette_->fmEnvelopeGraphSsgEgLine, 2));
			for (const QLineF& l : fm_envelope_graph::ssgEgShape(v.ssgEgType)) painter.drawLine(px(l.p1()), px(l.p2()));
		}
	}
	catch (...) {
		// Drawing never lets a failure out; the image keeps what was drawn.
	}
	// Outside the try block, so the painter on the image has been destroyed by now. The paint
	// event this causes reaches eventFilter, which shows the image.
	ui->envFrame->viewport()->repaint();
}

bool FMOperatorTable::eventFilter(QObject* obj, QEvent* event)
{
	if (obj == ui->envFrame->viewport() && event->type() == QEvent::Paint) {
		QPainter painter(ui->envFrame->viewport());
		painter.eraseRect(ui->envFrame->viewport()->rect());
		if (!graphImage_.isNull()) painter.drawImage(ui->envFrame->viewport()->rect(), graphImage_);
		// Consumes the event so the view's own painting does not run over the image.
		return true;
	}
	return QFrame::eventFilter(obj, event);
}
