#pragma once

#include <memory>
#include "gui/instrument_editor/adpcm/sample_instrument_editor.h"


namespace Ui
{
class AdpcmInstrumentEditor;
}

// The window of one ADPCM instrument: the sample it plays, edited in the embedded sample editor,
// and its envelope, arpeggio, pitch and pan, each a shared sequence property chosen by number.
class AdpcmInstrumentEditor : public SampleInstrumentEditor
{
	Q_OBJECT

public:
	AdpcmInstrumentEditor(int instNum, QWidget* parent = nullptr);
	~AdpcmInstrumentEditor() override;

	void updateByConfigurationChange() override;

signals:
	void envelopeNumberChanged();
	void envelopeParameterChanged(int envNum, int fromInstNum);
	void arpeggioNumberChanged();
	void arpeggioParameterChanged(int arpNum, int fromInstNum);
	void pitchNumberChanged();
	void pitchParameterChanged(int ptNum, int fromInstNum);
	void panNumberChanged();
	void panParameterChanged(int panNum, int fromInstNum);

public slots:
	void onSampleNumberChanged() override;
	void onSampleParameterChanged(int sampNum) override;
	void onSampleMemoryUpdated() override;

protected:
	void onSampleSwitched(int sampNum) override;
	void updateInstrumentParameters() override;

private:
	std::unique_ptr<Ui::AdpcmInstrumentEditor> ui;

	void setInstrumentSampleParameters();
};
