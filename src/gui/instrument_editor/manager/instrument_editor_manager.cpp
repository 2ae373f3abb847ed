/*
 * Keeps the open instrument editors by instrument number and passes change notices on to them. A
 * notice slot names an editor kind and a property kind, reloadAll or refreshUsers hands it to
 * forEachEditor, and that calls a virtual hook on each live editor of the kind. Two structures
 * work together: editors_ says which window is in a slot, while numbersByType_ only suggests which
 * slots to visit for a kind. The sets may be out of date, so every lookup goes through liveEditor.
 */
#include "gui/instrument_editor/manager/instrument_editor_manager.h"
#include <QApplication>

InstrumentEditorManager::InstrumentEditorManager()
{
	for (InstrumentType t : {InstrumentType::FM, InstrumentType::SSG, InstrumentType::ADPCM, InstrumentType::Drumkit})
		numbersByType_.insert(static_cast<int>(t), QSet<int>());
}

InstrumentEditorManager::~InstrumentEditorManager()
{
	removeAll();
}

InstrumentEditor* InstrumentEditorManager::liveEditor(int num) const
{
	// QPointer becomes null when its window is destroyed, so a slot whose editor has been deleted
	// reads as empty, just like a number out of range.
	return isValid(num) ? editors_[static_cast<std::size_t>(num)].data() : nullptr;
}

template <typename Func>
void InstrumentEditorManager::forEachEditor(InstrumentType type, int skipNum, Func func)
{
	// This is a copy: skipNum can be taken out without touching the registry, and a callback that
	// changes the sets does not disturb the loop. A skipNum of -1 is not valid and so leaves
	// nobody out.
	QSet<int> numbers = numbersByType_.value(static_cast<int>(type));
	if (isValid(skipNum)) numbers.remove(skipNum);
	for (int n : numbers) {
		// A set may still hold a number whose editor has gone or is of another kind now.
		InstrumentEditor* editor = liveEditor(n);
		if (editor && editor->getInstrumentType() == type) func(editor);
	}
}

void InstrumentEditorManager::reloadAll(InstrumentType type, InstrumentPropertyKind kind, int num, int fromInstNum,
										int param)
{
	forEachEditor(type, fromInstNum, [&](InstrumentEditor* e) { e->reloadSharedProperty(kind, num, param); });
}

void InstrumentEditorManager::refreshUsers(InstrumentType type, InstrumentPropertyKind kind)
{
	forEachEditor(type, -1, [&](InstrumentEditor* e) { e->refreshSharedPropertyUsers(kind); });
}

bool InstrumentEditorManager::add(int num, InstrumentEditor* editor)
{
	if (!isValid(num) || !editor) return false;
	InstrumentEditor* old = liveEditor(num);
	// Two windows for one instrument would edit it at cross purposes; the old one goes.
	if (old && old != editor) {
		// The slot is emptied before closing, so nothing that runs during the close can reach the
		// old window through the registry. If the window refuses to close it is deleted directly;
		// otherwise WA_DeleteOnClose disposes of it.
		editors_[static_cast<std::size_t>(num)] = nullptr;
		old->setAttribute(Qt::WA_DeleteOnClose);
		if (!old->close()) delete old;
	}
	numbersByType_[static_cast<int>(editor->getInstrumentType())].insert(num);
	editors_[static_cast<std::size_t>(num)] = editor;
	// From here on closing the window destroys it, and the QPointer in the slot then clears
	// itself.
	editor->setAttribute(Qt::WA_DeleteOnClose);
	return true;
}

bool InstrumentEditorManager::remove(int num)
{
	if (!isValid(num)) return false;
	if (InstrumentEditor* editor = liveEditor(num)) {
		// A closed window is deleted later; it must not be reached meanwhile.
		editors_[static_cast<std::size_t>(num)] = nullptr;
		editor->close();
	}
	// Runs for an empty slot too, since the users lines in other editors may name the instrument
	// even when it had no window open. The result tells only whether the number was valid.
	refreshAllUsers();
	return true;
}

void InstrumentEditorManager::swap(int a, int b)
{
	if (!isValid(a) || !isValid(b)) return;
	InstrumentEditor* ea = liveEditor(a);
	InstrumentEditor* eb = liveEditor(b);
	// Both numbers leave the sets before either is put back. With FM editors in 3 and 5, moving
	// one completely first would insert 5 and then remove it again for the other. The kind is
	// asked of the editor, so the two may differ, and an empty slot is swapped like a full one.
	if (ea) numbersByType_[static_cast<int>(ea->getInstrumentType())].remove(a);
	if (eb) numbersByType_[static_cast<int>(eb->getInstrumentType())].remove(b);
	editors_[static_cast<std::size_t>(a)] = eb;
	editors_[static_cast<std::size_t>(b)] = ea;
	if (eb) {
		// This also rebuilds the title from the core under the new number, so the core must have
		// swapped its instruments already for the right name to appear.
		eb->setInstrumentNumber(a);
		numbersByType_[static_cast<int>(eb->getInstrumentType())].insert(a);
	}
	if (ea) {
		ea->setInstrumentNumber(b);
		numbersByType_[static_cast<int>(ea->getInstrumentType())].insert(b);
	}
	refreshAllUsers();
}

void InstrumentEditorManager::showEditor(int num)
{
	InstrumentEditor* editor = liveEditor(num);
	if (!editor) return;
	if (editor->isVisible()) editor->activateWindow();
	else editor->show();
}

bool InstrumentEditorManager::hasShownEditor(int num) const
{
	// A live editor counts whether or not its window is visible at the moment.
	return liveEditor(num) != nullptr;
}

int InstrumentEditorManager::getActivatedEditorIndex() const
{
	// Only an editor that is itself the active window matches; with another window active, such as
	// a separate dialog, the result is -1.
	QWidget* active = QApplication::activeWindow();
	if (!active) return -1;
	for (const QSet<int>& numbers : numbersByType_) {
		for (int n : numbers) {
			if (InstrumentEditor* editor = liveEditor(n); editor && editor == active) return n;
		}
	}
	return -1;
}

void InstrumentEditorManager::removeAll()
{
	// Walks the slots rather than the sets, so an editor is found whatever kind it reports. Unlike
	// remove, it refreshes no users lines, as no editor is left to show them.
	for (int n = 0; n < SLOT_COUNT; ++n) {
		if (InstrumentEditor* editor = liveEditor(n)) {
			editors_[static_cast<std::size_t>(n)] = nullptr;
			if (!editor->close()) delete editor;
		}
	}
}

void InstrumentEditorManager::updateByConfiguration()
{
	for (InstrumentType t : {InstrumentType::FM, InstrumentType::SSG, InstrumentType::ADPCM, InstrumentType::Drumkit})
		forEachEditor(t, -1, [](InstrumentEditor* e) { e->updateByConfigurationChange(); });
}

void InstrumentEditorManager::refreshAllUsers()
{
	// One call for each InstrumentPropertyKind; a new kind needs its line here, or its users lines
	// go stale after remove and swap.
	onInstrumentFMEnvelopeNumberChanged();
	onInstrumentFMLFONumberChanged();
	onInstrumentFMOperatorSequenceNumberChanged();
	onInstrumentFMArpeggioNumberChanged();
	onInstrumentFMPitchNumberChanged();
	onInstrumentFMPanNumberChanged();
	onInstrumentSSGWaveformNumberChanged();
	onInstrumentSSGToneNoiseNumberChanged();
	onInstrumentSSGEnvelopeNumberChanged();
	onInstrumentSSGArpeggioNumberChanged();
	onInstrumentSSGPitchNumberChanged();
	onInstrumentADPCMSampleNumberChanged();
	onInstrumentADPCMEnvelopeNumberChanged();
	onInstrumentADPCMArpeggioNumberChanged();
	onInstrumentADPCMPitchNumberChanged();
	onInstrumentADPCMPanNumberChanged();
}

void InstrumentEditorManager::onInstrumentNameChanged(int instNum)
{
	if (InstrumentEditor* editor = liveEditor(instNum)) editor->updateWindowTitle();
}

// Defines the pair of slots for a property shown by a single editor kind. For FMPan these are
// onInstrumentFMPanParameterChanged, which skips the sending editor, and
// onInstrumentFMPanNumberChanged, which skips none. The declarations stay written out in the
// header. Operator sequences, with their extra parameter, and samples, with two editor kinds, do
// not fit and follow by hand.
#define ORRIS_RELAY(NAME, TYPE, KIND)                                                              \
	void InstrumentEditorManager::onInstrument##NAME##ParameterChanged(int num, int fromInstNum) \
	{                                                                                            \
		reloadAll(InstrumentType::TYPE, InstrumentPropertyKind::KIND, num, fromInstNum);         \
	}                                                                                            \
	void InstrumentEditorManager::onInstrument##NAME##NumberChanged()                            \
	{                                                                                            \
		refreshUsers(InstrumentType::TYPE, InstrumentPropertyKind::KIND);                        \
	}

ORRIS_RELAY(FMEnvelope, FM, FMEnvelope)
ORRIS_RELAY(FMLFO, FM, FMLFO)
ORRIS_RELAY(FMArpeggio, FM, FMArpeggio)
ORRIS_RELAY(FMPitch, FM, FMPitch)
ORRIS_RELAY(FMPan, FM, FMPan)
ORRIS_RELAY(SSGWaveform, SSG, SSGWaveform)
ORRIS_RELAY(SSGToneNoise, SSG, SSGToneNoise)
ORRIS_RELAY(SSGEnvelope, SSG, SSGEnvelope)
ORRIS_RELAY(SSGArpeggio, SSG, SSGArpeggio)
ORRIS_RELAY(SSGPitch, SSG, SSGPitch)
ORRIS_RELAY(ADPCMEnvelope, ADPCM, ADPCMEnvelope)
ORRIS_RELAY(ADPCMArpeggio, ADPCM, ADPCMArpeggio)
ORRIS_RELAY(ADPCMPitch, ADPCM, ADPCMPitch)
ORRIS_RELAY(ADPCMPan, ADPCM, ADPCMPan)
#undef ORRIS_RELAY

void InstrumentEditorManager::onInstrumentFMOperatorSequenceParameterChanged(FMEnvelopeParameter param, int opSeqNum,
																			 int fromInstNum)
{
	// The hook takes a plain int, so the receiving editor has to cast it back to
	// FMEnvelopeParameter.
	reloadAll(InstrumentType::FM, InstrumentPropertyKind::FMOperatorSequence, opSeqNum, fromInstNum,
			  static_cast<int>(param));
}

void InstrumentEditorManager::onInstrumentFMOperatorSequenceNumberChanged()
{
	refreshUsers(InstrumentType::FM, InstrumentPropertyKind::FMOperatorSequence);
}

// A sample change reaches its sender too: its sample view and memory bar follow the core.
void InstrumentEditorManager::onInstrumentADPCMSampleParameterChanged(int sampNum, int)
{
	reloadAll(InstrumentType::ADPCM, InstrumentPropertyKind::ADPCMSample, sampNum, -1);
	reloadAll(InstrumentType::Drumkit, InstrumentPropertyKind::ADPCMSample, sampNum, -1);
}

void InstrumentEditorManager::onInstrumentADPCMSampleNumberChanged()
{
	// Samples are the one property relayed to drum kits as well, so both kinds are refreshed.
	refreshUsers(InstrumentType::ADPCM, InstrumentPropertyKind::ADPCMSample);
	refreshUsers(InstrumentType::Drumkit, InstrumentPropertyKind::ADPCMSample);
}

void InstrumentEditorManager::onInstrumentADPCMSampleMemoryUpdated()
{
	for (InstrumentType t : {InstrumentType::ADPCM, InstrumentType::Drumkit})
		forEachEditor(t, -1, [](InstrumentEditor* e) { e->refreshSampleMemory(); });
}
