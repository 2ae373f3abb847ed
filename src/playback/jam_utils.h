#pragma once

#include "module/note.h"
#include "playback/jam_key_info.h"

namespace jam_utils
{
/// The note of a keyboard key at the base octave (normalised on first read).
/// Throws std::invalid_argument "invalid jam key" for JamKey::Midi and out-of-range keys.
Note makeNote(int octave, JamKey key);
/// As above, and for JamKey::Midi the note of the record's MIDI note number.
Note makeNote(const JamKeyInfo& info, int octave);
}
