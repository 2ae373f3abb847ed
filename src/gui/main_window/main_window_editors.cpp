// Opening the instrument editors: one per instrument, of its kind, wired to the registry of
// open editors, to live play and to the window's modified state.
#include <stdexcept>
#include <QEvent>
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/instrument_editor/adpcm/adpcm_instrument_editor.h"
#include "gui/instrument_editor/drumkit/adpcm_drumkit_editor.h"
#include "gui/instrument_editor/fm/fm_instrument_editor.h"
#include "gui/instrument_editor/manager/instrument_editor_manager.h"
#include "gui/instrument_editor/ssg/ssg_instrument_editor.h"
#include "gui/main_window/main_window.h"
#include "instrument/abstract_instrument.h"
#include "ui_main_window.h"

namespace
{
using IEM = InstrumentEditorManager;

// Four pointers to Configuration members, so that one piece of code can read or store the window
// size of any kind of editor. Opening an editor uses the two getters, a resize event the two
// setters. sizeOf fills the members by position and the two of each pair have the same type, so a
// swapped pair would still compile and mix width with height.
struct EditorSize
{
	int (Configuration::*width)() const;
	int (Configuration::*height)() const;
	void (Configuration::*setWidth)(int);
	void (Configuration::*setHeight)(int);
};

// Chooses the accessors by kind, not by instrument: two FM editors share one stored size, and
// whichever was resized last decides how large the next FM editor opens.
EditorSize sizeOf(InstrumentType type)
{
	switch (type) {
	case InstrumentType::FM:
		return { &Configuration::getInstrumentFMWindowWidth, &Configuration::getInstrumentFMWindowHeight,
				 &Configuration::setInstrumentFMWindowWidth, &Configuration::setInstrumentFMWindowHeight };
	case InstrumentType::SSG:
		return { &Configuration::getInstrumentSSGWindowWidth, &Configuration::getInstrumentSSGWindowHeight,
				 &Configuration::setInstrumentSSGWindowWidth, &Configuration::setInstrumentSSGWindowHeight };
	case InstrumentType::ADPCM:
		return { &Configuration::getInstrumentADPCMWindowWidth, &Configuration::getInstrumentADPCMWindowHeight,
				 &Configuration::setInstrumentADPCMWindowWidth, &Configuration::setInstrumentADPCMWindowHeight };
	case InstrumentType::Drumkit:
		return { &Configuration::getInstrumentDrumkitWindowWidth, &Configuration::getInstrumentDrumkitWindowHeight,
				 &Configuration::setInstrumentDrumkitWindowWidth, &Configuration::setInstrumentDrumkitWindowHeight };
	}
	// A value outside the four cases falls out of the switch and ends here, so a caller never
	// receives accessors that point nowhere.
	throw std::invalid_argument("Invalid instrument type");
}

// Maps the kind to the sound source that live notes from its editor play on. The default branch
// takes both ADPCM and Drumkit, and unlike sizeOf it does not throw for an unknown value.
SoundSource jamSourceOf(InstrumentType type)
{
	switch (type) {
	case InstrumentType::FM: return SoundSource::FM;
	case InstrumentType::SSG: return SoundSource::SSG;
	default: return SoundSource::ADPCM;
	}
}

// Creates the concrete editor as a child of parent, so Qt deletes it with the parent if nothing
// has done so before. Its signals go to the registry's slots, which is how an edit made in one
// editor becomes known outside it. The caller still has to configure, register and show the
// result.
InstrumentEditor* makeEditor(InstrumentType type, int n, QWidget* parent, IEM* m)
{
	switch (type) {
	// The signals belong to the concrete class, so the connections are made while e still has that
	// type; the return then widens it to InstrumentEditor.
	case InstrumentType::FM: {
		auto* e = new FmInstrumentEditor(n, parent);
		QObject::connect(e, &FmInstrumentEditor::envelopeNumberChanged, m, &IEM::onInstrumentFMEnvelopeNumberChanged);
		QObject::connect(e, &FmInstrumentEditor::envelopeParameterChanged, m, &IEM::onInstrumentFMEnvelopeParameterChanged);
		QObject::connect(e, &FmInstrumentEditor::lfoNumberChanged, m, &IEM::onInstrumentFMLFONumberChanged);
		QObject::connect(e, &FmInstrumentEditor::lfoParameterChanged, m, &IEM::onInstrumentFMLFOParameterChanged);
		QObject::connect(e, &FmInstrumentEditor::operatorSequenceNumberChanged, m,
						 &IEM::onInstrumentFMOperatorSequenceNumberChanged);
		QObject::connect(e, &FmInstrumentEditor::operatorSequenceParameterChanged, m,
						 &IEM::onInstrumentFMOperatorSequenceParameterChanged);
		QObject::connect(e, &FmInstrumentEditor::arpeggioNumberChanged, m, &IEM::onInstrumentFMArpeggioNumberChanged);
		QObject::connect(e, &FmInstrumentEditor::arpeggioParameterChanged, m, &IEM::onInstrumentFMArpeggioParameterChanged);
		QObject::connect(e, &FmInstrumentEditor::pitchNumberChanged, m, &IEM::onInstrumentFMPitchNumberChanged);
		QObject::connect(e, &FmInstrumentEditor::pitchParameterChanged, m, &IEM::onInstrumentFMPitchParameterChanged);
		// Pan sequences are shared like the others, so their changes reach the other editors too.
		QObject::connect(e, &FmInstrumentEditor::panNumberChanged, m, &IEM::onInstrumentFMPanNumberChanged);
		QObject::connect(e, &FmInstrumentEditor::panParameterChanged, m, &IEM::onInstrumentFMPanParameterChanged);
		return e;
	}
	case InstrumentType::SSG: {
		auto* e = new SsgInstrumentEditor(n, parent);
		QObject::connect(e, &SsgInstrumentEditor::waveformNumberChanged, m, &IEM::onInstrumentSSGWaveformNumberChanged);
		QObject::connect(e, &SsgInstrumentEditor::waveformParameterChanged, m, &IEM::onInstrumentSSGWaveformParameterChanged);
		QObject::connect(e, &SsgInstrumentEditor::toneNoiseNumberChanged, m, &IEM::onInstrumentSSGToneNoiseNumberChanged);
		QObject::connect(e, &SsgInstrumentEditor::toneNoiseParameterChanged, m, &IEM::onInstrumentSSGToneNoiseParameterChanged);
		QObject::connect(e, &SsgInstrumentEditor::envelopeNumberChanged, m, &IEM::onInstrumentSSGEnvelopeNumberChanged);
		QObject::connect(e, &SsgInstrumentEditor::envelopeParameterChanged, m, &IEM::onInstrumentSSGEnvelopeParameterChanged);
		QObject::connect(e, &SsgInstrumentEditor::arpeggioNumberChanged, m, &IEM::onInstrumentSSGArpeggioNumberChanged);
		QObject::connect(e, &SsgInstrumentEditor::arpeggioParameterChanged, m, &IEM::onInstrumentSSGArpeggioParameterChanged);
		QObject::connect(e, &SsgInstrumentEditor::pitchNumberChanged, m, &IEM::onInstrumentSSGPitchNumberChanged);
		QObject::connect(e, &SsgInstrumentEditor::pitchParameterChanged, m, &IEM::onInstrumentSSGPitchParameterChanged);
		return e;
	}
	case InstrumentType::ADPCM: {
		auto* e = new AdpcmInstrumentEditor(n, parent);
		QObject::connect(e, &AdpcmInstrumentEditor::sampleNumberChanged, m, &IEM::onInstrumentADPCMSampleNumberChanged);
		QObject::connect(e, &AdpcmInstrumentEditor::sampleParameterChanged, m, &IEM::onInstrumentADPCMSampleParameterChanged);
		QObject::connect(e, &AdpcmInstrumentEditor::envelopeNumberChanged, m, &IEM::onInstrumentADPCMEnvelopeNumberChanged);
		QObject::connect(e, &AdpcmInstrumentEditor::envelopeParameterChanged, m, &IEM::onInstrumentADPCMEnvelopeParameterChanged);
		QObject::connect(e, &AdpcmInstrumentEditor::arpeggioNumberChanged, m, &IEM::onInstrumentADPCMArpeggioNumberChanged);
		QObject::connect(e, &AdpcmInstrumentEditor::arpeggioParameterChanged, m, &IEM::onInstrumentADPCMArpeggioParameterChanged);
		QObject::connect(e, &AdpcmInstrumentEditor::pitchNumberChanged, m, &IEM::onInstrumentADPCMPitchNumberChanged);
		QObject::connect(e, &AdpcmInstrumentEditor::pitchParameterChanged, m, &IEM::onInstrumentADPCMPitchParameterChanged);
		QObject::connect(e, &AdpcmInstrumentEditor::panNumberChanged, m, &IEM::onInstrumentADPCMPanNumberChanged);
		QObject::connect(e, &AdpcmInstrumentEditor::panParameterChanged, m, &IEM::onInstrumentADPCMPanParameterChanged);
		return e;
	}
	// A drumkit reports through the same sample slots as an ADPCM instrument, so a change to those
	// slots affects both kinds.
	case InstrumentType::Drumkit: {
		auto* e = new AdpcmDrumkitEditor(n, parent);
		QObject::connect(e, &AdpcmDrumkitEditor::sampleNumberChanged, m, &IEM::onInstrumentADPCMSampleNumberChanged);
		QObject::connect(e, &AdpcmDrumkitEditor::sampleParameterChanged, m, &IEM::onInstrumentADPCMSampleParameterChanged);
		return e;
	}
	}
	// No editor has been created when this is reached, so nothing is left to free.
	// openInstrumentEditorOf calls sizeOf first, which already throws for such a type.
	throw std::invalid_argument("Invalid instrument type");
}

// Calls number-changed slots of the registry directly, the same ones makeEditor connects to the
// editor's signals, without waiting for an edit. It runs before add(), when the new editor is not
// yet registered under its number.
void refreshUsers(InstrumentType type, IEM* m)
{
	switch (type) {
	case InstrumentType::FM:
		m->onInstrumentFMEnvelopeNumberChanged();
		m->onInstrumentFMLFONumberChanged();
		m->onInstrumentFMOperatorSequenceNumberChanged();
		m->onInstrumentFMArpeggioNumberChanged();
		m->onInstrumentFMPitchNumberChanged();
		break;
	case InstrumentType::SSG:
		m->onInstrumentSSGWaveformNumberChanged();
		m->onInstrumentSSGToneNoiseNumberChanged();
		m->onInstrumentSSGEnvelopeNumberChanged();
		m->onInstrumentSSGArpeggioNumberChanged();
		m->onInstrumentSSGPitchNumberChanged();
		break;
	case InstrumentType::ADPCM:
		m->onInstrumentADPCMSampleNumberChanged();
		m->onInstrumentADPCMEnvelopeNumberChanged();
		m->onInstrumentADPCMArpeggioNumberChanged();
		m->onInstrumentADPCMPitchNumberChanged();
		break;
	case InstrumentType::Drumkit: m->onInstrumentADPCMSampleNumberChanged(); break;
	}
}
}

// Builds, wires and registers an editor only if the registry has none shown for n; otherwise it
// goes straight to showEditor. n must belong to an existing instrument, because the result of
// getInstrument is used without a test.
void MainWindow::openInstrumentEditorOf(int n)
{
	if (!instForms_->hasShownEditor(n)) {
		const InstrumentType type = bt_->getInstrument(n)->getType();
		const EditorSize size = sizeOf(type);
		IEM* manager = instForms_.get();
		InstrumentEditor* editor = makeEditor(type, n, this, manager);
		editor->setCore(bt_);
		editor->setConfiguration(config_);
		editor->setColorPalette(palette_);
		// The lock keeps the configuration alive across both reads. It must still exist here, as
		// the pointer is not tested.
		auto cfg = config_.lock();
		// The member pointers are called on cfg: for an SSG instrument, size.width runs
		// getInstrumentSSGWindowWidth.
		editor->resize((cfg.get()->*size.width)(), (cfg.get()->*size.height)());
		const SoundSource src = jamSourceOf(type);
		// The source is captured by value when the editor opens, while the volume setting is read
		// again at each key, so changing it affects editors already open. Notes are dropped during
		// an export. The direct connection runs the handler inside the emit, with no wait in the
		// event queue.
		connect(editor, &InstrumentEditor::jamKeyOnEvent, this, [this, src](JamKey key) {
			if (!exportRunning()) bt_->jamKeyOnForced(key, src, !config_.lock()->getFixJammingVolume());
		}, Qt::DirectConnection);
		// Key-off is not held back by an export, so a note started before one can still be
		// released.
		connect(editor, &InstrumentEditor::jamKeyOffEvent, this,
				[this, src](JamKey key) { bt_->jamKeyOffForced(key, src); }, Qt::DirectConnection);
		connect(editor, &InstrumentEditor::modified, this, &MainWindow::setModifiedTrue);
		// The sample signals are connected through the two concrete classes, hence one cast for
		// each. For FM and SSG editors both casts give null and nothing is connected.
		if (auto* adpcm = qobject_cast<AdpcmInstrumentEditor*>(editor)) {
			connect(adpcm, &AdpcmInstrumentEditor::sampleAssignRequested, this, &MainWindow::assignEditedADPCMSamples);
			connect(adpcm, &AdpcmInstrumentEditor::sampleMemoryChanged, manager,
					&IEM::onInstrumentADPCMSampleMemoryUpdated);
		}
		else if (auto* kit = qobject_cast<AdpcmDrumkitEditor*>(editor)) {
			connect(kit, &AdpcmDrumkitEditor::sampleAssignRequested, this, &MainWindow::assignEditedADPCMSamples);
			connect(kit, &AdpcmDrumkitEditor::sampleMemoryChanged, manager, &IEM::onInstrumentADPCMSampleMemoryUpdated);
		}
		// Lets the window see the editor's events, which filterInstrumentEditorEvent needs to
		// follow activation and resizing.
		editor->installEventFilter(this);
		refreshUsers(type, manager);
		// The editor gets the same action objects the window holds, so the octave and jam volume
		// shortcuts also work while the editor is the active window.
		editor->addActions({ &octUpSc_, &octDownSc_, &jamVolUpSc_, &jamVolDownSc_ });
		instForms_->add(n, editor);
	}
	instForms_->showEditor(n);
}

// Only observes: it returns nothing and leaves the event as it is. Objects that are not instrument
// editors, and events other than activation and resize, pass without effect.
void MainWindow::filterInstrumentEditorEvent(QObject* watched, QEvent* event)
{
	auto* editor = qobject_cast<InstrumentEditor*>(watched);
	if (!editor) return;
	if (event->type() == QEvent::WindowActivate) {
		// The row is looked up from the instrument number, since the two need not be equal. A
		// result at or past the end changes nothing: with 5 entries, row 4 is selected and row 5
		// is ignored.
		const int row = findRowFromInstrumentList(editor->getInstrumentNumber());
		if (row < ui->instrumentList->count()) ui->instrumentList->setCurrentRow(row);
	}
	else if (event->type() == QEvent::Resize) {
		// The size is stored at each resize, not when the editor closes, and under the editor's
		// kind, where the next opening reads it.
		const EditorSize size = sizeOf(editor->getInstrumentType());
		auto cfg = config_.lock();
		(cfg.get()->*size.setWidth)(editor->width());
		(cfg.get()->*size.setHeight)(editor->height());
	}
}
