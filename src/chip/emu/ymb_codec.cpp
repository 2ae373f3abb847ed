/*
 * Converts between 16-bit samples and 4-bit codes, with encoder and decoder both advancing through
 * ymb_step so that predictor and step stay equal after every code.
 */
#include "chip/emu/ymb_codec.h"

#include <algorithm>
#include <cstdlib>

namespace codec
{
void ymb_step(uint8_t code, int16_t* predictor, int16_t* step)
{
	// Step factors per magnitude, in 1/64: 0.9 for 0-3, then 1.2, 1.6, 2.0, 2.4.
	static constexpr int step_table[8] = { 57, 57, 57, 57, 77, 102, 128, 153 };
	const int m = code & 7;
	const int s = *step;
	// The odd factor 2m + 1 keeps the move above zero even for magnitude 0: at step 127, m = 0
	// gives 127 >> 3 = 15 and m = 3 gives 889 >> 3 = 111.
	const int delta = ((2 * m + 1) * s) >> 3;
	const int p = (code & 8) ? *predictor - delta : *predictor + delta;
	*predictor = static_cast<int16_t>(std::clamp(p, -32768, 32767));
	*step = static_cast<int16_t>(std::clamp((s * step_table[m]) >> 6, 127, 24576));
}

void ymb_encode(const int16_t* pcm, size_t n, uint8_t* out)
{
	int16_t predictor = 0;
	int16_t step = 127;
	uint8_t high = 0;
	for (size_t i = 0; i < n; ++i) {
		// Clear the three low bits of the 16-bit pattern: -1 becomes -8.
		const int s = static_cast<int16_t>(static_cast<uint16_t>(pcm[i]) & 0xFFF8);
		// From the fresh state an input of 100 is masked to 96, so q = 384 / 127 = 3 and ymb_step
		// moves the predictor to 111.
		const int d = s - predictor;
		// 4 * 65535 fits in an int, so the quotient cannot overflow.
		const int q = std::min(4 * std::abs(d) / step, 7);
		const uint8_t code = static_cast<uint8_t>(q | (d < 0 ? 8 : 0));
		if (i % 2 == 0) {
			high = code;
		}
		else {
			out[i / 2] = static_cast<uint8_t>((high << 4) | code);
		}
		ymb_step(code, &predictor, &step);
	}
}

void ymb_decode(const uint8_t* adpcm, size_t n, int16_t* out)
{
	int16_t predictor = 0;
	int16_t step = 127;
	for (size_t i = 0; i < n; ++i) {
		const uint8_t b = adpcm[i / 2];
		const uint8_t code = (i % 2 == 0) ? (b >> 4) : (b & 0x0F);
		ymb_step(code, &predictor, &step);
		out[i] = predictor;
	}
}
}
