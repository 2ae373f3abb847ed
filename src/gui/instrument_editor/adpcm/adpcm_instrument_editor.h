#pragma once

#include <memory>
#include "gui/instrument_editor/instrument_editor.h"
#include "gui/instrument_editor/property_panels/sequence_property_panel.h"

class QKeyEvent;

namespace Ui
{
class AdpcmInstrumentEditor;
}

// The window of one ADPCM instrument: the sample it plays, edited in the embedded sample editor,
// and its envelope, arpeggio, pitch and pan, each a shared sequence property chosen by number.
class AdpcmInstrumentEditor : public InstrumentEditor
{
	Q_OBJECT

public:
	AdpcmInstrumentEditor(int instNum, QWidget* parent = nullptr);
	~AdpcmInstrumentEditor() override;

	SoundSource getSoundSource() const override;
	InstrumentType getInstrumentType() const override;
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
	void onEnvelopeNumberChanged();
	void onEnvelopeParameterChanged(int envNum);
	void onArpeggioNumberChanged();
	void onArpeggioParameterChanged(int arpNum);
	void onPitchNumberChanged();
	void onPitchParameterChanged(int ptNum);
	void onPanNumberChanged();
	void onPanParameterChanged(int panNum);

protected:
	void updateBySettingCore() override;
	void updateBySettingConfiguration() override;
	void updateBySettingColorPalette() override;
	void keyPressEvent(QKeyEvent* event) override;
	void keyReleaseEvent(QKeyEvent* event) override;

private slots:
	void on_envEditGroupBox_toggled(bool on);
	void on_envNumSpinBox_valueChanged(int num);
	void on_arpEditGroupBox_toggled(bool on);
	void on_arpNumSpinBox_valueChanged(int num);
	void on_ptEditGroupBox_toggled(bool on);
	void on_ptNumSpinBox_valueChanged(int num);
	void on_panEditGroupBox_toggled(bool on);
	void on_panNumSpinBox_valueChanged(int num);
	void onArpeggioTypeChanged(int index);
	void onPitchTypeChanged(int index);

private:
	std::unique_ptr<Ui::AdpcmInstrumentEditor> ui;
	bool updatingWidgets;
	SequencePropertyPanel* envPanel_ = nullptr;
	SequencePropertyPanel* arpPanel_ = nullptr;
	SequencePropertyPanel* ptPanel_ = nullptr;
	SequencePropertyPanel* panPanel_ = nullptr;

	void onSampleSwitched(int sampNum);
	void updateInstrumentParameters();
	void setInstrumentSampleParameters();
	void setInstrumentEnvelopeParameters();
	void setInstrumentArpeggioParameters();
	void setInstrumentPitchParameters();
	void setInstrumentPanParameters();
};
