#pragma once
#include <cstddef>
#include <cstdint>

// The YM2608 ADPCM-B sample codec: 4-bit codes, two per byte, the earlier one in the
// high nibble. The encoder runs the decoder's own state step, so what it predicts is
// exactly what the chip (and the sample editor) reconstructs.
namespace codec
{
// Applies one 4-bit code (bit 3 = down, bits 0-2 = magnitude) to the decoder state.
// predictor stays within -32768..32767, step within 127..24576.
void ymb_step(uint8_t code, int16_t* predictor, int16_t* step);

// Encodes n samples with a fresh state; writes one byte per two samples into out,
// which must hold at least n / 2 bytes. A last unpaired code is not written.
void ymb_encode(const int16_t* pcm, size_t n, uint8_t* out);

// Decodes n samples with a fresh state from adpcm, which must hold at least
// (n + 1) / 2 bytes; the high nibble of each byte comes first.
void ymb_decode(const uint8_t* adpcm, size_t n, int16_t* out);
}
