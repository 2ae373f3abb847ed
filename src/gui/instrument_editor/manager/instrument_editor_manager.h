#pragma once

#include <array>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include "gui/instrument_editor/instrument_editor.h"
#include "instrument/fm_envelope_parameter.h"

// The registry of open instrument editors, one slot per instrument number, and the relay that
// keeps them in step: a change of a shared property reloads it in every other open editor of
// the kind that shows it, and a change of which property an instrument uses refreshes the users
// lines of every open editor of the kind. It reaches the editors through the base class only.
class InstrumentEditorManager : public QObject
{
	Q_OBJECT

public:
	InstrumentEditorManager();
	~InstrumentEditorManager() override;

	// False for a number outside 0..127. A live editor already in the slot is closed first.
	bool add(int num, InstrumentEditor* editor);
	bool remove(int num);
	void swap(int a, int b);
	void showEditor(int num);
	bool hasShownEditor(int num) const;
	int getActivatedEditorIndex() const;
	void removeAll();
	void updateByConfiguration();

public slots:
	void onInstrumentNameChanged(int instNum);

	void onInstrumentFMEnvelopeParameterChanged(int envNum, int fromInstNum);
	void onInstrumentFMEnvelopeNumberChanged();
	void onInstrumentFMLFOParameterChanged(int lfoNum, int fromInstNum);
	void onInstrumentFMLFONumberChanged();
	void onInstrumentFMOperatorSequenceParameterChanged(FMEnvelopeParameter param, int opSeqNum, int fromInstNum);
	void onInstrumentFMOperatorSequenceNumberChanged();
	void onInstrumentFMArpeggioParameterChanged(int arpNum, int fromInstNum);
	void onInstrumentFMArpeggioNumberChanged();
	void onInstrumentFMPitchParameterChanged(int ptNum, int fromInstNum);
	void onInstrumentFMPitchNumberChanged();
	void onInstrumentFMPanParameterChanged(int panNum, int fromInstNum);
	void onInstrumentFMPanNumberChanged();

	void onInstrumentSSGWaveformParameterChanged(int wfNum, int fromInstNum);
	void onInstrumentSSGWaveformNumberChanged();
	void onInstrumentSSGToneNoiseParameterChanged(int tnNum, int fromInstNum);
	void onInstrumentSSGToneNoiseNumberChanged();
	void onInstrumentSSGEnvelopeParameterChanged(int envNum, int fromInstNum);
	void onInstrumentSSGEnvelopeNumberChanged();
	void onInstrumentSSGArpeggioParameterChanged(int arpNum, int fromInstNum);
	void onInstrumentSSGArpeggioNumberChanged();
	void onInstrumentSSGPitchParameterChanged(int ptNum, int fromInstNum);
	void onInstrumentSSGPitchNumberChanged();

	void onInstrumentADPCMSampleParameterChanged(int sampNum, int fromInstNum);
	void onInstrumentADPCMSampleNumberChanged();
	void onInstrumentADPCMSampleMemoryUpdated();
	void onInstrumentADPCMEnvelopeParameterChanged(int envNum, int fromInstNum);
	void onInstrumentADPCMEnvelopeNumberChanged();
	void onInstrumentADPCMArpeggioParameterChanged(int arpNum, int fromInstNum);
	void onInstrumentADPCMArpeggioNumberChanged();
	void onInstrumentADPCMPitchParameterChanged(int ptNum, int fromInstNum);
	void onInstrumentADPCMPitchNumberChanged();
	void onInstrumentADPCMPanParameterChanged(int panNum, int fromInstNum);
	void onInstrumentADPCMPanNumberChanged();

private:
	static constexpr int SLOT_COUNT = 128;
	std::array<QPointer<InstrumentEditor>, SLOT_COUNT> editors_;
	QHash<int, QSet<int>> numbersByType_;

	static bool isValid(int num) { return 0 <= num && num < SLOT_COUNT; }
	InstrumentEditor* liveEditor(int num) const;
	template <typename Func>
	void forEachEditor(InstrumentType type, int skipNum, Func func);
	void reloadAll(InstrumentType type, InstrumentPropertyKind kind, int num, int fromInstNum, int param = -1);
	void refreshUsers(InstrumentType type, InstrumentPropertyKind kind);
	void refreshAllUsers();
};
