#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "chip/emu/rhythm_adpcma_decoder.h"
#include "chip/emu/rhythm_registers.h"

namespace emu
{
// The YM2608's rhythm section: six ADPCM-A drums played from the drum ROM at
// master clock / 432, each with its own level and outputs under one total level.
class RhythmEngine
{
public:
	// rom must outlive the engine; drums whose range lies outside romSize stay silent.
	RhythmEngine(const uint8_t* rom, size_t romSize);
	void reset();
	void write(uint8_t reg, uint8_t value);
	uint8_t read(uint8_t reg) const { return regs_.raw(reg); }
	// Adds one sample at clock / 144.
	void generate(int32_t& left, int32_t& right);
	// Adds n samples in a row, as n calls of generate() give them.
	void add(int32_t* left, int32_t* right, size_t n);
	bool isPlaying(int drum) const { return drum >= 0 && drum < 6 && drums_[drum].playing; }

private:
	struct Drum
	{
		bool playing = false;
		uint32_t nibble = 0;  // read position in nibbles
		uint32_t end = 0;     // one past the last nibble
		RhythmAdpcmADecoder decoder;
	};

	void keyOn(int drum);
	void stepDrums();
	void mix();  // recompute the held output from the drums, levels and pan

	const uint8_t* rom_;
	size_t romSize_;
	RhythmRegisters regs_;
	std::array<Drum, 6> drums_;
	uint32_t divider_;  // three FM samples per rhythm sample
	int32_t outLeft_;   // output held between rhythm samples
	int32_t outRight_;
};
}
