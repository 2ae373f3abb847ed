#pragma once

#include "module/sound_source.h"
#include "playback/jam_key.h"

// One live key: which key, the chip channel of its source it sounds on (-1 none), and its note
// number (the MIDI note for JamKey::Midi, else octave * 12 + semitone).
struct JamKeyInfo
{
	JamKey key;
	int channel;
	SoundSource source;
	int keyNum;
};
