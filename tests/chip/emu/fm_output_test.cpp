#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "fm_test_support.h"

using namespace fm_test;

namespace
{
class FmOutput : public ::testing::Test
{
protected:
	emu::Ym2608 chip{kClock, 262144};

	void play(int ch, const Voice& v, int block = 4, int fnum = 1040)
	{
		writeVoice(chip, ch, v);
		setFrequency(chip, ch, block, fnum);
		keyOn(chip, ch);
	}

	// Share of the signal's power in its fundamental: 1 for a pure sine.
	static double purity(const std::vector<int32_t>& s, double f0, size_t begin)
	{
		const double r = rms(s, begin);
		return r > 0 ? toneAmplitude(s, f0, begin) / (std::sqrt(2.0) * r) : 0;
	}
};

TEST_F(FmOutput, PanBitsRouteTheChannel)
{
	struct Case
	{
		int pan;
		bool left;
		bool right;
	};
	const Case cases[] = {{0xC0, true, true}, {0x80, true, false}, {0x40, false, true}, {0x00, false, false}};
	for (const Case& c : cases) {
		for (int ch : {0, 4}) {
			SCOPED_TRACE("pan " + std::to_string(c.pan) + " on channel " + std::to_string(ch + 1));
			chip.reset();
			Voice v = singleCarrier(3);
			v.pan = c.pan;
			play(ch, v);
			const Stereo s = render(chip, 4000);
			EXPECT_EQ(peak(s.left) > 4000, c.left);
			EXPECT_EQ(peak(s.right) > 4000, c.right);
			if (!c.left) {
				EXPECT_EQ(peak(s.left), 0);
			}
			if (!c.right) {
				EXPECT_EQ(peak(s.right), 0);
			}
		}
	}
}

TEST_F(FmOutput, OnlyTheAlgorithmsCarriersReachTheOutput)
{
	// carriers by algorithm, bit i = operator i + 1
	const int carriers[8] = {0x8, 0x8, 0x8, 0x8, 0xA, 0xE, 0xE, 0xF};
	for (int alg = 0; alg < 8; ++alg) {
		for (int op = 0; op < 4; ++op) {
			SCOPED_TRACE("algorithm " + std::to_string(alg) + ", operator " + std::to_string(op + 1));
			chip.reset();
			Voice v = singleCarrier(op);
			v.algorithm = alg;
			play(0, v);
			const std::vector<int32_t> s = renderLeft(chip, 4000);
			if (carriers[alg] & (1 << op)) {
				EXPECT_GT(peak(s), 4000);
				EXPECT_NEAR(frequency(s, 100), 440.1, 0.5);
			}
			else {
				EXPECT_EQ(peak(s), 0);
			}
		}
	}
}

TEST_F(FmOutput, ModulatorsChangeTheCarriersTimbre)
{
	// Operator 1 at full level turns the carriers' sines into richer tones in algorithms 0-6;
	// in algorithm 7 it is a carrier itself and only adds its own sine.
	for (int alg = 0; alg < 8; ++alg) {
		SCOPED_TRACE("algorithm " + std::to_string(alg));
		chip.reset();
		Voice v;
		v.algorithm = alg;
		for (int op = 0; op < 4; ++op) v.op[op].tl = 127;
		// every operator between operator 1 and the output at full level, carriers at -12 dB
		const int carriers[8] = {0x8, 0x8, 0x8, 0x8, 0xA, 0xE, 0xE, 0xF};
		for (int op = 1; op < 4; ++op) v.op[op].tl = (carriers[alg] & (1 << op)) ? 16 : 0;
		v.op[0].tl = alg == 7 ? 16 : 0;
		play(0, v);
		const double modulated = purity(renderLeft(chip, 20000), 440.1, 1000);
		if (alg == 7) EXPECT_GT(modulated, 0.99);
		else EXPECT_LT(modulated, 0.95);
	}
}

TEST_F(FmOutput, FeedbackAddsHarmonicsStepByStep)
{
	// Feedback deviates the phase by up to pi/16, pi/8, ... 4 pi; up to pi/2 every step makes
	// the tone richer, from pi on it breaks up into a noisy tone.
	double previous = 2;
	for (int fb = 0; fb < 8; ++fb) {
		SCOPED_TRACE("FB " + std::to_string(fb));
		chip.reset();
		Voice v = singleCarrier(0);
		v.feedback = fb;
		play(0, v);
		const double p = purity(renderLeft(chip, 20000), 440.1, 1000);
		if (fb == 0) {
			EXPECT_GT(p, 0.999);
		}
		else if (fb <= 4) {
			EXPECT_LT(p, previous);
		}
		else {
			EXPECT_LT(p, 0.6);
		}
		previous = p;
	}
}

TEST_F(FmOutput, OnlyTheDacLimitsTheSum)
{
	// four carriers in phase add half their 14-bit output each, unclipped: four times 4084
	Voice v;
	for (int op = 0; op < 4; ++op) v.op[op].tl = 0;
	play(0, v);
	std::vector<int32_t> s = renderLeft(chip, 4000);
	EXPECT_EQ(*std::max_element(s.begin(), s.end()), 16336);
	EXPECT_LE(*std::min_element(s.begin(), s.end()), -16336);
	// six such channels pass the 16-bit range; the DAC limits the sum to it
	for (int ch = 1; ch < 6; ++ch) play(ch, v);
	s = renderLeft(chip, 4000);
	int32_t lo = 0;
	int32_t hi = 0;
	for (int32_t x : s) {
		lo = std::min(lo, x);
		hi = std::max(hi, x);
	}
	EXPECT_EQ(hi, 32767);
	EXPECT_EQ(lo, -32768);
}

TEST_F(FmOutput, ChannelsAddUp)
{
	// two channels at the same pitch keyed together sound twice as loud as one
	play(0, singleCarrier(3));
	const double one = rms(renderLeft(chip, 10000), 100);
	chip.reset();
	play(0, singleCarrier(3));
	play(3, singleCarrier(3));
	const double two = rms(renderLeft(chip, 10000), 100);
	EXPECT_NEAR(two / one, 2.0, 0.01);
}
}
