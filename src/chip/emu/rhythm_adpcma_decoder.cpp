#include "chip/emu/rhythm_adpcma_decoder.h"

#include <algorithm>
#include <array>

namespace emu
{
namespace
{
// The standard 49-entry 4-bit ADPCM step series, each about 1.1 times the one before.
constexpr std::array<int32_t, 49> STEPS{ { 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55,
	60, 66, 73, 80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371,
	408, 449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552 } };
// Step index change per magnitude: small codes shrink the step, large ones grow it.
constexpr std::array<int32_t, 8> INDEX_SHIFT{ { -1, -1, -1, -1, 2, 5, 7, 9 } };
}

int32_t RhythmAdpcmADecoder::stepSize() const
{
	return STEPS[index_];
}

int32_t RhythmAdpcmADecoder::decode(uint8_t code)
{
	const int32_t m = code & 7;
	const int32_t delta = ((2 * m + 1) * STEPS[index_]) >> 3;
	value_ = std::clamp((code & 8) ? value_ - delta : value_ + delta, -2048, 2047);
	index_ = std::clamp(index_ + INDEX_SHIFT[m], 0, 48);
	return value_;
}
}
