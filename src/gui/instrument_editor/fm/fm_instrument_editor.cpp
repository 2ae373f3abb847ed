/*
 * Builds the FM instrument window and ties its widgets to the core, the configuration and the
 * palette, which arrive after construction through the updateBySetting functions. Values flow from
 * the core to the widgets under ignoreWidgetEvents, and from the widgets to the core through the
 * handlers connected in the constructor. Shared property changes come in by kind and number and
 * are passed to the matching handler. The algorithm diagram is rebuilt from the AL slider and then
 * fitted to its view, in that order, because the fit measures the items in the scene.
 */
#include "gui/instrument_editor/fm/fm_instrument_editor.h"
#include <stdexcept>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QMessageBox>
#include "configuration/color_palette.h"
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/common/event_guard.h"
#include "gui/instrument_editor/fm/fm_algorithm_diagram.h"
#include "instrument/instrument_fm.h"
#include "ui_fm_instrument_editor.h"

// setupUi() has to run first, since the connect functions and the scene need its widgets. It also
// connects the on_..._... slots by their names, so renaming such a slot or its widget silently
// cuts the connection.
FmInstrumentEditor::FmInstrumentEditor(int num, QWidget* parent)
	: InstrumentEditor(num, InstrumentType::FM, parent), ui(new Ui::FmInstrumentEditor), ignoreWidgetEvents(false), alScene_(nullptr)
{
	ui->setupUi(this);
	showError = [this](const QString& text) { QMessageBox::critical(this, tr("Error"), text); };

	ui->envGroupBox->setContextMenuPolicy(Qt::CustomContextMenu);
	alScene_ = new QGraphicsScene(ui->alGraphicsView);
	ui->alGraphicsView->setScene(alScene_);
	ui->alGraphicsView->setRenderHint(QPainter::Antialiasing);
	// The diagram's background brush decides what shows behind it, not the view's base colour.
	ui->alGraphicsView->viewport()->setAutoFillBackground(false);
	ui->alGraphicsView->setStyleSheet("QGraphicsView { background: transparent; }");
	connectEnvelopeSection();

	ui->lfoGroupBox->setContextMenuPolicy(Qt::CustomContextMenu);
	connectLfoSection();
	connectSequenceSections();
}

FmInstrumentEditor::~FmInstrumentEditor()
{
	// The form object is no QObject and has no parent to free it; alScene_ goes with the graphics
	// view that is its parent.
	delete ui;
}

FMOperatorTable* FmInstrumentEditor::operatorTable(int n) const
{
	switch (n) {
	case 0: return ui->op1Table;
	case 1: return ui->op2Table;
	case 2: return ui->op3Table;
	case 3: return ui->op4Table;
	default: return nullptr;
	}
}

std::unique_ptr<InstrumentFM> FmInstrumentEditor::loadInstrument() const
{
	auto core = core_.lock();
	if (!core) return nullptr;
	std::unique_ptr<AbstractInstrument> inst = core->getInstrument(instNum_);
	if (!dynamic_cast<InstrumentFM*>(inst.get())) return nullptr;
	// The type is checked before release(), so an instrument of another type is still freed by
	// inst, while an FM one changes owner without a copy.
	return std::unique_ptr<InstrumentFM>(static_cast<InstrumentFM*>(inst.release()));
}

// num is the number of the shared property, not of an instrument. param counts for operator
// sequences alone, where it is cast to the envelope parameter the sequence belongs to.
void FmInstrumentEditor::reloadSharedProperty(InstrumentPropertyKind kind, int num, int param)
{
	switch (kind) {
	case InstrumentPropertyKind::FMEnvelope: onEnvelopeParameterChanged(num); break;
	case InstrumentPropertyKind::FMLFO: onLFOParameterChanged(num); break;
	case InstrumentPropertyKind::FMOperatorSequence:
		onOperatorSequenceParameterChanged(static_cast<FMEnvelopeParameter>(param), num);
		break;
	case InstrumentPropertyKind::FMArpeggio: onArpeggioParameterChanged(num); break;
	case InstrumentPropertyKind::FMPitch: onPitchParameterChanged(num); break;
	case InstrumentPropertyKind::FMPan: onPanParameterChanged(num); break;
	default: break;
	}
}

void FmInstrumentEditor::refreshSharedPropertyUsers(InstrumentPropertyKind kind)
{
	switch (kind) {
	case InstrumentPropertyKind::FMEnvelope: onEnvelopeNumberChanged(); break;
	case InstrumentPropertyKind::FMLFO: onLFONumberChanged(); break;
	case InstrumentPropertyKind::FMOperatorSequence: onOperatorSequenceNumberChanged(); break;
	case InstrumentPropertyKind::FMArpeggio: onArpeggioNumberChanged(); break;
	case InstrumentPropertyKind::FMPitch: onPitchNumberChanged(); break;
	case InstrumentPropertyKind::FMPan: onPanNumberChanged(); break;
	default: break;
	}
}

/********** Core, configuration and palette **********/
void FmInstrumentEditor::updateBySettingCore()
{
	// Held over the whole load: setting the widgets fires their change slots, which would
	// otherwise write half-loaded values back to the core.
	const Ui::EventGuard guard(ignoreWidgetEvents);
	updateWindowTitle();
	setInstrumentEnvelopeParameters();
	setInstrumentLFOParameters();
	setInstrumentOperatorSequenceParameters();
	setInstrumentArpeggioParameters();
	setInstrumentPitchParameters();
	setInstrumentPanParameters();
	setInstrumentEnvelopeResetParameters();
}

void FmInstrumentEditor::updateBySettingConfiguration()
{
	auto config = config_.lock();
	if (!config) return;
	std::vector<QString> names;
	for (const FMEnvelopeText& t : config->getFMEnvelopeTexts()) names.push_back(QString::fromStdString(t.name));
	// The names keep the configuration's order, because pasteEnvelopeFrom() uses the number it
	// gets from a table as an index into that list.
	for (int n = 0; n < 4; ++n) operatorTable(n)->setEnvelopeSetNames(names);
	updateByConfigurationChange();
}

void FmInstrumentEditor::updateByConfigurationChange()
{
	auto config = config_.lock();
	if (!config) return;
	for (int n = 0; n < 4; ++n) operatorTable(n)->setDTDisplayType(config->getShowFMDetuneAsSigned());
	ui->arpEditor->onNoteNamesUpdated();
}

void FmInstrumentEditor::updateBySettingColorPalette()
{
	for (int n = 0; n < 4; ++n) operatorTable(n)->setColorPalette(palette_);
	ui->opSeqEditor->setColorPalette(palette_);
	ui->arpEditor->setColorPalette(palette_);
	ui->ptEditor->setColorPalette(palette_);
	ui->panEditor->setColorPalette(palette_);
}

/********** Show and resize **********/
void FmInstrumentEditor::showEvent(QShowEvent* event)
{
	InstrumentEditor::showEvent(event);
	// Paint before fitting, as the fit uses the bounds of the items just made.
	paintAlgorithmDiagram();
	resizeAlgorithmDiagram();
}

void FmInstrumentEditor::resizeEvent(QResizeEvent* event)
{
	InstrumentEditor::resizeEvent(event);
	resizeAlgorithmDiagram();
}

/********** Algorithm diagram **********/
void FmInstrumentEditor::paintAlgorithmDiagram()
{
	if (!palette_) return;
	ui->alGraphicsView->setBackgroundBrush(QBrush(palette_->fmAlgorithmDiagramBackground));
	// clear() deletes the old items, so no pointer to an item may be kept from one painting to the
	// next.
	alScene_->clear();
	const QPen pen(palette_->fmAlgorithmDiagram);
	const QBrush brush(palette_->fmAlgorithmDiagram);

	std::array<QGraphicsSimpleTextItem*, 4> numbers;
	for (int i = 0; i < 4; ++i) {
		numbers[static_cast<std::size_t>(i)] = new QGraphicsSimpleTextItem(QString::number(i + 1));
		numbers[static_cast<std::size_t>(i)]->setBrush(brush);
		numbers[static_cast<std::size_t>(i)]->setPen(Qt::NoPen);
	}
	if (const std::optional<fm_algorithm_diagram::Layout> l = fm_algorithm_diagram::layout(ui->alSlider->value())) {
		for (const QRectF& r : l->boxes) alScene_->addRect(r, pen, brush);
		for (const QLineF& line : l->lines) alScene_->addLine(line, pen);
		for (std::size_t i = 0; i < 4; ++i) numbers[i]->setPos(l->numbers[i]);
	}
	// Added even when there is no layout, so that the scene owns the items and frees them. Coming
	// last, they lie above the boxes and lines, as items of equal Z stack in the order of
	// insertion.
	for (QGraphicsSimpleTextItem* t : numbers) alScene_->addItem(t);
	// Set by hand because a scene rectangle left to itself grows with the items but does not
	// shrink for a smaller diagram.
	alScene_->setSceneRect(alScene_->itemsBoundingRect());
}

// fitInView() computes the scale once for the present view size, so this must follow a repaint as
// well as a resize.
void FmInstrumentEditor::resizeAlgorithmDiagram()
{
	ui->alGraphicsView->fitInView(alScene_->itemsBoundingRect(), Qt::KeepAspectRatio);
}
