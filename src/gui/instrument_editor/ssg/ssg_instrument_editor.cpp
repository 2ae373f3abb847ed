/*
 * Ties the five sequence graphs of an SSG instrument window to the composer's sequence data. Each
 * graph is set up and then registered with its widgets, its signals and a set of operations that
 * read the instrument and write single columns. Waveform and envelope supply their own read and
 * write operations, because their units can carry a second value taken from the square-mask or
 * hardware-envelope controls. Building such a unit also updates the graph's column text and
 * subdata, so graph and stored unit agree.
 */
#include "gui/instrument_editor/ssg/ssg_instrument_editor.h"

#include <algorithm>
#include <stdexcept>
#include "core/orris_composer.h"
#include "gui/common/event_guard.h"
#include "gui/instrument_editor/arpeggio_macro_editor.h"
#include "gui/instrument_editor/instrument_editor_utils.h"
#include "gui/instrument_editor/property_panels/sequence_panel_operations.h"
#include "gui/instrument_editor/tone_noise_macro_editor.h"
#include "gui/instrument_editor/visualized_instrument_macro_editor.h"
#include "instrument/instrument_ssg.h"
#include "ui_ssg_instrument_editor.h"

namespace
{
constexpr int WAVEFORM_ROWS = 7;
// Rows 4 to 6, the SM labels, carry a square-mask value; rows 0 to 3 have no second value.
constexpr int FIRST_MASKED_WAVEFORM = 4;
// Must equal the number of volume rows, since the hardware shapes follow them as rows 16 to 23.
constexpr int FIRST_HARDWARE_ENVELOPE = 16;

// The text of a column that carries a square-mask or hardware-envelope value.
QString subdataText(const InstrumentSequenceExtendUnit& unit)
{
	// Writes the same two forms as subdataUnit, so a loaded column looks like a freshly drawn one:
	// "1/2" for a ratio, a plain number for a raw period.
	if (unit.subdataType == InstrumentSequenceExtendUnit::RatioSubdata) {
		int a = 0;
		int b = 0;
		unit.getSubdataAsRatio(a, b);
		return QString("%1/%2").arg(a).arg(b);
	}
	return QString::number(unit.subdata);
}

SequencePanelContent::Column waveformColumn(const InstrumentSequenceExtendUnit& unit)
{
	SequencePanelContent::Column c;
	// A stored value the graph has no row for is shown on the nearest row without text, so that
	// one damaged unit does not keep the whole instrument from opening.
	c.row = std::clamp(unit.data, 0, WAVEFORM_ROWS - 1);
	c.subdata = unit.subdata;
	// The comparison fails when the row was clamped: a stored 9 lands on row 6 and gets no text,
	// though its subdata is kept.
	if (unit.data == c.row && unit.data >= FIRST_MASKED_WAVEFORM) c.text = subdataText(unit);
	return c;
}

SequencePanelContent::Column envelopeColumn(const InstrumentSequenceExtendUnit& unit)
{
	SequencePanelContent::Column c;
	c.row = unit.data;
	c.subdata = unit.subdata;
	if (unit.data >= FIRST_HARDWARE_ENVELOPE) c.text = subdataText(unit);
	return c;
}

// Raw 100 with three digits and a clock of 124800 gives " (0x064 | 1248.0000Hz)". The upper-casing
// covers the hex digits alone, so the prefix stays "0x".
QString periodSuffix(int raw, int hexDigits, double clock)
{
	// A period of 0 shows "-" in place of a frequency, which avoids dividing by zero.
	const QString freq = raw ? QString::number(clock / raw, 'f', 4) : QString("-");
	return " (0x" + QString("%1").arg(raw, hexDigits, 16, QChar('0')).toUpper() + " | " + freq + "Hz)";
}

// A square-mask waveform or hardware-envelope column: its second value is the raw period or a
// ratio to the tone, as the editor's group chooses, and the graph shows it as the column text.
InstrumentSequenceExtendUnit subdataUnit(int data, int col, VisualizedInstrumentMacroEditor* graph, bool raw,
										 int rawValue, int tone, int ratioValue)
{
	const InstrumentSequenceExtendUnit unit = raw ? InstrumentSequenceExtendUnit::makeRawUnit(data, rawValue)
												  : InstrumentSequenceExtendUnit::makeRatioUnit(data, tone, ratioValue);
	// The column must already be in the graph, because setText and setSubdata throw
	// std::out_of_range otherwise.
	graph->setText(col, raw ? QString::number(rawValue) : QString("%1/%2").arg(tone).arg(ratioValue));
	graph->setSubdata(col, unit.subdata);
	return unit;
}
}

SsgInstrumentEditor::SsgInstrumentEditor(int instNum, QWidget* parent)
	: SequencePanelEditor(instNum, InstrumentType::SSG, parent), ui(std::make_unique<Ui::SsgInstrumentEditor>())
{
	// Creates the child widgets, so it has to run before anything below touches ui.
	ui->setupUi(this);
	setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

	using Kind = InstrumentPropertyKind;
	using Self = SsgInstrumentEditor;

	// Waveform.
	ui->waveEditor->setMaximumDisplayedRowCount(WAVEFORM_ROWS);
	// The row a column gets when it is added with the graph's increment button.
	ui->waveEditor->setDefaultRow(0);
	// The order of the labels fixes the stored value: the position in this list is the row number,
	// from 0 for "Sq" to 6 for "SMInvSaw". Rows are added without fitting, and the label width is
	// measured once afterwards.
	for (const char* label : { QT_TR_NOOP("Sq"), QT_TR_NOOP("Tri"), QT_TR_NOOP("Saw"), QT_TR_NOOP("InvSaw"),
							   QT_TR_NOOP("SMTri"), QT_TR_NOOP("SMSaw"), QT_TR_NOOP("SMInvSaw") })
		ui->waveEditor->AddRow(tr(label), false);
	ui->waveEditor->autoFitLabelWidth();
	{
		SequencePanelOperations ops = ORRIS_SEQUENCE_PANEL_COMMON_OPERATIONS(Waveform, SSG);
		// Gives nullopt for an instrument that is not an InstrumentSSG, so no content is read from
		// a wrong type.
		ops.read = [](const AbstractInstrument& base) -> std::optional<SequencePanelContent> {
			auto inst = dynamic_cast<const InstrumentSSG*>(&base);
			if (!inst) return std::nullopt;
			SequencePanelContent c;
			c.enabled = inst->getWaveformEnabled();
			c.number = inst->getWaveformNumber();
			for (const auto& u : inst->getWaveformSequence()) c.columns.push_back(waveformColumn(u));
			c.loops = inst->getWaveformLoopRoot().getAllInnerLoops();
			c.release = inst->getWaveformRelease();
			return c;
		};
		// waveformUnit takes the second value from the square-mask controls as they stand at the
		// moment of the edit, and also writes the column's text. The lambda holds this and must
		// not be called after the window is gone.
		ops.addData = [this](OrrisComposer& core, int num, int row, int col) {
			core.addWaveformSSGSequenceData(num, waveformUnit(row, col));
		};
		ops.setData = [this](OrrisComposer& core, int num, int row, int col) {
			core.setWaveformSSGSequenceData(num, col, waveformUnit(row, col));
		};
		addSequencePanel(Kind::SSGWaveform,
						 { ui->waveEditGroupBox, ui->waveNumSpinBox, ui->waveUsersLineEdit, ui->waveEditor, nullptr },
						 std::move(ops), &Self::waveformNumberChanged, &Self::waveformParameterChanged);
	}

	// Tone/noise: the graph class brings its own rows.
	addSequencePanel(Kind::SSGToneNoise, { ui->tnEditGroupBox, ui->tnNumSpinBox, ui->tnUsersLineEdit, ui->tnEditor, nullptr },
					 ORRIS_SEQUENCE_PANEL_OPERATIONS(InstrumentSSG, ToneNoise, SSG), &Self::toneNoiseNumberChanged,
					 &Self::toneNoiseParameterChanged);

	// Envelope: volumes 0 to 15, then the eight hardware envelope shapes.
	ui->envEditor->setMaximumDisplayedRowCount(16);
	// New columns start at volume 15, the highest of the volume rows.
	ui->envEditor->setDefaultRow(15);
	for (int i = 0; i < 16; ++i) ui->envEditor->AddRow(QString::number(i), false);
	for (int i = 0; i < 8; ++i) ui->envEditor->AddRow(tr("HEnv %1").arg(i), false);
	ui->envEditor->autoFitLabelWidth();
	ui->envEditor->setMultipleReleaseState(true);
	// 7 is 1 + 2 + 4, the fixed, absolute and relative release bits together, matching the three
	// types that clicks can cycle through.
	ui->envEditor->setPermittedReleaseTypes(7);
	{
		SequencePanelOperations ops = ORRIS_SEQUENCE_PANEL_COMMON_OPERATIONS(Envelope, SSG);
		ops.read = [](const AbstractInstrument& base) -> std::optional<SequencePanelContent> {
			auto inst = dynamic_cast<const InstrumentSSG*>(&base);
			if (!inst) return std::nullopt;
			SequencePanelContent c;
			c.enabled = inst->getEnvelopeEnabled();
			c.number = inst->getEnvelopeNumber();
			for (const auto& u : inst->getEnvelopeSequence()) c.columns.push_back(envelopeColumn(u));
			c.loops = inst->getEnvelopeLoopRoot().getAllInnerLoops();
			c.release = inst->getEnvelopeRelease();
			return c;
		};
		// As with the waveform, envelopeUnit reads the hardware-envelope controls at the time of
		// the edit and updates the graph's column.
		ops.addData = [this](OrrisComposer& core, int num, int row, int col) {
			core.addEnvelopeSSGSequenceData(num, envelopeUnit(row, col));
		};
		ops.setData = [this](OrrisComposer& core, int num, int row, int col) {
			core.setEnvelopeSSGSequenceData(num, col, envelopeUnit(row, col));
		};
		addSequencePanel(Kind::SSGEnvelope,
						 { ui->envEditGroupBox, ui->envNumSpinBox, ui->envUsersLineEdit, ui->envEditor, nullptr },
						 std::move(ops), &Self::envelopeNumberChanged, &Self::envelopeParameterChanged);
	}

	// Arpeggio.
	inst_edit_utils::setUpArpeggioTypes(ui->arpTypeComboBox);
	// Arpeggio and pitch pass a type combo box as the fifth widget, where the other three panels
	// pass nullptr.
	addSequencePanel(Kind::SSGArpeggio,
					 { ui->arpEditGroupBox, ui->arpNumSpinBox, ui->arpUsersLineEdit, ui->arpEditor, ui->arpTypeComboBox },
					 ORRIS_TYPED_SEQUENCE_PANEL_OPERATIONS(InstrumentSSG, Arpeggio, SSG), &Self::arpeggioNumberChanged,
					 &Self::arpeggioParameterChanged);

	// Pitch.
	inst_edit_utils::setUpPitchGraph(ui->ptEditor, ui->ptTypeComboBox);
	addSequencePanel(Kind::SSGPitch,
					 { ui->ptEditGroupBox, ui->ptNumSpinBox, ui->ptUsersLineEdit, ui->ptEditor, ui->ptTypeComboBox },
					 ORRIS_TYPED_SEQUENCE_PANEL_OPERATIONS(InstrumentSSG, Pitch, SSG), &Self::pitchNumberChanged,
					 &Self::pitchParameterChanged);
}

// Defined here, where the generated Ui class is complete; the header only declares it, and
// unique_ptr needs the full type to delete it.
SsgInstrumentEditor::~SsgInstrumentEditor() = default;

void SsgInstrumentEditor::updateByConfigurationChange()
{
	ui->arpEditor->onNoteNamesUpdated();
}

void SsgInstrumentEditor::updateBySettingCore()
{
	// The guard lasts until the function returns, so the title update and the panel loading both
	// run under it.
	Ui::EventGuard guard(updatingWidgets);
	updateWindowTitle();
	loadSequencePanels();
}

void SsgInstrumentEditor::updateBySettingConfiguration() {}

void SsgInstrumentEditor::updateBySettingColorPalette()
{
	setSequencePanelColors();
}

/********** Waveform **********/
InstrumentSequenceExtendUnit SsgInstrumentEditor::waveformUnit(int row, int col)
{
	// Accepts rows 0 to 6 and throws for the others. Rows 4 to 6 become units with a second value,
	// the rest units with data alone.
	if (row < 0 || WAVEFORM_ROWS <= row) throw std::invalid_argument("Invalid SSGWaveformType");
	if (row >= FIRST_MASKED_WAVEFORM) {
		return subdataUnit(row, col, ui->waveEditor, ui->squareMaskButtonGroup->checkedButton() == ui->squareMaskRawRadioButton,
						   ui->squareMaskRawSpinBox->value(), ui->squareMaskToneSpinBox->value(),
						   ui->squareMaskMaskSpinBox->value());
	}
	// Drops the text and subdata a masked waveform may have left, so that a column changed from
	// row 5 to row 1 shows no old ratio.
	ui->waveEditor->setText(col, "");
	ui->waveEditor->setSubdata(col, -1);
	return InstrumentSequenceExtendUnit::makeOnlyDataUnit(row);
}

void SsgInstrumentEditor::on_squareMaskRawSpinBox_valueChanged(int raw)
{
	ui->squareMaskRawSpinBox->setSuffix(periodSuffix(raw, 3, 124800.0));
}

/********** Envelope **********/
InstrumentSequenceExtendUnit SsgInstrumentEditor::envelopeUnit(int row, int col)
{
	// Rows 16 and up are hardware shapes with a raw period or a ratio; lower rows are volumes,
	// whose column text and subdata are reset below.
	if (row >= FIRST_HARDWARE_ENVELOPE) {
		return subdataUnit(row, col, ui->envEditor, ui->hardFreqButtonGroup->checkedButton() == ui->hardFreqRawRadioButton,
						   ui->hardFreqRawSpinBox->value(), ui->hardFreqToneSpinBox->value(),
						   ui->hardFreqHardSpinBox->value());
	}
	ui->envEditor->setText(col, "");
	ui->envEditor->setSubdata(col, -1);
	return InstrumentSequenceExtendUnit::makeOnlyDataUnit(row);
}

void SsgInstrumentEditor::on_hardFreqRawSpinBox_valueChanged(int raw)
{
	// Four hex digits here: raw 100 reads "0x0064" and 78.0000 Hz.
	ui->hardFreqRawSpinBox->setSuffix(periodSuffix(raw, 4, 7800.0));
}

