#include "playback/jam_utils.h"

#include <stdexcept>

namespace jam_utils
{
namespace
{
struct KeyNote { int octaveOffset; int name; };

// Two rows of 15 keys; the second row starts an octave above the first.
constexpr KeyNote KEY_NOTES[30] = {
	{ 0, 0 }, { 0, 1 }, { 0, 2 }, { 0, 3 }, { 0, 4 }, { 0, 5 }, { 0, 6 }, { 0, 7 }, { 0, 8 }, { 0, 9 }, { 0, 10 }, { 0, 11 },
	{ 1, 0 }, { 1, 1 }, { 1, 2 },
	{ 1, 0 }, { 1, 1 }, { 1, 2 }, { 1, 3 }, { 1, 4 }, { 1, 5 }, { 1, 6 }, { 1, 7 }, { 1, 8 }, { 1, 9 }, { 1, 10 }, { 1, 11 },
	{ 2, 0 }, { 2, 1 }, { 2, 2 },
};
}

Note makeNote(int octave, JamKey key)
{
	int k = static_cast<int>(key);
	if (k < 0 || k >= 30) throw std::invalid_argument("invalid jam key");
	return Note(octave + KEY_NOTES[k].octaveOffset, KEY_NOTES[k].name, 0);
}

Note makeNote(const JamKeyInfo& info, int octave)
{
	if (info.key == JamKey::Midi) return Note(info.keyNum);
	return makeNote(octave, info.key);
}
}
