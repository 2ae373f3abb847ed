#pragma once

#include <functional>
#include <QString>
#include "gui/instrument_editor/instrument_editor.h"
#include "gui/instrument_editor/fm/fm_operator_table.h"
#include "instrument/fm_envelope_parameter.h"
#include "instrument/fm_lfo_parameter.h"
#include "instrument/instrument_sequence_loop.h"
#include "instrument/instrument_sequence_release.h"
#include "instrument/instrument_type.h"
#include "instrument/sequence_type.h"

class InstrumentFM;
class QComboBox;
class QGraphicsScene;
class VisualizedInstrumentMacroEditor;

namespace Ui
{
class FmInstrumentEditor;
}

// The window of one FM instrument: its envelope (algorithm, feedback, four operators), LFO,
// operator sequences, arpeggio, pitch, pan and envelope-reset switches. Every widget edit is one
// facade call, one property signal and modified(); reloads from the core run under
// ignoreWidgetEvents so that they never write back.
class FmInstrumentEditor : public InstrumentEditor
{
	Q_OBJECT

public:
	FmInstrumentEditor(int num, QWidget* parent = nullptr);
	~FmInstrumentEditor() override;

	void updateByConfigurationChange() override;

	void reloadSharedProperty(InstrumentPropertyKind kind, int num, int param = -1) override;
	void refreshSharedPropertyUsers(InstrumentPropertyKind kind) override;

	FMEnvelopeParameter getOperatorSequenceParameter() const;
	FMOperatorType getArpeggioOperator() const;
	FMOperatorType getPitchOperator() const;

	void paintAlgorithmDiagram();
	void resizeAlgorithmDiagram();

	// Clipboard texts without their headers; a text that does not match changes nothing.
	QString toEnvelopeString() const;
	QString toLFOString() const;
	void setInstrumentEnvelopeParameters(QString data);
	void setInstrumentOperatorParameters(int opNum, QString data);
	void setInstrumentLFOParameters(QString data);
	// Envelope text in the configured format at index typenum; every field is checked before
	// any is applied. False (after showing the error) when the text does not fit the format.
	bool setInstrumentEnvelopeParameters(int typenum, QString data);

	// Where the error of a configured-format paste is shown; tests replace it.
	std::function<void(const QString& text)> showError;

signals:
	void envelopeNumberChanged();
	void envelopeParameterChanged(int envNum, int fromInstNum);
	void lfoNumberChanged();
	void lfoParameterChanged(int lfoNum, int fromInstNum);
	void operatorSequenceNumberChanged();
	void operatorSequenceParameterChanged(FMEnvelopeParameter param, int opSeqNum, int fromInstNum);
	void arpeggioNumberChanged();
	void arpeggioParameterChanged(int arpNum, int fromInstNum);
	void pitchNumberChanged();
	void pitchParameterChanged(int ptNum, int fromInstNum);
	void panNumberChanged();
	void panParameterChanged(int panNum, int fromInstNum);

public slots:
	void onEnvelopeParameterChanged(int envNum);
	void onEnvelopeNumberChanged();
	void onLFOParameterChanged(int lfoNum);
	void onLFONumberChanged();
	void onOperatorSequenceNumberChanged();
	void onOperatorSequenceParameterChanged(FMEnvelopeParameter param, int opSeqNum);
	void onArpeggioNumberChanged();
	void onArpeggioParameterChanged(int arpNum);
	void onPitchNumberChanged();
	void onPitchParameterChanged(int ptNum);
	void onPanNumberChanged();
	void onPanParameterChanged(int panNum);

protected:
	void resizeEvent(QResizeEvent* event) override;
	void showEvent(QShowEvent* event) override;

	void updateBySettingCore() override;
	void updateBySettingConfiguration() override;
	void updateBySettingColorPalette() override;

private slots:
	// Clipboard
	void copyEnvelope();
	void pasteEnvelope();
	void copyOperator(int opNum);
	void pasteOperator(int opNum);
	void pasteEnvelopeFrom(int typenum);
	void copyLFO();
	void pasteLFO();
	void on_envGroupBox_customContextMenuRequested(const QPoint& pos);
	void on_lfoGroupBox_customContextMenuRequested(const QPoint& pos);

	// Envelope and LFO
	void on_envNumSpinBox_valueChanged(int arg1);
	void on_lfoNumSpinBox_valueChanged(int arg1);
	void on_lfoGroupBox_toggled(bool arg1);

	// Sequences
	void onOperatorSequenceTypeChanged(int index);
	void on_opSeqEditGroupBox_toggled(bool arg1);
	void on_opSeqNumSpinBox_valueChanged(int arg1);
	void onArpeggioOperatorChanged(int index);
	void onArpeggioTypeChanged(int index);
	void on_arpEditGroupBox_toggled(bool arg1);
	void on_arpNumSpinBox_valueChanged(int arg1);
	void onPitchOperatorChanged(int index);
	void onPitchTypeChanged(int index);
	void on_ptEditGroupBox_toggled(bool arg1);
	void on_ptNumSpinBox_valueChanged(int arg1);
	void on_panEditGroupBox_toggled(bool arg1);
	void on_panNumSpinBox_valueChanged(int arg1);

private:
	Ui::FmInstrumentEditor* ui;
	bool ignoreWidgetEvents;
	QGraphicsScene* alScene_;

	FMOperatorTable* operatorTable(int n) const;
	// The core's copy of the edited instrument; null when the core is gone or the number holds
	// no FM instrument (the registry closes an editor whose instrument goes).
	std::unique_ptr<InstrumentFM> loadInstrument() const;

	// Loads
	void setInstrumentEnvelopeParameters();
	void setInstrumentLFOParameters();
	void setInstrumentOperatorSequenceParameters();
	void setInstrumentArpeggioParameters();
	void setInstrumentPitchParameters();
	void setInstrumentPanParameters();
	void setInstrumentEnvelopeResetParameters();
	void setOperatorSequenceEditor();

	// Wiring
	void connectEnvelopeSection();
	void connectLfoSection();
	void connectSequenceSections();
	void onEnvelopeValueEdited(FMEnvelopeParameter param, int value);
	void onOperatorValueEdited(int op, Ui::FMOperatorParameter param, int value);
	void onOperatorEnableEdited(int op, bool enabled);
	void onLfoValueEdited(FMLFOParameter param, int value);
	void onEnvelopeResetEdited(FMOperatorType type, int state);

	enum class SequenceSection
	{
		OperatorSequence,
		Arpeggio,
		Pitch,
		Pan,
	};
	void connectGraph(VisualizedInstrumentMacroEditor* graph, SequenceSection section);
	// Runs one facade edit of the section's sequence, then emits its parameter signal.
	template <typename Edit>
	void editSequence(SequenceSection section, Edit edit);
	void emitSequenceParameterChanged(SequenceSection section, int num);
	void selectSequenceType(QComboBox* box, SequenceType type);
};
