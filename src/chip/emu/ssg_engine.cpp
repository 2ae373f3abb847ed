#include "chip/emu/ssg_engine.h"

#include <algorithm>

namespace emu
{
namespace
{
// The SSG DAC's level curve, step 31 = 4095: the chip's 32 envelope levels (in 1/10000 of full
// scale; the fixed levels 0-15 are the odd steps), not a curve of even 1.5 dB steps: 8 levels
// below full is -9.6 dB, not -12 dB. Steps 0 and 1 give no level.
constexpr std::array<int32_t, 32> kDacLevels = {0, 0, 49, 75, 105, 131, 156, 183, 228, 276, 321, 367, 448, 535,
	626, 713, 884, 1057, 1225, 1392, 1691, 2013, 2348, 2670, 3307, 3951, 4573, 5196, 6316, 7528, 8787, 10000};

constexpr std::array<int32_t, 32> makeLevelTable()
{
	std::array<int32_t, 32> t{};
	for (int i = 0; i < 32; ++i) t[i] = (kDacLevels[i] * 4095 + 5000) / 10000;
	return t;
}
constexpr std::array<int32_t, 32> LEVELS = makeLevelTable();
}

void SsgEngine::reset()
{
	regs_.reset();
	toneCount_.fill(0);
	// Channel C's square starts in the other half-period and reaches the output one sample late
	// (as the die's does): at period 1 it is in step with A and B, at longer periods its edges
	// follow theirs by a sample.
	toneOut_ = { 0, 0, 1 };
	toneShownC_ = 1;
	noiseCount_ = 0;
	noiseHalf_ = 1;  // the first noise count falls on the second sample
	// The die's noise LFSR leaves reset 23 shifts further on than a register of 1 would be, and
	// its output is the inverse of bit 0.
	lfsr_ = 0x900;
	restartEnvelope();
	decode();
}

void SsgEngine::write(uint8_t reg, uint8_t value)
{
	regs_.write(reg, value);
	if ((reg & 0x0F) == 0x0D) {
		restartEnvelope();
	}
	decode();
}

void SsgEngine::decode()
{
	// Periods of 0 act as 1.
	for (int ch = 0; ch < 3; ++ch) {
		period_[ch] = std::max<uint32_t>(regs_.tonePeriod(ch), 1);
		toneOff_[ch] = regs_.toneOff(ch);
		noiseOff_[ch] = regs_.noiseOff(ch);
		// A fixed level L is envelope step 2L + 1; level 0 is off.
		const int32_t fixed = static_cast<int32_t>(regs_.level(ch));
		fixedStep_[ch] = regs_.envelopeMode(ch) ? -1 : (fixed ? 2 * fixed + 1 : 0);
	}
	noisePeriod_ = std::max<uint32_t>(regs_.noisePeriod(), 1);
	envPeriod_ = std::max<uint32_t>(regs_.envelopePeriod(), 1);
}

void SsgEngine::restartEnvelope()
{
	envCount_ = 0;
	envStep_ = 0;
	envAttack_ = regs_.envelopeAttack();
	envHolding_ = false;
	envHoldValue_ = 0;
	envExtra_ = 2;  // on the die a restart reaches the envelope counter two samples late
}

uint32_t SsgEngine::stepEnvelope(uint32_t step)
{
	if (envHolding_ || ++step < 32) {
		return step;
	}
	// End of a 32-step segment: the shape bits decide what follows.
	if (!regs_.envelopeContinue()) {
		envHolding_ = true;
		envHoldValue_ = 0;
	}
	else if (regs_.envelopeHold()) {
		envHolding_ = true;
		const bool high = regs_.envelopeAlternate() ? !envAttack_ : envAttack_;
		envHoldValue_ = high ? 31 : 0;
	}
	else {
		if (regs_.envelopeAlternate()) {
			envAttack_ = !envAttack_;
		}
		step = 0;
	}
	return step;
}

int32_t SsgEngine::generate()
{
	int32_t out;
	generate(&out, 1);
	return out;
}

void SsgEngine::generate(int32_t* out, size_t n)
{
	// The state lives in locals for the block; registers cannot change inside it. Between the
	// edges of the tone counters, the noise shifts and the envelope steps the output is
	// constant, so it is written a run at a time and only each run's last sample is stepped.
	uint32_t tc0 = toneCount_[0], tc1 = toneCount_[1], tc2 = toneCount_[2];
	uint32_t to0 = toneOut_[0], to1 = toneOut_[1], to2 = toneOut_[2];
	uint32_t shown2 = toneShownC_;
	const uint32_t p0 = period_[0], p1 = period_[1], p2 = period_[2];
	const uint32_t np = noisePeriod_;
	const uint32_t ep = envPeriod_;
	uint32_t noiseCount = noiseCount_;
	uint32_t noiseHalf = noiseHalf_;
	uint32_t lfsr = lfsr_;
	uint32_t envCount = envCount_;
	uint32_t envStep = envStep_;
	auto level = [&]() {
		return static_cast<int32_t>(envHolding_ ? envHoldValue_ : (envAttack_ ? envStep : 31 - envStep));
	};
	int32_t envLevel = level();
	const int32_t* levels = LEVELS.data();
	// Each channel's level changes only with an envelope step.
	int32_t s0 = 0, s1 = 0, s2 = 0;
	auto levelsNow = [&]() {
		s0 = levels[fixedStep_[0] < 0 ? envLevel : fixedStep_[0]];
		s1 = levels[fixedStep_[1] < 0 ? envLevel : fixedStep_[1]];
		s2 = levels[fixedStep_[2] < 0 ? envLevel : fixedStep_[2]];
	};
	levelsNow();
	const uint32_t toneOff0 = toneOff_[0], toneOff1 = toneOff_[1], toneOff2 = toneOff_[2];
	const uint32_t noiseOff0 = noiseOff_[0], noiseOff1 = noiseOff_[1], noiseOff2 = noiseOff_[2];
	auto output = [&]() {
		const uint32_t noise = ~lfsr & 1;
		const uint32_t on0 = (to0 | toneOff0) & (noise | noiseOff0);
		const uint32_t on1 = (to1 | toneOff1) & (noise | noiseOff1);
		const uint32_t on2 = (shown2 | toneOff2) & (noise | noiseOff2);
		return (s0 & -static_cast<int32_t>(on0)) + (s1 & -static_cast<int32_t>(on1)) + (s2 & -static_cast<int32_t>(on2));
	};
	auto until = [](uint32_t count, uint32_t period) { return period > count ? period - count : 1u; };
	int32_t current = output();
	size_t i = 0;
	while (i < n) {
		// Samples up to and including the next edge of a tone counter or step of the envelope.
		uint32_t run = std::min({until(tc0, p0), until(tc1, p1), until(tc2, p2), until(envCount, ep + envExtra_)});
		if (shown2 != to2) run = 1;  // channel C's last edge shows on this sample
		run = static_cast<uint32_t>(std::min<size_t>(run, n - i));
		// The noise shifts that come first, each a short run of its own.
		for (;;) {
			const uint32_t shifts = until(noiseCount, np);  // noise counts on every second sample
			const uint32_t shiftAt = noiseHalf ? 2 * shifts : 2 * shifts - 1;
			if (shiftAt >= run) break;
			std::fill(out + i, out + i + shiftAt - 1, current);
			i += shiftAt - 1;
			tc0 += shiftAt;
			tc1 += shiftAt;
			tc2 += shiftAt;
			envCount += shiftAt;
			noiseCount = 0;
			noiseHalf = 1;
			lfsr = (lfsr >> 1) | (((lfsr ^ (lfsr >> 3)) & 1) << 16);
			current = output();
			out[i++] = current;
			run -= shiftAt;
		}
		// The quiet part of the run: counters move, nothing changes.
		const uint32_t quiet = run - 1;
		std::fill(out + i, out + i + quiet, current);
		i += quiet;
		tc0 += quiet;
		tc1 += quiet;
		tc2 += quiet;
		envCount += quiet;
		noiseCount += noiseHalf ? quiet / 2 : (quiet + 1) / 2;
		noiseHalf ^= quiet & 1;

		// The run's last sample, stepped as the chip does it.
		shown2 = to2;
		// Tone counters: a period P toggles the output every P samples, so the note is
		// clock / (64 * P).
		if (++tc0 >= p0) {
			tc0 = 0;
			to0 ^= 1;
		}
		if (++tc1 >= p1) {
			tc1 = 0;
			to1 ^= 1;
		}
		if (++tc2 >= p2) {
			tc2 = 0;
			to2 ^= 1;
		}
		// Noise: a 17-bit LFSR (taps at bits 0 and 3) shifted every 2 * period samples.
		noiseHalf ^= 1;
		if (noiseHalf && ++noiseCount >= np) {
			noiseCount = 0;
			lfsr = (lfsr >> 1) | (((lfsr ^ (lfsr >> 3)) & 1) << 16);
		}
		// Envelope: one of its 32 steps per period E samples, so a 32-step saw repeats at
		// clock / (1024 * E).
		if (++envCount >= ep + envExtra_) {
			envCount = 0;
			envExtra_ = 0;
			envStep = stepEnvelope(envStep);
			envLevel = level();
			levelsNow();
		}
		current = output();
		out[i++] = current;
	}
	toneCount_ = { tc0, tc1, tc2 };
	toneOut_ = { to0, to1, to2 };
	toneShownC_ = shown2;
	noiseCount_ = noiseCount;
	noiseHalf_ = noiseHalf;
	lfsr_ = lfsr;
	envCount_ = envCount;
	envStep_ = envStep;
}
}
