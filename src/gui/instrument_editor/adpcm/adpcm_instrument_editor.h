#pragma once

#include <memory>
#include "gui/instrument_editor/property_panels/sequence_panel_editor.h"


namespace Ui
{
class AdpcmInstrumentEditor;
}

// The window of one ADPCM instrument: the sample it plays, edited in the embedded sample editor,
// and its envelope, arpeggio, pitch and pan, each a shared sequence property chosen by number.
class AdpcmInstrumentEditor : public SequencePanelEditor
{
	Q_OBJECT

public:
	AdpcmInstrumentEditor(int instNum, QWidget* parent = nullptr);
	~AdpcmInstrumentEditor() override;

	void updateByConfigurationChange() override;

	void reloadSharedProperty(InstrumentPropertyKind kind, int num, int param = -1) override;
	void refreshSharedPropertyUsers(InstrumentPropertyKind kind) override;
	void refreshSampleMemory() override;

signals:
	void sampleNumberChanged();
	void sampleParameterChanged(int sampNum, int fromInstNum);
	void sampleAssignRequested();
	void sampleMemoryChanged();
	void envelopeNumberChanged();
	void envelopeParameterChanged(int envNum, int fromInstNum);
	void arpeggioNumberChanged();
	void arpeggioParameterChanged(int arpNum, int fromInstNum);
	void pitchNumberChanged();
	void pitchParameterChanged(int ptNum, int fromInstNum);
	void panNumberChanged();
	void panParameterChanged(int panNum, int fromInstNum);

public slots:
	void onSampleNumberChanged();
	void onSampleParameterChanged(int sampNum);
	void onSampleMemoryUpdated();

protected:
	void updateBySettingCore() override;
	void updateBySettingConfiguration() override;
	void updateBySettingColorPalette() override;

private:
	std::unique_ptr<Ui::AdpcmInstrumentEditor> ui;

	void onSampleSwitched(int sampNum);
	void updateInstrumentParameters();
	void setInstrumentSampleParameters();
};
