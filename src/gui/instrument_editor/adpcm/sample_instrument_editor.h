#pragma once

#include "gui/instrument_editor/property_panels/sequence_panel_editor.h"

class ADPCMSampleEditor;

// An instrument editor that embeds the ADPCM sample editor (the ADPCM instrument and the drum
// kit): it relays the sample editor's signals under its own names, hands the sample editor the
// core, the configuration and the palette, and answers the registry's sample hooks through the
// three slots each kind fills in for the sample it shows.
class SampleInstrumentEditor : public SequencePanelEditor
{
	Q_OBJECT

public:
	void reloadSharedProperty(InstrumentPropertyKind kind, int num, int param = -1) override;
	void refreshSharedPropertyUsers(InstrumentPropertyKind kind) override;
	void refreshSampleMemory() override;

signals:
	void sampleNumberChanged();
	void sampleParameterChanged(int sampNum, int fromInstNum);
	void sampleAssignRequested();
	void sampleMemoryChanged();

public slots:
	virtual void onSampleNumberChanged() = 0;
	virtual void onSampleParameterChanged(int sampNum) = 0;
	virtual void onSampleMemoryUpdated() = 0;

protected:
	using SequencePanelEditor::SequencePanelEditor;

	// Called once the form is set up; the user choosing another sample calls onSampleSwitched.
	void attachSampleEditor(ADPCMSampleEditor* editor);
	virtual void onSampleSwitched(int sampNum) = 0;

	void updateBySettingCore() override;
	void updateBySettingConfiguration() override;
	void updateBySettingColorPalette() override;
	// The instrument's state into the widgets, when the core is set.
	virtual void updateInstrumentParameters() = 0;

	ADPCMSampleEditor* sampleEditor_ = nullptr;
};
