#include "gui/instrument_editor/adpcm/adpcm_instrument_editor.h"

#include <QKeyEvent>
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/common/event_guard.h"
#include "gui/instrument_editor/adpcm/adpcm_sample_editor.h"
#include "gui/instrument_editor/arpeggio_macro_editor.h"
#include "gui/instrument_editor/pan_macro_editor.h"
#include "gui/instrument_editor/property_panels/editor_jam_keys.h"
#include "gui/instrument_editor/property_panels/sequence_panel_operations.h"
#include "gui/instrument_editor/visualized_instrument_macro_editor.h"
#include "instrument/instrument_adpcm.h"
#include "ui_adpcm_instrument_editor.h"

AdpcmInstrumentEditor::AdpcmInstrumentEditor(int instNum, QWidget* parent)
	: InstrumentEditor(instNum, parent), ui(std::make_unique<Ui::AdpcmInstrumentEditor>()), updatingWidgets(false)
{
	ui->setupUi(this);
	setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

	// The sample editor's signals, relayed.
	connect(ui->sampleEditor, &ADPCMSampleEditor::modified, this, &AdpcmInstrumentEditor::modified);
	connect(ui->sampleEditor, &ADPCMSampleEditor::sampleNumberChanged, this, &AdpcmInstrumentEditor::onSampleSwitched,
			Qt::DirectConnection);
	connect(ui->sampleEditor, &ADPCMSampleEditor::sampleParameterChanged, this,
			[this](int sampNum) { emit sampleParameterChanged(sampNum, instNum_); });
	connect(ui->sampleEditor, &ADPCMSampleEditor::sampleAssignRequested, this,
			&AdpcmInstrumentEditor::sampleAssignRequested);
	connect(ui->sampleEditor, &ADPCMSampleEditor::sampleMemoryChanged, this,
			&AdpcmInstrumentEditor::sampleMemoryChanged);

	auto coreGetter = [this] { return core_.lock(); };
	auto instGetter = [this] { return instNum_; };
	auto notices = [this](void (AdpcmInstrumentEditor::*numberSignal)(),
						  void (AdpcmInstrumentEditor::*paramSignal)(int, int)) {
		SequencePanelNotices n;
		n.numberChanged = [this, numberSignal] { emit(this->*numberSignal)(); };
		n.parameterChanged = [this, paramSignal](int num) { emit(this->*paramSignal)(num, instNum_); };
		n.modified = [this] { emit modified(); };
		return n;
	};
	auto panel = [&](SequencePropertyPanel::Widgets w, SequencePanelOperations ops, SequencePanelNotices n) {
		auto p = new SequencePropertyPanel(w, std::move(ops), std::move(n), updatingWidgets, instGetter, coreGetter, this);
		p->connectGraph();
		return p;
	};

	// Envelope: volume 0 to 255, one row each.
	ui->envEditor->setMaximumDisplayedRowCount(64);
	ui->envEditor->setDefaultRow(255);
	ui->envEditor->setLabelDiaplayMode(true);
	for (int i = 0; i < 256; ++i) ui->envEditor->AddRow(QString::number(i), false);
	ui->envEditor->autoFitLabelWidth();
	ui->envEditor->setUpperRow(255);
	ui->envEditor->setMultipleReleaseState(true);
	ui->envEditor->setPermittedReleaseTypes(7);
	envPanel_ = panel({ ui->envEditGroupBox, ui->envNumSpinBox, ui->envUsersLineEdit, ui->envEditor, nullptr },
					  ORRIS_SEQUENCE_PANEL_OPERATIONS(InstrumentADPCM, Envelope, ADPCM),
					  notices(&AdpcmInstrumentEditor::envelopeNumberChanged,
							  &AdpcmInstrumentEditor::envelopeParameterChanged));

	// Arpeggio.
	ui->arpTypeComboBox->addItem(tr("Absolute"), static_cast<int>(SequenceType::Absolute));
	ui->arpTypeComboBox->addItem(tr("Fixed"), static_cast<int>(SequenceType::Fixed));
	ui->arpTypeComboBox->addItem(tr("Relative"), static_cast<int>(SequenceType::Relative));
	arpPanel_ = panel({ ui->arpEditGroupBox, ui->arpNumSpinBox, ui->arpUsersLineEdit, ui->arpEditor, ui->arpTypeComboBox },
					  ORRIS_TYPED_SEQUENCE_PANEL_OPERATIONS(InstrumentADPCM, Arpeggio, ADPCM),
					  notices(&AdpcmInstrumentEditor::arpeggioNumberChanged,
							  &AdpcmInstrumentEditor::arpeggioParameterChanged));
	connect(ui->arpTypeComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
			&AdpcmInstrumentEditor::onArpeggioTypeChanged);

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
					 ORRIS_TYPED_SEQUENCE_PANEL_OPERATIONS(InstrumentADPCM, Pitch, ADPCM),
					 notices(&AdpcmInstrumentEditor::pitchNumberChanged, &AdpcmInstrumentEditor::pitchParameterChanged));
	connect(ui->ptTypeComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
			&AdpcmInstrumentEditor::onPitchTypeChanged);

	// Pan: the graph class brings its two lanes.
	panPanel_ = panel({ ui->panEditGroupBox, ui->panNumSpinBox, ui->panUsersLineEdit, ui->panEditor, nullptr },
					  ORRIS_SEQUENCE_PANEL_OPERATIONS(InstrumentADPCM, Pan, ADPCM),
					  notices(&AdpcmInstrumentEditor::panNumberChanged, &AdpcmInstrumentEditor::panParameterChanged));
}

AdpcmInstrumentEditor::~AdpcmInstrumentEditor() = default;

SoundSource AdpcmInstrumentEditor::getSoundSource() const
{
	return SoundSource::ADPCM;
}

InstrumentType AdpcmInstrumentEditor::getInstrumentType() const
{
	return InstrumentType::ADPCM;
}

void AdpcmInstrumentEditor::updateByConfigurationChange()
{
	ui->sampleEditor->onNoteNamesUpdated();
	ui->arpEditor->onNoteNamesUpdated();
}

void AdpcmInstrumentEditor::updateBySettingCore()
{
	ui->sampleEditor->setCore(core_);
	updateInstrumentParameters();
}

void AdpcmInstrumentEditor::updateBySettingConfiguration()
{
	ui->sampleEditor->setConfiguration(config_);
}

void AdpcmInstrumentEditor::updateBySettingColorPalette()
{
	ui->sampleEditor->setColorPalette(palette_);
	ui->envEditor->setColorPalette(palette_);
	ui->arpEditor->setColorPalette(palette_);
	ui->ptEditor->setColorPalette(palette_);
	ui->panEditor->setColorPalette(palette_);
}

void AdpcmInstrumentEditor::updateInstrumentParameters()
{
	Ui::EventGuard guard(updatingWidgets);
	updateWindowTitle();
	setInstrumentSampleParameters();
	setInstrumentEnvelopeParameters();
	setInstrumentArpeggioParameters();
	setInstrumentPitchParameters();
	setInstrumentPanParameters();
}

void AdpcmInstrumentEditor::reloadSharedProperty(InstrumentPropertyKind kind, int num, int)
{
	switch (kind) {
	case InstrumentPropertyKind::ADPCMSample: onSampleParameterChanged(num); break;
	case InstrumentPropertyKind::ADPCMEnvelope: onEnvelopeParameterChanged(num); break;
	case InstrumentPropertyKind::ADPCMArpeggio: onArpeggioParameterChanged(num); break;
	case InstrumentPropertyKind::ADPCMPitch: onPitchParameterChanged(num); break;
	case InstrumentPropertyKind::ADPCMPan: onPanParameterChanged(num); break;
	default: break;
	}
}

void AdpcmInstrumentEditor::refreshSharedPropertyUsers(InstrumentPropertyKind kind)
{
	switch (kind) {
	case InstrumentPropertyKind::ADPCMSample: onSampleNumberChanged(); break;
	case InstrumentPropertyKind::ADPCMEnvelope: onEnvelopeNumberChanged(); break;
	case InstrumentPropertyKind::ADPCMArpeggio: onArpeggioNumberChanged(); break;
	case InstrumentPropertyKind::ADPCMPitch: onPitchNumberChanged(); break;
	case InstrumentPropertyKind::ADPCMPan: onPanNumberChanged(); break;
	default: break;
	}
}

void AdpcmInstrumentEditor::refreshSampleMemory()
{
	onSampleMemoryUpdated();
}

void AdpcmInstrumentEditor::keyPressEvent(QKeyEvent* event)
{
	if (event->key() == Qt::Key_Escape) {
		close();
		return;
	}
	if (auto key = editor_jam_keys::noteKey(*event, config_)) emit jamKeyOnEvent(*key);
}

void AdpcmInstrumentEditor::keyReleaseEvent(QKeyEvent* event)
{
	if (auto key = editor_jam_keys::noteKey(*event, config_)) emit jamKeyOffEvent(*key);
}

/********** Sample **********/
void AdpcmInstrumentEditor::onSampleSwitched(int sampNum)
{
	auto core = core_.lock();
	if (!core) return;
	core->setInstrumentADPCMSample(instNum_, sampNum);
	setInstrumentSampleParameters();
	emit sampleNumberChanged();
	emit modified();
	auto config = config_.lock();
	if (config && config->getWriteOnlyUsedSamples()) emit sampleAssignRequested();
}

void AdpcmInstrumentEditor::setInstrumentSampleParameters()
{
	auto core = core_.lock();
	if (!core) return;
	const std::unique_ptr<AbstractInstrument> base = core->getInstrument(instNum_);
	auto inst = dynamic_cast<const InstrumentADPCM*>(base.get());
	if (!inst) return;
	ui->sampleEditor->setInstrumentSampleParameters(
		inst->getSampleNumber(), inst->isSampleRepeatable(), inst->getSampleRepeatRange(),
		inst->getSampleRootKeyNumber(), inst->getSampleRootDeltaN(), inst->getSampleStartAddress(),
		inst->getSampleStopAddress(), inst->getRawSample());
}

void AdpcmInstrumentEditor::onSampleNumberChanged()
{
	ui->sampleEditor->onSampleNumberChanged();
}

void AdpcmInstrumentEditor::onSampleParameterChanged(int sampNum)
{
	if (sampNum == ui->sampleEditor->getSampleNumber()) setInstrumentSampleParameters();
}

void AdpcmInstrumentEditor::onSampleMemoryUpdated()
{
	auto core = core_.lock();
	if (!core) return;
	const std::unique_ptr<AbstractInstrument> base = core->getInstrument(instNum_);
	if (auto inst = dynamic_cast<const InstrumentADPCM*>(base.get()))
		ui->sampleEditor->onSampleMemoryUpdated(inst->getSampleStartAddress(), inst->getSampleStopAddress());
}

/********** Envelope **********/
void AdpcmInstrumentEditor::setInstrumentEnvelopeParameters()
{
	envPanel_->load();
}

void AdpcmInstrumentEditor::on_envEditGroupBox_toggled(bool on)
{
	if (envPanel_) envPanel_->toggle(on);
}

void AdpcmInstrumentEditor::on_envNumSpinBox_valueChanged(int num)
{
	if (envPanel_) envPanel_->chooseNumber(num);
}

void AdpcmInstrumentEditor::onEnvelopeNumberChanged()
{
	envPanel_->refreshUsers();
}

void AdpcmInstrumentEditor::onEnvelopeParameterChanged(int envNum)
{
	envPanel_->followParameter(envNum);
}

/********** Arpeggio **********/
void AdpcmInstrumentEditor::setInstrumentArpeggioParameters()
{
	arpPanel_->load();
}

void AdpcmInstrumentEditor::on_arpEditGroupBox_toggled(bool on)
{
	if (arpPanel_) arpPanel_->toggle(on);
}

void AdpcmInstrumentEditor::on_arpNumSpinBox_valueChanged(int num)
{
	if (arpPanel_) arpPanel_->chooseNumber(num);
}

void AdpcmInstrumentEditor::onArpeggioNumberChanged()
{
	arpPanel_->refreshUsers();
}

void AdpcmInstrumentEditor::onArpeggioParameterChanged(int arpNum)
{
	arpPanel_->followParameter(arpNum);
}

void AdpcmInstrumentEditor::onArpeggioTypeChanged(int index)
{
	arpPanel_->changeType(index);
}

/********** Pitch **********/
void AdpcmInstrumentEditor::setInstrumentPitchParameters()
{
	ptPanel_->load();
}

void AdpcmInstrumentEditor::on_ptEditGroupBox_toggled(bool on)
{
	if (ptPanel_) ptPanel_->toggle(on);
}

void AdpcmInstrumentEditor::on_ptNumSpinBox_valueChanged(int num)
{
	if (ptPanel_) ptPanel_->chooseNumber(num);
}

void AdpcmInstrumentEditor::onPitchNumberChanged()
{
	ptPanel_->refreshUsers();
}

void AdpcmInstrumentEditor::onPitchParameterChanged(int ptNum)
{
	ptPanel_->followParameter(ptNum);
}

void AdpcmInstrumentEditor::onPitchTypeChanged(int index)
{
	ptPanel_->changeType(index);
}

/********** Pan **********/
void AdpcmInstrumentEditor::setInstrumentPanParameters()
{
	panPanel_->load();
}

void AdpcmInstrumentEditor::on_panEditGroupBox_toggled(bool on)
{
	if (panPanel_) panPanel_->toggle(on);
}

void AdpcmInstrumentEditor::on_panNumSpinBox_valueChanged(int num)
{
	if (panPanel_) panPanel_->chooseNumber(num);
}

void AdpcmInstrumentEditor::onPanNumberChanged()
{
	panPanel_->refreshUsers();
}

void AdpcmInstrumentEditor::onPanParameterChanged(int panNum)
{
	panPanel_->followParameter(panNum);
}
