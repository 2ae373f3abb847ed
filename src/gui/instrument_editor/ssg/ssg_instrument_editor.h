#pragma once

#include <memory>
#include "gui/instrument_editor/property_panels/sequence_panel_editor.h"
#include "instrument/instrument_sequence_extend_unit.h"


namespace Ui
{
class SsgInstrumentEditor;
}

// The window of one SSG instrument: its waveform, tone/noise, envelope, arpeggio and pitch, each
// a shared sequence property chosen by number and edited in a graph. The square-mask and
// hardware-envelope groups decide the second value of waveform and envelope columns drawn from
// then on. Note keys play the instrument live while the window has the focus.
class SsgInstrumentEditor : public SequencePanelEditor
{
	Q_OBJECT

public:
	SsgInstrumentEditor(int instNum, QWidget* parent = nullptr);
	~SsgInstrumentEditor() override;

	void updateByConfigurationChange() override;

signals:
	void waveformNumberChanged();
	void waveformParameterChanged(int wfNum, int fromInstNum);
	void toneNoiseNumberChanged();
	void toneNoiseParameterChanged(int tnNum, int fromInstNum);
	void envelopeNumberChanged();
	void envelopeParameterChanged(int envNum, int fromInstNum);
	void arpeggioNumberChanged();
	void arpeggioParameterChanged(int arpNum, int fromInstNum);
	void pitchNumberChanged();
	void pitchParameterChanged(int ptNum, int fromInstNum);

protected:
	void updateBySettingCore() override;
	void updateBySettingConfiguration() override;
	void updateBySettingColorPalette() override;

private slots:
	void on_squareMaskRawSpinBox_valueChanged(int raw);
	void on_hardFreqRawSpinBox_valueChanged(int raw);

private:
	std::unique_ptr<Ui::SsgInstrumentEditor> ui;

	InstrumentSequenceExtendUnit waveformUnit(int row, int col);
	InstrumentSequenceExtendUnit envelopeUnit(int row, int col);
};
