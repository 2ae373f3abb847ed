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

constexpr uint32_t kStepClocks = 32;

// The master clock of an SSG step (0-31, and 32-63 for the step after) at which the part a
// register feeds reads it; a write lands on the first step whose reading clock is at or after
// it. Fitted to the die's renders fed one byte an FM sample, where a write comes either at the
// start of a step or half-way through it: the levels and the mixer (ssg_fixed_levels), the noise
// period (ssg_noise_p8, _p31, s2_ssg_noisewalk_a, _b) and the envelope shape (ssg_env_shape*)
// take it on the step it falls in; tones A and B a step later (ssg_tone_periods); tone C and the
// envelope period a step later still when the write comes in the second half (s2_ssg_czero_c,
// _abc, _late: after a zero period, when C toggles on every step, this puts C in A's half-period
// or in the other one; s2_ssg_envwalk_a).
uint32_t readingClock(uint8_t reg)
{
	switch (reg) {
	case 0x00: case 0x01: case 0x02: case 0x03:
		return 24;
	case 0x04: case 0x05: case 0x0B: case 0x0C:
		return 8;
	default:
		return 48;
	}
}
}

void SsgEngine::reset()
{
	regs_.reset();
	effective_.reset();
	pendingCount_ = 0;
	toneCount_.fill(0);
	// A, B and C leave reset in step; at period 0 they toggle on every step, in phase.
	toneOut_ = { 0, 0, 0 };
	noiseCount_ = 0;
	noiseHalf_ = 1;  // the first noise count falls on the second sample
	// The die's noise LFSR leaves reset 23 shifts further on than a register of 1 would be, and
	// its output is the inverse of bit 0.
	lfsr_ = 0x900;
	restartEnvelope();
	decode();
}

void SsgEngine::write(uint8_t reg, uint8_t value, uint32_t clocksAhead)
{
	reg &= 0x0F;
	regs_.write(reg, value);
	const uint32_t at = readingClock(reg);
	uint32_t steps = clocksAhead > at ? (clocksAhead - at + kStepClocks - 1) / kStepClocks : 0;
	// A register's writes land in the order they came.
	for (size_t i = 0; i < pendingCount_; ++i) {
		if (pending_[i].reg == reg) steps = std::max(steps, pending_[i].samples);
	}
	if (steps == 0) {
		apply(reg, value);
		return;
	}
	if (pendingCount_ == pending_.size()) {
		// More writes in flight than a bus can carry: the oldest lands now.
		apply(pending_[0].reg, pending_[0].value);
		std::copy(pending_.begin() + 1, pending_.end(), pending_.begin());
		--pendingCount_;
	}
	pending_[pendingCount_++] = { steps, reg, value };
}

void SsgEngine::apply(uint8_t reg, uint8_t value)
{
	effective_.write(reg, value);
	if (reg == 0x0D) {
		restartEnvelope();
	}
	decode();
}

void SsgEngine::decode()
{
	// Periods of 0 act as 1.
	for (int ch = 0; ch < 3; ++ch) {
		period_[ch] = std::max<uint32_t>(effective_.tonePeriod(ch), 1);
		toneOff_[ch] = effective_.toneOff(ch);
		noiseOff_[ch] = effective_.noiseOff(ch);
		// A fixed level L is envelope step 2L + 1; level 0 is off.
		const int32_t fixed = static_cast<int32_t>(effective_.level(ch));
		fixedStep_[ch] = effective_.envelopeMode(ch) ? -1 : (fixed ? 2 * fixed + 1 : 0);
	}
	noisePeriod_ = std::max<uint32_t>(effective_.noisePeriod(), 1);
	envPeriod_ = std::max<uint32_t>(effective_.envelopePeriod(), 1);
}

void SsgEngine::restartEnvelope()
{
	envCount_ = 0;
	envStep_ = 0;
	envAttack_ = effective_.envelopeAttack();
	envHolding_ = false;
	envHoldValue_ = 0;
	// On the die the first step after a restart is heard two samples longer than the others
	// (fitted to the die's renders: ssg_env_shape8, ssg_env_shapec, s2_ssg_envwalk_a).
	envExtra_ = 3;
}

uint32_t SsgEngine::stepEnvelope(uint32_t step)
{
	if (envHolding_ || ++step < 32) {
		return step;
	}
	// End of a 32-step segment: the shape bits decide what follows.
	if (!effective_.envelopeContinue()) {
		envHolding_ = true;
		envHoldValue_ = 0;
	}
	else if (effective_.envelopeHold()) {
		envHolding_ = true;
		const bool high = effective_.envelopeAlternate() ? !envAttack_ : envAttack_;
		envHoldValue_ = high ? 31 : 0;
	}
	else {
		if (effective_.envelopeAlternate()) {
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
	// Writes in flight land between runs of samples.
	while (pendingCount_ && n) {
		uint32_t run = static_cast<uint32_t>(std::min<size_t>(n, UINT32_MAX));
		for (size_t i = 0; i < pendingCount_; ++i) run = std::min(run, pending_[i].samples);
		generateBlock(out, run);
		out += run;
		n -= run;
		size_t kept = 0;
		for (size_t i = 0; i < pendingCount_; ++i) {
			const Pending p = pending_[i];
			if (p.samples == run) {
				apply(p.reg, p.value);
			}
			else {
				pending_[kept++] = { p.samples - run, p.reg, p.value };
			}
		}
		pendingCount_ = kept;
	}
	generateBlock(out, n);
}

void SsgEngine::generateBlock(int32_t* out, size_t n)
{
	// The state lives in locals for the block; registers cannot change inside it. Between the
	// edges of the tone counters, the noise shifts and the envelope steps the output is
	// constant, so it is written a run at a time and only each run's last sample is stepped.
	uint32_t tc0 = toneCount_[0], tc1 = toneCount_[1], tc2 = toneCount_[2];
	uint32_t to0 = toneOut_[0], to1 = toneOut_[1], to2 = toneOut_[2];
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
		const uint32_t on2 = (to2 | toneOff2) & (noise | noiseOff2);
		return (s0 & -static_cast<int32_t>(on0)) + (s1 & -static_cast<int32_t>(on1)) + (s2 & -static_cast<int32_t>(on2));
	};
	auto until = [](uint32_t count, uint32_t period) { return period > count ? period - count : 1u; };
	int32_t current = output();
	size_t i = 0;
	while (i < n) {
		// Samples up to and including the next edge of a tone counter or step of the envelope.
		uint32_t run = std::min({until(tc0, p0), until(tc1, p1), until(tc2, p2), until(envCount, ep + envExtra_)});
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
	noiseCount_ = noiseCount;
	noiseHalf_ = noiseHalf;
	lfsr_ = lfsr;
	envCount_ = envCount;
	envStep_ = envStep;
}
}
