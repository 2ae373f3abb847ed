#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fm_test_support.h"

using namespace fm_test;

namespace
{
class FmPitch : public ::testing::Test
{
protected:
	emu::Ym2608 chip{kClock, 262144};

	// Plays one sounding operator of channel ch and returns n samples of the left output.
	std::vector<int32_t> play(const Voice& v, int block, int fnum, size_t n, int ch = 0)
	{
		writeVoice(chip, ch, v);
		setFrequency(chip, ch, block, fnum);
		keyOn(chip, ch);
		return renderLeft(chip, n);
	}

	// Frequency the OPN documents: (fnum * 2^(block - 1) + detune) * multiple * rate / 2^20.
	static double documented(int block, int fnum, double detune, double multiple)
	{
		return (fnum * std::pow(2.0, block - 1) + detune) * multiple * kRate / 1048576.0;
	}
};

TEST_F(FmPitch, Block4Fnumber1040SoundsA440)
{
	// 0xA4 = 0x24, 0xA0 = 0x10 with algorithm 7 and operator 4 alone at TL 0, ML 1
	const std::vector<int32_t> s = play(singleCarrier(3), 4, 1040, 55466);
	EXPECT_NEAR(frequency(s, 100), 440.1, 0.05);
	// the spectrum agrees: the tone is there and a quarter tone off is not
	const double at = toneAmplitude(s, 440.1, 100);
	EXPECT_GT(at, 3500);
	EXPECT_LT(toneAmplitude(s, 453.0, 100), at / 50);
}

TEST_F(FmPitch, MultipleScalesThePitch)
{
	struct Case
	{
		int ml;
		double ratio;
	};
	const Case cases[] = {{0, 0.5}, {1, 1}, {2, 2}, {3, 3}, {5, 5}, {10, 10}, {15, 15}};
	for (const Case& c : cases) {
		SCOPED_TRACE("ML " + std::to_string(c.ml));
		chip.reset();
		Voice v = singleCarrier(3);
		v.op[3].ml = c.ml;
		const std::vector<int32_t> s = play(v, 3, 1040, 55466);
		EXPECT_NEAR(frequency(s, 100) / documented(3, 1040, 0, 1), c.ratio, c.ratio * 2e-4);
	}
}

TEST_F(FmPitch, DetuneShiftsByTheDocumentedAmount)
{
	// Block 5, F-number 1800 is key code 23: the manual's detune there is 5, 10 and 14 units.
	struct Case
	{
		int dt;
		double units;
	};
	const Case cases[] = {{0, 0}, {1, 5}, {2, 10}, {3, 14}, {4, 0}, {5, -5}, {6, -10}, {7, -14}};
	for (const Case& c : cases) {
		SCOPED_TRACE("DT " + std::to_string(c.dt));
		chip.reset();
		Voice v = singleCarrier(3);
		v.op[3].dt = c.dt;
		v.op[3].ml = 4;
		const std::vector<int32_t> s = play(v, 5, 1800, 3 * 55466);
		EXPECT_NEAR(frequency(s, 100), documented(5, 1800, c.units, 4), 0.05);
	}
}

TEST_F(FmPitch, HighByteWaitsForTheLowByte)
{
	writeVoice(chip, 0, singleCarrier(3));
	setFrequency(chip, 0, 4, 1040);
	keyOn(chip, 0);
	renderLeft(chip, 1000);
	chip.write(0xA4, 0x2C);  // block 5, not yet applied
	std::vector<int32_t> s = renderLeft(chip, 20000);
	EXPECT_NEAR(frequency(s), 440.1, 0.2);
	chip.write(0xA0, 0x10);
	s = renderLeft(chip, 20000);
	EXPECT_NEAR(frequency(s), 880.2, 0.3);
}

TEST_F(FmPitch, EveryChannelOnBothPortsPlaysItsOwnFrequency)
{
	for (int ch = 0; ch < 6; ++ch) {
		SCOPED_TRACE("channel " + std::to_string(ch + 1));
		chip.reset();
		const int fnum = 600 + 100 * ch;
		const std::vector<int32_t> s = play(singleCarrier(3), 4, fnum, 20000, ch);
		EXPECT_NEAR(frequency(s, 100), documented(4, fnum, 0, 1), 0.3);
	}
}

TEST_F(FmPitch, KeyCodesThreeAndSevenKeyNothing)
{
	for (int code : {3, 7}) {
		SCOPED_TRACE("code " + std::to_string(code));
		chip.reset();
		for (int ch = 0; ch < 6; ++ch) {
			writeVoice(chip, ch, singleCarrier(3));
			setFrequency(chip, ch, 4, 1040);
		}
		chip.write(0x28, static_cast<uint8_t>(0xF0 | code));
		EXPECT_EQ(peak(renderLeft(chip, 2000)), 0);
	}
}

TEST_F(FmPitch, Fm3SpecialModeGivesEachOperatorItsOwnPitch)
{
	// operator -> its frequency registers: 1 = AD/A9, 2 = AE/AA, 3 = AC/A8, 4 = A6/A2
	struct Case
	{
		int op;
		int fnum;
	};
	const Case cases[] = {{0, 600}, {1, 700}, {2, 800}, {3, 900}};
	for (bool special : {true, false}) {
		for (const Case& c : cases) {
			SCOPED_TRACE(std::string(special ? "special" : "normal") + " mode, operator " + std::to_string(c.op + 1));
			chip.reset();
			chip.write(0x27, special ? 0x40 : 0x00);
			writeVoice(chip, 2, singleCarrier(c.op));
			const uint32_t high[4] = {0xAD, 0xAE, 0xAC, 0xA6};
			const uint32_t low[4] = {0xA9, 0xAA, 0xA8, 0xA2};
			for (int op = 0; op < 4; ++op) {
				const int f = cases[op].fnum;
				chip.write(high[op], static_cast<uint8_t>((4 << 3) | (f >> 8)));
				chip.write(low[op], static_cast<uint8_t>(f & 0xFF));
			}
			keyOn(chip, 2);
			const std::vector<int32_t> s = renderLeft(chip, 20000);
			// in normal mode every operator follows the channel's own A6/A2
			const int expected = special ? c.fnum : 900;
			EXPECT_NEAR(frequency(s, 100), documented(4, expected, 0, 1), 0.3);
		}
	}
}

TEST_F(FmPitch, Fm3SpecialModePlaysFourPitchesAtOnce)
{
	chip.write(0x27, 0x40);
	Voice v;
	for (int op = 0; op < 4; ++op) v.op[op].tl = 16;  // four quarter-level carriers stay in range
	writeVoice(chip, 2, v);
	const uint32_t high[4] = {0xAD, 0xAE, 0xAC, 0xA6};
	const uint32_t low[4] = {0xA9, 0xAA, 0xA8, 0xA2};
	const int fnum[4] = {500, 700, 900, 1100};
	for (int op = 0; op < 4; ++op) {
		chip.write(high[op], static_cast<uint8_t>((4 << 3) | (fnum[op] >> 8)));
		chip.write(low[op], static_cast<uint8_t>(fnum[op] & 0xFF));
	}
	keyOn(chip, 2);
	const std::vector<int32_t> s = renderLeft(chip, 55466);
	for (int op = 0; op < 4; ++op) {
		SCOPED_TRACE("operator " + std::to_string(op + 1));
		const double f = documented(4, fnum[op], 0, 1);
		EXPECT_NEAR(toneAmplitude(s, f, 100), 4084 / 4.0, 50);
		// and nothing between them
		EXPECT_LT(toneAmplitude(s, f + 25, 100), 50);
	}
}

// Per-cycle frequency of a vibrato tone, its mean, its deviation in cents and the rate at
// which the deviation swings.
struct Vibrato
{
	double meanHz = 0;
	double depthCents = 0;  // largest deviation from the mean
	double rateHz = 0;
};

// Cycles of the tone are averaged in groups of 'group' so that the jitter of single crossings
// does not swamp small depths; the rate is counted by upward swings through the mean, with
// hysteresis of a third of the depth.
Vibrato measureVibrato(const std::vector<int32_t>& s, size_t begin, size_t group = 1)
{
	const std::vector<double> t = risingCrossings(s, begin);
	std::vector<double> f;
	std::vector<double> at;
	for (size_t i = group; i < t.size(); i += group) {
		f.push_back(static_cast<double>(group) * kRate / (t[i] - t[i - group]));
		at.push_back((t[i] + t[i - group]) / 2);
	}
	Vibrato v;
	if (f.size() < 4) return v;
	// time-weighted mean, free of the bias of averaging per-cycle frequencies
	v.meanHz = static_cast<double>(t.size() - 1) * kRate / (t.back() - t.front());
	for (double x : f) v.depthCents = std::max(v.depthCents, std::abs(1200.0 * std::log2(x / v.meanHz)));
	std::vector<double> up;
	const double band = v.meanHz * (std::exp2(v.depthCents / 3600.0) - 1.0);
	bool below = f[0] < v.meanHz;
	for (size_t i = 1; i < f.size(); ++i) {
		if (below && f[i] > v.meanHz + band) {
			up.push_back(at[i]);
			below = false;
		}
		else if (!below && f[i] < v.meanHz - band) {
			below = true;
		}
	}
	if (up.size() >= 2) v.rateHz = static_cast<double>(up.size() - 1) * kRate / (up.back() - up.front());
	return v;
}

TEST_F(FmPitch, LfoVibratoSwingsAtTheLfoRate)
{
	// the chip steps its 128-step LFO every 108, 77, 71, 67, 62, 44, 8 or 5 samples
	struct Case
	{
		int rate;
		int period;
	};
	const Case cases[] = {{0, 108}, {1, 77}, {3, 67}, {5, 44}, {6, 8}, {7, 5}};
	for (const Case& c : cases) {
		SCOPED_TRACE("LFO rate " + std::to_string(c.rate));
		chip.reset();
		chip.write(0x22, static_cast<uint8_t>(0x08 | c.rate));
		Voice v = singleCarrier(3);
		v.pms = 7;
		const std::vector<int32_t> s = play(v, 7, 1040, 3 * 55466);
		const Vibrato vib = measureVibrato(s, 100);
		const double hz = kClock / 144.0 / (128.0 * c.period);
		EXPECT_NEAR(vib.rateHz, hz, hz * 0.02);
		// the chip's quantised vibrato steps spend a little more time above the note than below
		EXPECT_NEAR(vib.meanHz, documented(7, 1040, 0, 1), 4.0);
	}
}

TEST_F(FmPitch, PmsSetsTheVibratoDepth)
{
	struct Case
	{
		int pms;
		double cents;
	};
	const Case cases[] = {{0, 0}, {2, 6.7}, {4, 14}, {5, 20}, {6, 40}, {7, 80}};
	for (const Case& c : cases) {
		SCOPED_TRACE("PMS " + std::to_string(c.pms));
		chip.reset();
		chip.write(0x22, 0x08 | 4);
		Voice v = singleCarrier(3);
		v.pms = c.pms;
		const std::vector<int32_t> s = play(v, 7, 1040, 2 * 55466);
		EXPECT_NEAR(measureVibrato(s, 100, 16).depthCents, c.cents, 0.5 + c.cents * 0.1);
	}
}

TEST_F(FmPitch, VibratoOffsetIsTruncatedOnceAfterItsSum)
{
	// At its top vibrato step the offset is a sum of shifted copies of the F-number's top seven
	// bits (here 91), taken at PMS 7's scale and then halved (PMS 6) or quartered (PMS 5), with one
	// truncation after the sum: PMS 6 adds (91 + 45) / 2 = 68 half units to the F-number, not
	// 45 + 22 = 67 truncated copy by copy; PMS 5 adds 34, not 22 + 11. The LFO at rate 0 (a step
	// every 108 samples from its start) holds that step over its counts 28 to 35.
	struct Case
	{
		int pms;
		int halfUnits;
	};
	const Case cases[] = {{5, 34}, {6, 68}, {7, 136}};
	const int fnum = 0x5B0;
	for (const Case& c : cases) {
		SCOPED_TRACE("PMS " + std::to_string(c.pms));
		chip.reset();
		chip.write(0x22, 0x08 | 0);
		Voice v = singleCarrier(3);
		v.pms = c.pms;
		const std::vector<int32_t> s = play(v, 7, fnum, 4000);
		const uint32_t increment = ((2 * fnum + c.halfUnits) << 7) >> 2;
		const double expected = increment * kRate / 1048576.0;
		// a half unit moves this note by 1.7 Hz
		EXPECT_NEAR(frequency(s, 3150, 3800), expected, 0.4);
	}
}

TEST_F(FmPitch, StoppedLfoLeavesThePitchAlone)
{
	chip.write(0x22, 0x00 | 7);  // rate set, LFO disabled
	Voice v = singleCarrier(3);
	v.pms = 7;
	const std::vector<int32_t> s = play(v, 7, 1040, 55466);
	EXPECT_LT(measureVibrato(s, 100, 16).depthCents, 0.5);
}
}
