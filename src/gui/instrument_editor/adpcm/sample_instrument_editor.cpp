/*
 * Connects an embedded sample editor to its instrument editor in both directions. Its signals are
 * passed on as this class's own, except a sample switch, which goes to the subclass. Registry
 * notices about ADPCM samples reach the subclass's slots, and other kinds go to the base class.
 * attachSampleEditor has to run before a core, configuration or palette is set, because those
 * steps use the pointer it stores.
 */
#include "gui/instrument_editor/adpcm/sample_instrument_editor.h"

#include "gui/instrument_editor/adpcm/adpcm_sample_editor.h"

void SampleInstrumentEditor::attachSampleEditor(ADPCMSampleEditor* editor)
{
	sampleEditor_ = editor;
	connect(editor, &ADPCMSampleEditor::modified, this, &SampleInstrumentEditor::modified);
	// Direct, so the subclass has finished handling the switch by the time the sample editor's
	// emit returns.
	connect(editor, &ADPCMSampleEditor::sampleNumberChanged, this, &SampleInstrumentEditor::onSampleSwitched,
			Qt::DirectConnection);
	// instNum_ is read at each emit, so a later change of the instrument number is picked up.
	connect(editor, &ADPCMSampleEditor::sampleParameterChanged, this,
			[this](int sampNum) { emit sampleParameterChanged(sampNum, instNum_); });
	connect(editor, &ADPCMSampleEditor::sampleAssignRequested, this, &SampleInstrumentEditor::sampleAssignRequested);
	connect(editor, &ADPCMSampleEditor::sampleMemoryChanged, this, &SampleInstrumentEditor::sampleMemoryChanged);
}

void SampleInstrumentEditor::reloadSharedProperty(InstrumentPropertyKind kind, int num, int param)
{
	if (kind == InstrumentPropertyKind::ADPCMSample) onSampleParameterChanged(num);
	else SequencePanelEditor::reloadSharedProperty(kind, num, param);
}

void SampleInstrumentEditor::refreshSharedPropertyUsers(InstrumentPropertyKind kind)
{
	if (kind == InstrumentPropertyKind::ADPCMSample) onSampleNumberChanged();
	else SequencePanelEditor::refreshSharedPropertyUsers(kind);
}

void SampleInstrumentEditor::refreshSampleMemory()
{
	onSampleMemoryUpdated();
}

void SampleInstrumentEditor::updateBySettingCore()
{
	sampleEditor_->setCore(core_);
	updateInstrumentParameters();
}

void SampleInstrumentEditor::updateBySettingConfiguration()
{
	sampleEditor_->setConfiguration(config_);
}

void SampleInstrumentEditor::updateBySettingColorPalette()
{
	sampleEditor_->setColorPalette(palette_);
	setSequencePanelColors();
}
