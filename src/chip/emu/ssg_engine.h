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
	// A register write. clocksAhead: master clocks from the start of the next sample to be
	// generated to the moment of the write (0 when the caller does not know it): each part of the
	// SSG reads its registers at its own clock within a step, so a write reaches the tone counters
	// and the envelope a step or two later than the levels and the noise.
	void write(uint8_t reg, uint8_t value, uint32_t clocksAhead = 0);
	uint8_t read(uint8_t reg) const { return regs_.read(reg); }
	// One sample at clock / 32: the sum of the three channels, each 0..4095 (unipolar).
	int32_t generate();
	// n samples in a row, as n calls of generate() give them.
	void generate(int32_t* out, size_t n);

private:
	void apply(uint8_t reg, uint8_t value);  // a write as the SSG's parts see it
	void generateBlock(int32_t* out, size_t n);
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

	SsgRegisters regs_;       // as written, and as they read back
	SsgRegisters effective_;  // as the counters, the envelope and the mixer see them
	// Writes on their way to the part that reads them, in order.
	struct Pending
	{
		uint32_t samples;  // samples still to be generated before it lands
		uint8_t reg;
		uint8_t value;
	};
	std::array<Pending, 16> pending_;
	size_t pendingCount_;

	std::array<uint32_t, 3> toneCount_;
	std::array<uint32_t, 3> toneOut_;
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
