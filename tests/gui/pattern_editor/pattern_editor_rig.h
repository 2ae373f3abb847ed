/*
 * Builds a PatternEditor on a fresh OrrisComposer for the GUI tests and can fill song 0 with dense
 * data. The EditorRig constructor shapes the song first, then hands the configuration, core,
 * palette and undo stack to the editor and finishes in load(). Editor and accessors share one
 * core, so a test can act through the widget and read the outcome from song 0. fillBusySong writes
 * to the core and bypasses the editor, so a caller runs load() after it to reset the position and
 * announce the song.
 */
#pragma once

#include <memory>
#include <vector>
#include <QLayout>
#include <QString>
#include <QUndoStack>
#include "configuration/color_palette.h"
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/pattern_editor/pattern_editor.h"
#include "gui/pattern_editor/pattern_editor_panel.h"
#include "instrument/instrument_type.h"
#include "module/note.h"
#include "command/effect_display_control.h"
#include <string>

namespace pattern_rig
{
// Fills song 0 like a real tune: a bass line, chords, a lead with volumes and effects, SSG
// arpeggios, drums and a few key offs, over every order. Leaves the edit history empty.
inline void fillBusySong(OrrisComposer& core)
{
	core.addInstrument(1, InstrumentType::FM, "Bass");
	core.addInstrument(2, InstrumentType::FM, "Brass");
	core.addInstrument(3, InstrumentType::SSG, "Square");
	core.addInstrument(4, InstrumentType::ADPCM, "Voice");
	const SongStyle style = core.getSongStyle(0);
	const int orders = static_cast<int>(core.getOrderSize(0));
	const int chord[] = {0, 4, 7, 11, 14, 7, 4, 2};
	const int lead[] = {52, -1, 55, 57, -1, 59, 57, 55, 52, -1, 50, 52, -1, -1, 47, -1};
	// id needs at least two characters. The last flag picks the place: false writes the first
	// character, true the second.
	const auto setId = [&core](int t, int o, int s, int n, const char* id) {
		core.setStepEffectIDCharacter(0, t, o, s, n, std::string(1, id[0]), false, false);
		core.setStepEffectIDCharacter(0, t, o, s, n, std::string(1, id[1]), false, true);
	};
	// A value is entered as two hex digits, high one first: 0x37 becomes 3 and then 7.
	const auto setValue = [&core](int t, int o, int s, int n, int v) {
		core.setStepEffectValueDigit(0, t, o, s, n, v / 16, EffectDisplayControl::Unset, false);
		core.setStepEffectValueDigit(0, t, o, s, n, v % 16, EffectDisplayControl::Unset, true);
	};
	const auto setVolume = [&core](int t, int o, int s, int v) {
		core.setStepVolumeDigit(0, t, o, s, v / 16, false);
		core.setStepVolumeDigit(0, t, o, s, v % 16, true);
	};
	for (const TrackAttribute& a : style.trackAttribs) {
		const int t = a.number;
		// Width 1 gives the track a second effect, addressed below as n = 1.
		if (a.source == SoundSource::FM) core.setEffectDisplayWidth(0, t, t % 3 == 0 ? 1 : 0);
		for (int o = 0; o < orders; ++o) {
			const int size = static_cast<int>(core.getPatternSizeFromOrderNumber(0, o));
			for (int s = 0; s < size; ++s) {
				int note = -1;
				int inst = -1;
				switch (a.source) {
				case SoundSource::FM:
					// Channel 0 plays 28 on steps 0 and 4, 35 on steps 8 and 12, then repeats. Its
					// remaining steps stay empty, because a step not divisible by 4 fails the s %
					// 8 test too. Channel 1 follows lead[], 12 higher in odd orders. The others
					// play a chord note each eighth step: channel 2 at step 8 takes chord[3] and
					// gets 59.
					if (a.channelInSource == 0 && s % 4 == 0) note = 28 + (s / 8 % 2) * 7, inst = 1;
					else if (a.channelInSource == 1) note = lead[s % 16] >= 0 ? lead[s % 16] + 12 * (o % 2) : -1, inst = 2;
					else if (s % 8 == 0) note = 48 + chord[(s / 8 + a.channelInSource) % 8], inst = 2;
					break;
				case SoundSource::SSG:
					// Even channels sound on even steps and odd channels on odd ones, so
					// neighbours interleave. Channel 1 at step 3 takes chord[4] and gets 74.
					if (s % 2 == a.channelInSource % 2) note = 60 + chord[(s + a.channelInSource) % 8], inst = 3;
					break;
				case SoundSource::RHYTHM:
					// inst is left at -1 for drums, which keeps them out of the instrument volume
					// branch further down; they get their own volume there.
					if ((a.channelInSource == 0 && s % 8 == 0) || (a.channelInSource == 1 && s % 8 == 4)
						|| (a.channelInSource == 3 && s % 2 == 0)) {
						note = 48;
					}
					break;
				case SoundSource::ADPCM:
					if (s % 16 == 0) note = 48, inst = 4;
					break;
				}
				if (note < 0) continue;
				core.setCurrentInstrument(inst);
				core.setStepNote(0, t, o, s, Note(note), false, true);
				if (inst >= 0 && s % 4 == 0) {
					if (a.source == SoundSource::FM) setVolume(t, o, s, 0x60 - s);
					else if (a.source == SoundSource::SSG) core.setStepVolumeDigit(0, t, o, s, 12 + s % 4, false);
				}
				if (a.source == SoundSource::RHYTHM) core.setStepVolumeDigit(0, t, o, s, 0x1 + a.channelInSource, false);
			}
			// Runs after the step loop, so the key off at step 14 is written after the note 47
			// that lead[14] entered there.
			if (a.source == SoundSource::FM && a.channelInSource == 1) {
				setId(t, o, 2, 0, "04");
				setValue(t, o, 2, 0, 0x37);
				setId(t, o, 9, 0, "0A");
				setValue(t, o, 9, 0, 0x02);
				core.setStepKeyOff(0, t, o, 14);
			}
			if (a.source == SoundSource::FM && a.channelInSource == 0) {
				setId(t, o, 0, 0, "08");
				setValue(t, o, 0, 0, 0x03);
				setId(t, o, 0, 1, "0F");
				setValue(t, o, 0, 1, 0x04);
			}
			if (a.source == SoundSource::SSG && a.channelInSource == 0) {
				setId(t, o, 0, 0, "00");
				setValue(t, o, 0, 0, 0x47);
			}
			if (a.source == SoundSource::FM && a.channelInSource == 3) {
				core.setStepKeyCut(0, t, o, 12);
				setId(t, o, 4, 1, "0P");
				setValue(t, o, 4, 1, 0x84);
			}
		}
	}
	// Replaces whichever instrument the last note left selected.
	core.setCurrentInstrument(0);
	core.clearCommandHistory();
}

// A pattern editor frame wired to a fresh facade the way the main window wires it, with the
// error boxes and menus of the grid caught instead of shown.
struct EditorRig
{
	std::shared_ptr<Configuration> config = std::make_shared<Configuration>();
	std::shared_ptr<OrrisComposer> core;
	std::shared_ptr<ColorPalette> palette = std::make_shared<ColorPalette>();
	std::shared_ptr<QUndoStack> stack = std::make_shared<QUndoStack>();
	std::unique_ptr<PatternEditor> editor;
	// Borrowed from editor, which must outlive any use of it.
	PatternEditorPanel* panel = nullptr;
	std::vector<QString> errors;
	int menusShown = 0;

	explicit EditorRig(int width = 1200, int height = 480, SongType type = SongType::Standard, int orders = 2)
	{
		core = std::make_shared<OrrisComposer>(config);
		if (type != SongType::Standard) {
			core->changeSongType(0, type);
			core->setCurrentSongNumber(0);
		}
		// Starts at 1 because the song already has one order: orders = 3 inserts below order 0 and
		// then below order 1.
		for (int o = 1; o < orders; ++o) core->insertOrderBelow(0, o - 1);
		core->clearCommandHistory();
		if (core->isJamMode()) core->toggleJamMode();  // the program starts in jam mode

		editor = std::make_unique<PatternEditor>();
		editor->setConfiguration(config);
		editor->setHorizontalScrollMode(config->getMoveCursorByHScroll(), false);
		editor->setCore(core);
		editor->setColorPallete(palette);
		editor->setEditableStep(1);
		editor->setCommandStack(stack);
		editor->resize(width, height);
		editor->layout()->activate();  // the grid gets its size before it is shown
		panel = editor->panel();
		// Both hooks capture this, so a rig must stay where it was built; after a move they would
		// still write to the old object.
		panel->showErrorBox = [this](const QString& text) { errors.push_back(text); };
		panel->runMenu = [this](class QMenu&, const QPoint&) { ++menusShown; };
		load();
	}

	// Also called by tests after they change the song behind the editor's back.
	void load()
	{
		// The position goes back to the start in three separate calls, so the editor is frozen
		// until they agree.
		editor->freeze();
		core->setCurrentOrderNumber(0);
		core->setCurrentTrack(0);
		core->setCurrentStepNumber(0);
		editor->unfreeze();
		editor->onSongLoaded();
		// The list is rebuilt from the current song style, since the number of tracks depends on
		// the song type.
		std::vector<int> all;
		const int count = static_cast<int>(core->getSongStyle(0).trackAttribs.size());
		for (int t = 0; t < count; ++t) all.push_back(t);
		editor->setVisibleTracks(all);
	}

	int trackCount() const { return static_cast<int>(core->getSongStyle(0).trackAttribs.size()); }
	// Gives -1 for a step without a note.
	int note(int track, int order, int step) const { return core->getStepNoteNumber(0, track, order, step); }
	int inst(int track, int order, int step) const { return core->getStepInstrument(0, track, order, step); }
	int vol(int track, int order, int step) const { return core->getStepVolume(0, track, order, step); }
	std::string effId(int track, int order, int step, int n) const { return core->getStepEffectID(0, track, order, step, n); }
	int effValue(int track, int order, int step, int n) const { return core->getStepEffectValue(0, track, order, step, n); }
};
}
