/*
 * Creates and edits the modules that the playback tests play. makeModule() comes first, and
 * setNote() and setEffect() then fill single steps, which they reach through stepAt(). They change
 * the pattern behind an order of song 0, so the order and step must exist.
 */
#pragma once

#include <memory>
#include <string>
#include "module/module.h"

// Builds small songs for the playback tests: song 0 of a fresh module, with every track
// holding a distinct pattern per order.
namespace playback_test
{
inline std::shared_ptr<Module> makeModule(int orders, size_t patternSize, SongType type = SongType::Standard)
{
	auto mod = std::make_shared<Module>();
	if (type != SongType::Standard) {
		// Adds the song at index 0, so that the lines below work on a song of the requested type.
		mod->addSong(0, type, "", true, 150, 0, 6, patternSize);
	}
	Song& song = mod->getSong(0);
	song.setDefaultPatternSize(patternSize);
	// The song begins with one order, so this adds orders - 1 more, each below the last.
	for (int o = 1; o < orders; ++o) song.insertOrderBelow(o - 1);
	return mod;
}

inline Step& stepAt(Module& mod, int track, int order, int step)
{
	return mod.getSong(0).getTrack(track).getPatternFromOrderNumber(order).getStep(step);
}

inline void setEffect(Module& mod, int track, int order, int step, int column, const std::string& id, int value)
{
	Step& s = stepAt(mod, track, order, step);
	s.setEffectID(column, id);
	s.setEffectValue(column, value);
}

// Overwrites the instrument and volume too: leaving them out stores -1 in both.
inline void setNote(Module& mod, int track, int order, int step, int note, int inst = -1, int vol = -1)
{
	Step& s = stepAt(mod, track, order, step);
	s.setNoteNumber(note);
	s.setInstrumentNumber(inst);
	s.setVolume(vol);
}

// Standard layout track numbers.
constexpr int FM1 = 0, FM2 = 1, FM3 = 2, FM4 = 3, FM5 = 4, FM6 = 5;
constexpr int SSG1 = 6, SSG2 = 7, SSG3 = 8;
constexpr int BD = 9, SD = 10, TOP = 11, HH = 12, TOM = 13, RIM = 14;
constexpr int ADPCM = 15;
}
