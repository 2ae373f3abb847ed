#pragma once

#include <memory>
#include "gui/instrument_editor/instrument_editor.h"
#include "gui/instrument_editor/property_panels/sequence_property_panel.h"
#include "instrument/instrument_sequence_extend_unit.h"

class QKeyEvent;

namespace Ui
{
class SsgInstrumentEditor;
}

// The window of one SSG instrument: its waveform, tone/noise, envelope, arpeggio and pitch, each
// a shared sequence property chosen by number and edited in a graph. The square-mask and
// hardware-envelope groups decide the second value of waveform and envelope columns drawn from
// then on. Note keys play the instrument live while the window has the focus.
class SsgInstrumentEditor : public InstrumentEditor
{
	Q_OBJECT

public:
	SsgInstrumentEditor(int instNum, QWidget* parent = nullptr);
	~SsgInstrumentEditor() override;

	SoundSource getSoundSource() const override;
	InstrumentType getInstrumentType() const override;
	void updateByConfigurationChange() override;

	void reloadSharedProperty(InstrumentPropertyKind kind, int num, int param = -1) override;
	void refreshSharedPropertyUsers(InstrumentPropertyKind kind) override;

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

public slots:
	void onWaveformNumberChanged();
	void onWaveformParameterChanged(int wfNum);
	void onToneNoiseNumberChanged();
	void onToneNoiseParameterChanged(int tnNum);
	void onEnvelopeNumberChanged();
	void onEnvelopeParameterChanged(int envNum);
	void onArpeggioNumberChanged();
	void onArpeggioParameterChanged(int arpNum);
	void onPitchNumberChanged();
	void onPitchParameterChanged(int ptNum);

protected:
	void updateBySettingCore() override;
	void updateBySettingConfiguration() override;
	void updateBySettingColorPalette() override;
	void keyPressEvent(QKeyEvent* event) override;
	void keyReleaseEvent(QKeyEvent* event) override;

private slots:
	void on_waveEditGroupBox_toggled(bool on);
	void on_waveNumSpinBox_valueChanged(int num);
	void on_squareMaskRawSpinBox_valueChanged(int raw);
	void on_tnEditGroupBox_toggled(bool on);
	void on_tnNumSpinBox_valueChanged(int num);
	void on_envEditGroupBox_toggled(bool on);
	void on_envNumSpinBox_valueChanged(int num);
	void on_hardFreqRawSpinBox_valueChanged(int raw);
	void on_arpEditGroupBox_toggled(bool on);
	void on_arpNumSpinBox_valueChanged(int num);
	void on_ptEditGroupBox_toggled(bool on);
	void on_ptNumSpinBox_valueChanged(int num);
	void onArpeggioTypeChanged(int index);
	void onPitchTypeChanged(int index);

private:
	std::unique_ptr<Ui::SsgInstrumentEditor> ui;
	bool updatingWidgets;
	SequencePropertyPanel* wavePanel_ = nullptr;
	SequencePropertyPanel* tnPanel_ = nullptr;
	SequencePropertyPanel* envPanel_ = nullptr;
	SequencePropertyPanel* arpPanel_ = nullptr;
	SequencePropertyPanel* ptPanel_ = nullptr;

	void setInstrumentWaveformParameters();
	void setInstrumentToneNoiseParameters();
	void setInstrumentEnvelopeParameters();
	void setInstrumentArpeggioParameters();
	void setInstrumentPitchParameters();
	InstrumentSequenceExtendUnit setWaveformSequenceColumn(int col, int data);
	InstrumentSequenceExtendUnit setEnvelopeSequenceColumn(int col, int data);
	InstrumentSequenceExtendUnit waveformUnit(int row, int col);
	InstrumentSequenceExtendUnit envelopeUnit(int row, int col);
};
