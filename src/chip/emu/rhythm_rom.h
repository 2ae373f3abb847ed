#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace emu
{
// The program's own drum ROM for the rhythm section: six sounds synthesised here
// (sine sweeps, tuned noise, metallic square clusters, envelopes) at the rhythm rate
// and encoded to ADPCM-A into one 8192-byte image, built once on first use.
class RhythmRom
{
public:
	static constexpr size_t SIZE = 8192;
	// Byte range of one drum in the image, end exclusive.
	struct Range
	{
		uint32_t start;
		uint32_t end;
	};
	// In the chip's drum order: bass drum, snare, top cymbal, hi-hat, tom, rim shot.
	static constexpr std::array<Range, 6> RANGES{ {
		{ 0, 1536 }, { 1536, 2816 }, { 2816, 5888 }, { 5888, 6400 }, { 6400, 7936 }, { 7936, 8192 } } };

	static const uint8_t* data();
	static size_t size() { return SIZE; }
};
}
