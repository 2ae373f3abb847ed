#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "chip/emu/ssg_registers.h"

namespace emu
{
// The YM2608's SSG: three square-wave tone channels, one noise generator and one
// envelope generator, clocked at master clock / 4 and rendered at master clock / 32,
// where one output sample is one step of the tone counters.
class SsgEngine
{
public:
	SsgEngine() { reset(); }
	void reset();
	void write(uint8_t reg, uint8_t value);
	uint8_t read(uint8_t reg) const { return regs_.read(reg); }
	// One sample at clock / 32: the sum of the three channels, each 0..4095 (unipolar).
	int32_t generate();
	// n samples in a row, as n calls of generate() give them.
	void generate(int32_t* out, size_t n);

private:
	void restartEnvelope();
	uint32_t stepEnvelope(uint32_t step);  // returns the step after the segment rule
	void decode();  // refresh the per-sample values below from the registers

	// Decoded from the registers at each write, so the per-sample path reads plain values.
	std::array<uint32_t, 3> period_;
	std::array<uint32_t, 3> toneOff_;
	std::array<uint32_t, 3> noiseOff_;
	std::array<int32_t, 3> fixedStep_;  // envelope step of the fixed level, or -1 in envelope mode
	uint32_t noisePeriod_;
	uint32_t envPeriod_;

	SsgRegisters regs_;
	std::array<uint32_t, 3> toneCount_;
	std::array<uint32_t, 3> toneOut_;
	uint32_t toneShownC_;  // channel C's square as the output sees it, one sample behind toneOut_[2]
	uint32_t noiseCount_;
	uint32_t noiseHalf_;  // the noise generator runs at half the tone counters' rate
	uint32_t lfsr_;
	uint32_t envCount_;
	uint32_t envStep_;    // 0..31 within the current segment
	bool envAttack_;      // current segment rises
	bool envHolding_;
	uint32_t envExtra_;   // samples the first step after a restart lasts longer
	uint32_t envHoldValue_;
};
}
