#include "chip/emu/ssg_engine.h"

namespace emu
{
namespace
{
// The SSG DAC's level curve: 32 steps of 1.5 dB, step 31 = 4095,
// amplitude(i) = 4095 * 10^(-1.5 * (31 - i) / 20); step 0 is silence.
constexpr std::array<int32_t, 32> makeLevelTable()
{
	std::array<int32_t, 32> t{};
	constexpr double RATIO = 0.8413951416451951;  // 10^(-1.5 / 20)
	double a = 4095.0;
	for (int i = 31; i >= 1; --i) {
		t[i] = static_cast<int32_t>(a + 0.5);
		a *= RATIO;
	}
	t[0] = 0;
	return t;
}
constexpr std::array<int32_t, 32> LEVELS = makeLevelTable();
}

void SsgEngine::reset()
{
	regs_.reset();
	toneCount_.fill(0);
	toneOut_.fill(0);
	noiseCount_ = 0;
	noiseHalf_ = 0;
	lfsr_ = 1;
	restartEnvelope();
}

void SsgEngine::write(uint8_t reg, uint8_t value)
{
	regs_.write(reg, value);
	if ((reg & 0x0F) == 0x0D) {
		restartEnvelope();
	}
}

void SsgEngine::restartEnvelope()
{
	envCount_ = 0;
	envStep_ = 0;
	envAttack_ = regs_.envelopeAttack();
	envHolding_ = false;
	envHoldValue_ = 0;
}

void SsgEngine::stepEnvelope()
{
	if (envHolding_) {
		return;
	}
	if (++envStep_ < 32) {
		return;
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
		envStep_ = 0;
	}
}

int32_t SsgEngine::generate()
{
	// Tone counters: a period P toggles the output every P samples, so the note is
	// clock / (64 * P); period 0 acts as 1.
	for (int ch = 0; ch < 3; ++ch) {
		uint32_t period = regs_.tonePeriod(ch);
		period += (period == 0);
		if (++toneCount_[ch] >= period) {
			toneCount_[ch] = 0;
			toneOut_[ch] ^= 1;
		}
	}

	// Noise: a 17-bit LFSR (taps at bits 0 and 3) shifted every 2 * period samples.
	if (noiseHalf_ ^= 1) {
		uint32_t period = regs_.noisePeriod();
		period += (period == 0);
		if (++noiseCount_ >= period) {
			noiseCount_ = 0;
			const uint32_t bit = (lfsr_ ^ (lfsr_ >> 3)) & 1;
			lfsr_ = (lfsr_ >> 1) | (bit << 16);
		}
	}
	const uint32_t noise = lfsr_ & 1;

	// Envelope: one of its 32 steps per period E samples, so a 32-step saw repeats at
	// clock / (1024 * E); period 0 acts as 1.
	uint32_t envPeriod = regs_.envelopePeriod();
	envPeriod += (envPeriod == 0);
	if (++envCount_ >= envPeriod) {
		envCount_ = 0;
		stepEnvelope();
	}
	const uint32_t envLevel = envHolding_ ? envHoldValue_ : (envAttack_ ? envStep_ : 31 - envStep_);

	int32_t sum = 0;
	for (int ch = 0; ch < 3; ++ch) {
		const uint32_t on = (toneOut_[ch] | regs_.toneOff(ch)) & (noise | regs_.noiseOff(ch));
		// A fixed level L is envelope step 2L + 1; level 0 is off.
		const uint32_t fixed = regs_.level(ch);
		const uint32_t step = regs_.envelopeMode(ch) ? envLevel : (fixed ? 2 * fixed + 1 : 0);
		sum += on ? LEVELS[step] : 0;
	}
	return sum;
}
}
