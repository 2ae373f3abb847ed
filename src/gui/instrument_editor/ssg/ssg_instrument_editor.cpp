#include "gui/instrument_editor/ssg/ssg_instrument_editor.h"

#include <algorithm>
#include <stdexcept>
#include <QKeyEvent>
#include "core/orris_composer.h"
#include "gui/common/event_guard.h"
#include "gui/instrument_editor/arpeggio_macro_editor.h"
#include "gui/instrument_editor/property_panels/editor_jam_keys.h"
#include "gui/instrument_editor/property_panels/sequence_panel_operations.h"
#include "gui/instrument_editor/tone_noise_macro_editor.h"
#include "gui/instrument_editor/visualized_instrument_macro_editor.h"
#include "instrument/instrument_ssg.h"
#include "ui_ssg_instrument_editor.h"

namespace
{
constexpr int WAVEFORM_ROWS = 7;
constexpr int FIRST_MASKED_WAVEFORM = 4;
constexpr int FIRST_HARDWARE_ENVELOPE = 16;

// The text of a column that carries a square-mask or hardware-envelope value.
QString subdataText(const InstrumentSequenceExtendUnit& unit)
{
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

QString periodSuffix(int raw, int hexDigits, double clock)
{
	const QString freq = raw ? QString::number(clock / raw, 'f', 4) : QString("-");
	return " (0x" + QString("%1").arg(raw, hexDigits, 16, QChar('0')).toUpper() + " | " + freq + "Hz)";
}
}

SsgInstrumentEditor::SsgInstrumentEditor(int instNum, QWidget* parent)
	: InstrumentEditor(instNum, parent), ui(std::make_unique<Ui::SsgInstrumentEditor>()), updatingWidgets(false)
{
	ui->setupUi(this);
	setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

	auto coreGetter = [this] { return core_.lock(); };
	auto instGetter = [this] { return instNum_; };
	auto makeNotices = [this](void (SsgInstrumentEditor::*numberSignal)(),
							  void (SsgInstrumentEditor::*paramSignal)(int, int)) {
		SequencePanelNotices n;
		n.numberChanged = [this, numberSignal] { emit(this->*numberSignal)(); };
		n.parameterChanged = [this, paramSignal](int num) { emit(this->*paramSignal)(num, instNum_); };
		n.modified = [this] { emit modified(); };
		return n;
	};
	auto panel = [&](SequencePropertyPanel::Widgets w, SequencePanelOperations ops, SequencePanelNotices n) {
		return new SequencePropertyPanel(w, std::move(ops), std::move(n), updatingWidgets, instGetter, coreGetter, this);
	};

	// Waveform.
	ui->waveEditor->setMaximumDisplayedRowCount(WAVEFORM_ROWS);
	ui->waveEditor->setDefaultRow(0);
	for (const char* label : { QT_TR_NOOP("Sq"), QT_TR_NOOP("Tri"), QT_TR_NOOP("Saw"), QT_TR_NOOP("InvSaw"),
							   QT_TR_NOOP("SMTri"), QT_TR_NOOP("SMSaw"), QT_TR_NOOP("SMInvSaw") })
		ui->waveEditor->AddRow(tr(label), false);
	ui->waveEditor->autoFitLabelWidth();
	{
		SequencePanelOperations ops = ORRIS_SEQUENCE_PANEL_COMMON_OPERATIONS(Waveform, SSG);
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
		ops.addData = [this](OrrisComposer& core, int num, int row, int col) {
			core.addWaveformSSGSequenceData(num, waveformUnit(row, col));
		};
		ops.setData = [this](OrrisComposer& core, int num, int row, int col) {
			core.setWaveformSSGSequenceData(num, col, waveformUnit(row, col));
		};
		wavePanel_ = panel({ ui->waveEditGroupBox, ui->waveNumSpinBox, ui->waveUsersLineEdit, ui->waveEditor, nullptr },
						   std::move(ops),
						   makeNotices(&SsgInstrumentEditor::waveformNumberChanged,
									   &SsgInstrumentEditor::waveformParameterChanged));
		wavePanel_->connectGraph();
	}

	// Tone/noise: the graph class brings its own rows.
	tnPanel_ = panel({ ui->tnEditGroupBox, ui->tnNumSpinBox, ui->tnUsersLineEdit, ui->tnEditor, nullptr },
					 ORRIS_SEQUENCE_PANEL_OPERATIONS(InstrumentSSG, ToneNoise, SSG),
					 makeNotices(&SsgInstrumentEditor::toneNoiseNumberChanged,
								 &SsgInstrumentEditor::toneNoiseParameterChanged));
	tnPanel_->connectGraph();

	// Envelope: volumes 0 to 15, then the eight hardware envelope shapes.
	ui->envEditor->setMaximumDisplayedRowCount(16);
	ui->envEditor->setDefaultRow(15);
	for (int i = 0; i < 16; ++i) ui->envEditor->AddRow(QString::number(i), false);
	for (int i = 0; i < 8; ++i) ui->envEditor->AddRow(tr("HEnv %1").arg(i), false);
	ui->envEditor->autoFitLabelWidth();
	ui->envEditor->setMultipleReleaseState(true);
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
		ops.addData = [this](OrrisComposer& core, int num, int row, int col) {
			core.addEnvelopeSSGSequenceData(num, envelopeUnit(row, col));
		};
		ops.setData = [this](OrrisComposer& core, int num, int row, int col) {
			core.setEnvelopeSSGSequenceData(num, col, envelopeUnit(row, col));
		};
		envPanel_ = panel({ ui->envEditGroupBox, ui->envNumSpinBox, ui->envUsersLineEdit, ui->envEditor, nullptr },
						  std::move(ops),
						  makeNotices(&SsgInstrumentEditor::envelopeNumberChanged,
									  &SsgInstrumentEditor::envelopeParameterChanged));
		envPanel_->connectGraph();
	}

	// Arpeggio.
	ui->arpTypeComboBox->addItem(tr("Absolute"), static_cast<int>(SequenceType::Absolute));
	ui->arpTypeComboBox->addItem(tr("Fixed"), static_cast<int>(SequenceType::Fixed));
	ui->arpTypeComboBox->addItem(tr("Relative"), static_cast<int>(SequenceType::Relative));
	arpPanel_ = panel({ ui->arpEditGroupBox, ui->arpNumSpinBox, ui->arpUsersLineEdit, ui->arpEditor, ui->arpTypeComboBox },
					  ORRIS_TYPED_SEQUENCE_PANEL_OPERATIONS(InstrumentSSG, Arpeggio, SSG),
					  makeNotices(&SsgInstrumentEditor::arpeggioNumberChanged,
								  &SsgInstrumentEditor::arpeggioParameterChanged));
	arpPanel_->connectGraph();
	connect(ui->arpTypeComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
			&SsgInstrumentEditor::onArpeggioTypeChanged);

	// Pitch: row r is the offset r - 127.
	ui->ptEditor->setMaximumDisplayedRowCount(15);
	ui->ptEditor->setDefaultRow(127);
	ui->ptEditor->setLabelDiaplayMode(true);
	for (int i = 0; i < 255; ++i) ui->ptEditor->AddRow(QString::asprintf("%+d", i - 127), false);
	ui->ptEditor->autoFitLabelWidth();
	ui->ptEditor->setUpperRow(134);
	ui->ptEditor->setMMLDisplay0As(-127);
	ui->ptTypeComboBox->addItem(tr("Absolute"), static_cast<int>(SequenceType::Absolute));
	ui->ptTypeComboBox->addItem(tr("Relative"), static_cast<int>(SequenceType::Relative));
	ptPanel_ = panel({ ui->ptEditGroupBox, ui->ptNumSpinBox, ui->ptUsersLineEdit, ui->ptEditor, ui->ptTypeComboBox },
					 ORRIS_TYPED_SEQUENCE_PANEL_OPERATIONS(InstrumentSSG, Pitch, SSG),
					 makeNotices(&SsgInstrumentEditor::pitchNumberChanged, &SsgInstrumentEditor::pitchParameterChanged));
	ptPanel_->connectGraph();
	connect(ui->ptTypeComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
			&SsgInstrumentEditor::onPitchTypeChanged);
}

SsgInstrumentEditor::~SsgInstrumentEditor() = default;

SoundSource SsgInstrumentEditor::getSoundSource() const
{
	return SoundSource::SSG;
}

InstrumentType SsgInstrumentEditor::getInstrumentType() const
{
	return InstrumentType::SSG;
}

void SsgInstrumentEditor::updateByConfigurationChange()
{
	ui->arpEditor->onNoteNamesUpdated();
}

void SsgInstrumentEditor::updateBySettingCore()
{
	Ui::EventGuard guard(updatingWidgets);
	updateWindowTitle();
	setInstrumentWaveformParameters();
	setInstrumentToneNoiseParameters();
	setInstrumentEnvelopeParameters();
	setInstrumentArpeggioParameters();
	setInstrumentPitchParameters();
}

void SsgInstrumentEditor::updateBySettingConfiguration() {}

void SsgInstrumentEditor::updateBySettingColorPalette()
{
	ui->waveEditor->setColorPalette(palette_);
	ui->tnEditor->setColorPalette(palette_);
	ui->envEditor->setColorPalette(palette_);
	ui->arpEditor->setColorPalette(palette_);
	ui->ptEditor->setColorPalette(palette_);
}

void SsgInstrumentEditor::reloadSharedProperty(InstrumentPropertyKind kind, int num, int)
{
	switch (kind) {
	case InstrumentPropertyKind::SSGWaveform: onWaveformParameterChanged(num); break;
	case InstrumentPropertyKind::SSGToneNoise: onToneNoiseParameterChanged(num); break;
	case InstrumentPropertyKind::SSGEnvelope: onEnvelopeParameterChanged(num); break;
	case InstrumentPropertyKind::SSGArpeggio: onArpeggioParameterChanged(num); break;
	case InstrumentPropertyKind::SSGPitch: onPitchParameterChanged(num); break;
	default: break;
	}
}

void SsgInstrumentEditor::refreshSharedPropertyUsers(InstrumentPropertyKind kind)
{
	switch (kind) {
	case InstrumentPropertyKind::SSGWaveform: onWaveformNumberChanged(); break;
	case InstrumentPropertyKind::SSGToneNoise: onToneNoiseNumberChanged(); break;
	case InstrumentPropertyKind::SSGEnvelope: onEnvelopeNumberChanged(); break;
	case InstrumentPropertyKind::SSGArpeggio: onArpeggioNumberChanged(); break;
	case InstrumentPropertyKind::SSGPitch: onPitchNumberChanged(); break;
	default: break;
	}
}

/********** Keys **********/
void SsgInstrumentEditor::keyPressEvent(QKeyEvent* event)
{
	if (event->key() == Qt::Key_Escape) {
		close();
		return;
	}
	if (auto key = editor_jam_keys::noteKey(*event, config_)) emit jamKeyOnEvent(*key);
}

void SsgInstrumentEditor::keyReleaseEvent(QKeyEvent* event)
{
	if (auto key = editor_jam_keys::noteKey(*event, config_)) emit jamKeyOffEvent(*key);
}

/********** Waveform **********/
void SsgInstrumentEditor::setInstrumentWaveformParameters()
{
	wavePanel_->load();
}

void SsgInstrumentEditor::on_waveEditGroupBox_toggled(bool on)
{
	wavePanel_->toggle(on);
}

void SsgInstrumentEditor::on_waveNumSpinBox_valueChanged(int num)
{
	wavePanel_->chooseNumber(num);
}

void SsgInstrumentEditor::onWaveformNumberChanged()
{
	wavePanel_->refreshUsers();
}

void SsgInstrumentEditor::onWaveformParameterChanged(int wfNum)
{
	wavePanel_->followParameter(wfNum);
}

InstrumentSequenceExtendUnit SsgInstrumentEditor::waveformUnit(int row, int col)
{
	if (row < 0 || WAVEFORM_ROWS <= row) throw std::invalid_argument("Invalid SSGWaveformType");
	if (row >= FIRST_MASKED_WAVEFORM) return setWaveformSequenceColumn(col, row);
	ui->waveEditor->setText(col, "");
	ui->waveEditor->setSubdata(col, -1);
	return InstrumentSequenceExtendUnit::makeOnlyDataUnit(row);
}

InstrumentSequenceExtendUnit SsgInstrumentEditor::setWaveformSequenceColumn(int col, int data)
{
	InstrumentSequenceExtendUnit unit;
	QString text;
	if (ui->squareMaskButtonGroup->checkedButton() == ui->squareMaskRawRadioButton) {
		const int raw = ui->squareMaskRawSpinBox->value();
		unit = InstrumentSequenceExtendUnit::makeRawUnit(data, raw);
		text = QString::number(raw);
	}
	else {
		const int tone = ui->squareMaskToneSpinBox->value();
		const int mask = ui->squareMaskMaskSpinBox->value();
		unit = InstrumentSequenceExtendUnit::makeRatioUnit(data, tone, mask);
		text = QString("%1/%2").arg(tone).arg(mask);
	}
	ui->waveEditor->setText(col, text);
	ui->waveEditor->setSubdata(col, unit.subdata);
	return unit;
}

void SsgInstrumentEditor::on_squareMaskRawSpinBox_valueChanged(int raw)
{
	ui->squareMaskRawSpinBox->setSuffix(periodSuffix(raw, 3, 124800.0));
}

/********** Tone/Noise **********/
void SsgInstrumentEditor::setInstrumentToneNoiseParameters()
{
	tnPanel_->load();
}

void SsgInstrumentEditor::on_tnEditGroupBox_toggled(bool on)
{
	tnPanel_->toggle(on);
}

void SsgInstrumentEditor::on_tnNumSpinBox_valueChanged(int num)
{
	tnPanel_->chooseNumber(num);
}

void SsgInstrumentEditor::onToneNoiseNumberChanged()
{
	tnPanel_->refreshUsers();
}

void SsgInstrumentEditor::onToneNoiseParameterChanged(int tnNum)
{
	tnPanel_->followParameter(tnNum);
}

/********** Envelope **********/
void SsgInstrumentEditor::setInstrumentEnvelopeParameters()
{
	envPanel_->load();
}

void SsgInstrumentEditor::on_envEditGroupBox_toggled(bool on)
{
	envPanel_->toggle(on);
}

void SsgInstrumentEditor::on_envNumSpinBox_valueChanged(int num)
{
	envPanel_->chooseNumber(num);
}

void SsgInstrumentEditor::onEnvelopeNumberChanged()
{
	envPanel_->refreshUsers();
}

void SsgInstrumentEditor::onEnvelopeParameterChanged(int envNum)
{
	envPanel_->followParameter(envNum);
}

InstrumentSequenceExtendUnit SsgInstrumentEditor::envelopeUnit(int row, int col)
{
	if (row >= FIRST_HARDWARE_ENVELOPE) return setEnvelopeSequenceColumn(col, row);
	ui->envEditor->setText(col, "");
	ui->envEditor->setSubdata(col, -1);
	return InstrumentSequenceExtendUnit::makeOnlyDataUnit(row);
}

InstrumentSequenceExtendUnit SsgInstrumentEditor::setEnvelopeSequenceColumn(int col, int data)
{
	InstrumentSequenceExtendUnit unit;
	QString text;
	if (ui->hardFreqButtonGroup->checkedButton() == ui->hardFreqRawRadioButton) {
		const int raw = ui->hardFreqRawSpinBox->value();
		unit = InstrumentSequenceExtendUnit::makeRawUnit(data, raw);
		text = QString::number(raw);
	}
	else {
		const int tone = ui->hardFreqToneSpinBox->value();
		const int hard = ui->hardFreqHardSpinBox->value();
		unit = InstrumentSequenceExtendUnit::makeRatioUnit(data, tone, hard);
		text = QString("%1/%2").arg(tone).arg(hard);
	}
	ui->envEditor->setText(col, text);
	ui->envEditor->setSubdata(col, unit.subdata);
	return unit;
}

void SsgInstrumentEditor::on_hardFreqRawSpinBox_valueChanged(int raw)
{
	ui->hardFreqRawSpinBox->setSuffix(periodSuffix(raw, 4, 7800.0));
}

/********** Arpeggio **********/
void SsgInstrumentEditor::setInstrumentArpeggioParameters()
{
	arpPanel_->load();
}

void SsgInstrumentEditor::on_arpEditGroupBox_toggled(bool on)
{
	arpPanel_->toggle(on);
}

void SsgInstrumentEditor::on_arpNumSpinBox_valueChanged(int num)
{
	arpPanel_->chooseNumber(num);
}

void SsgInstrumentEditor::onArpeggioNumberChanged()
{
	arpPanel_->refreshUsers();
}

void SsgInstrumentEditor::onArpeggioParameterChanged(int arpNum)
{
	arpPanel_->followParameter(arpNum);
}

void SsgInstrumentEditor::onArpeggioTypeChanged(int index)
{
	arpPanel_->changeType(index);
}

/********** Pitch **********/
void SsgInstrumentEditor::setInstrumentPitchParameters()
{
	ptPanel_->load();
}

void SsgInstrumentEditor::on_ptEditGroupBox_toggled(bool on)
{
	ptPanel_->toggle(on);
}

void SsgInstrumentEditor::on_ptNumSpinBox_valueChanged(int num)
{
	ptPanel_->chooseNumber(num);
}

void SsgInstrumentEditor::onPitchNumberChanged()
{
	ptPanel_->refreshUsers();
}

void SsgInstrumentEditor::onPitchParameterChanged(int ptNum)
{
	ptPanel_->followParameter(ptNum);
}

void SsgInstrumentEditor::onPitchTypeChanged(int index)
{
	ptPanel_->changeType(index);
}
