#include "playback/jam_utils.h"

#include <stdexcept>

namespace jam_utils
{
namespace
{
// Two rows of 15 keys, each a chromatic run from C that reaches D of the next octave; the second
// row starts an octave above the first.
constexpr int KEYS_PER_ROW = 15;
constexpr int KEY_COUNT = 2 * KEYS_PER_ROW;
}

Note makeNote(int octave, JamKey key)
{
	int k = static_cast<int>(key);
	if (k < 0 || k >= KEY_COUNT) throw std::invalid_argument("invalid jam key");
	const int inRow = k % KEYS_PER_ROW;
	return Note(octave + k / KEYS_PER_ROW + inRow / 12, inRow % 12, 0);
}

Note makeNote(const JamKeyInfo& info, int octave)
{
	if (info.key == JamKey::Midi) return Note(info.keyNum);
	return makeNote(octave, info.key);
}
}
