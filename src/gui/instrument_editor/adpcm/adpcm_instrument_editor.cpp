/*
 * Connects the embedded sample editor and four sequence panels to one instrument of the core.
 * updateInstrumentParameters loads the whole window, while the sample slots refresh just the part
 * their event concerns. The core and the configuration are held by weak pointers and locked for
 * each use, so a call made after they are gone does nothing. The sequence panels get their core
 * operations and change signals on registration and are then loaded together by
 * loadSequencePanels.
 */
#include "gui/instrument_editor/adpcm/adpcm_instrument_editor.h"

#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/common/event_guard.h"
#include "gui/instrument_editor/adpcm/adpcm_sample_editor.h"
#include "gui/instrument_editor/arpeggio_macro_editor.h"
#include "gui/instrument_editor/instrument_editor_utils.h"
#include "gui/instrument_editor/pan_macro_editor.h"
#include "gui/instrument_editor/property_panels/sequence_panel_operations.h"
#include "gui/instrument_editor/visualized_instrument_macro_editor.h"
#include "instrument/instrument_adpcm.h"
#include "ui_adpcm_instrument_editor.h"

AdpcmInstrumentEditor::AdpcmInstrumentEditor(int instNum, QWidget* parent)
	: SampleInstrumentEditor(instNum, InstrumentType::ADPCM, parent), ui(std::make_unique<Ui::AdpcmInstrumentEditor>())
{
	ui->setupUi(this);
	setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

	attachSampleEditor(ui->sampleEditor);

	using Kind = InstrumentPropertyKind;
	using Self = AdpcmInstrumentEditor;

	// Envelope: volume 0 to 255, one row each.
	ui->envEditor->setMaximumDisplayedRowCount(64);
	ui->envEditor->setDefaultRow(255);
	ui->envEditor->setLabelDiaplayMode(true);
	// Row i is labelled i, so a row number is the volume itself, and the 255 used for the default
	// and upper row is the last of the 256 rows.
	for (int i = 0; i < 256; ++i) ui->envEditor->AddRow(QString::number(i), false);
	ui->envEditor->autoFitLabelWidth();
	ui->envEditor->setUpperRow(255);
	ui->envEditor->setMultipleReleaseState(true);
	ui->envEditor->setPermittedReleaseTypes(7);
	// An envelope has no type to choose, so the combo box is null and the untyped operations are
	// used; arpeggio and pitch pass a combo box together with the typed ones.
	addSequencePanel(Kind::ADPCMEnvelope,
					 { ui->envEditGroupBox, ui->envNumSpinBox, ui->envUsersLineEdit, ui->envEditor, nullptr },
					 ORRIS_SEQUENCE_PANEL_OPERATIONS(InstrumentADPCM, Envelope, ADPCM), &Self::envelopeNumberChanged,
					 &Self::envelopeParameterChanged);

	// Arpeggio.
	inst_edit_utils::setUpArpeggioTypes(ui->arpTypeComboBox);
	addSequencePanel(Kind::ADPCMArpeggio,
					 { ui->arpEditGroupBox, ui->arpNumSpinBox, ui->arpUsersLineEdit, ui->arpEditor, ui->arpTypeComboBox },
					 ORRIS_TYPED_SEQUENCE_PANEL_OPERATIONS(InstrumentADPCM, Arpeggio, ADPCM),
					 &Self::arpeggioNumberChanged, &Self::arpeggioParameterChanged);

	// Pitch.
	inst_edit_utils::setUpPitchGraph(ui->ptEditor, ui->ptTypeComboBox);
	addSequencePanel(Kind::ADPCMPitch,
					 { ui->ptEditGroupBox, ui->ptNumSpinBox, ui->ptUsersLineEdit, ui->ptEditor, ui->ptTypeComboBox },
					 ORRIS_TYPED_SEQUENCE_PANEL_OPERATIONS(InstrumentADPCM, Pitch, ADPCM), &Self::pitchNumberChanged,
					 &Self::pitchParameterChanged);

	// Pan: the graph class brings its two lanes.
	addSequencePanel(Kind::ADPCMPan, { ui->panEditGroupBox, ui->panNumSpinBox, ui->panUsersLineEdit, ui->panEditor, nullptr },
					 ORRIS_SEQUENCE_PANEL_OPERATIONS(InstrumentADPCM, Pan, ADPCM), &Self::panNumberChanged,
					 &Self::panParameterChanged);
}

AdpcmInstrumentEditor::~AdpcmInstrumentEditor() = default;

void AdpcmInstrumentEditor::updateByConfigurationChange()
{
	ui->sampleEditor->onNoteNamesUpdated();
	ui->arpEditor->onNoteNamesUpdated();
}

void AdpcmInstrumentEditor::updateInstrumentParameters()
{
	// Held for the whole load, so that filling the widgets is not taken for edits by the user.
	Ui::EventGuard guard(updatingWidgets);
	updateWindowTitle();
	setInstrumentSampleParameters();
	loadSequencePanels();
}

/********** Sample **********/
void AdpcmInstrumentEditor::onSampleSwitched(int sampNum)
{
	auto core = core_.lock();
	if (!core) return;
	// The core must take the new number first: the reload on the next line asks the instrument
	// which sample it plays and would otherwise show the old one again.
	core->setInstrumentADPCMSample(instNum_, sampNum);
	setInstrumentSampleParameters();
	emit sampleNumberChanged();
	emit modified();
	auto config = config_.lock();
	// When chip memory holds just the samples in use, switching can change which ones belong
	// there, so they are assigned anew. Otherwise the switch leaves the memory as it is.
	if (config && config->getWriteOnlyUsedSamples()) emit sampleAssignRequested();
}

void AdpcmInstrumentEditor::setInstrumentSampleParameters()
{
	auto core = core_.lock();
	if (!core) return;
	const std::unique_ptr<AbstractInstrument> base = core->getInstrument(instNum_);
	// The cast gives null when the number has no instrument or one of another type, and the editor
	// then keeps what it shows. base owns the object, so it must outlive inst.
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
	// Samples are shared between instruments, so the signal may concern one that is not on display
	// here.
	if (sampNum == ui->sampleEditor->getSampleNumber()) setInstrumentSampleParameters();
}

// Passes on the two addresses and no sample data, so a drawing in progress in the sample editor is
// left untouched.
void AdpcmInstrumentEditor::onSampleMemoryUpdated()
{
	auto core = core_.lock();
	if (!core) return;
	const std::unique_ptr<AbstractInstrument> base = core->getInstrument(instNum_);
	if (auto inst = dynamic_cast<const InstrumentADPCM*>(base.get()))
		ui->sampleEditor->onSampleMemoryUpdated(inst->getSampleStartAddress(), inst->getSampleStopAddress());
}
