#pragma once
#include <cstdint>

namespace emu
{
// The rhythm section's 4-bit ADPCM-A decoder with its 12-bit accumulator. The drum
// ROM's encoder runs this same state, so it predicts exactly what the chip plays.
class RhythmAdpcmADecoder
{
public:
	void reset()
	{
		value_ = 0;
		index_ = 0;
	}
	// Applies one code (bit 3 = down, bits 0-2 = magnitude); returns the new value.
	int32_t decode(uint8_t code);
	int32_t value() const { return value_; }
	int32_t stepSize() const;

private:
	int32_t value_ = 0;  // -2048..2047
	int32_t index_ = 0;  // 0..48
};
}
