#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "fm_test_support.h"

using namespace fm_test;

namespace
{
// Block 7, F-number 1024, ML 4: a tone of exactly four samples a period (phase 0, 1/4, 1/2, 3/4),
// so the peak of every four-sample window is the envelope's level at that moment.
constexpr int kBlock = 7;
constexpr int kFnum = 1024;
constexpr size_t kWindow = 4;

class FmEnvelope : public ::testing::Test
{
protected:
	emu::Ym2608 chip{kClock, 262144};

	static Voice carrier()
	{
		Voice v = singleCarrier(3);
		v.op[3].ml = 4;
		return v;
	}

	void start(const Voice& v)
	{
		writeVoice(chip, 0, v);
		setFrequency(chip, 0, kBlock, kFnum);
		keyOn(chip, 0);
	}

	// Full level of the test tone: one window of a fresh key-on at AR 31.
	int32_t fullLevel()
	{
		emu::Ym2608 ref(kClock, 262144);
		writeVoice(ref, 0, carrier());
		setFrequency(ref, 0, kBlock, kFnum);
		keyOn(ref, 0);
		return peak(renderLeft(ref, 64));
	}

	// Samples from now until the window level first is at or below (fall) / at or above (rise)
	// the given level relative to full; SIZE_MAX when that never happens within n samples.
	size_t timeTo(double db, bool fall, size_t n)
	{
		const double target = fullLevel() * std::pow(10.0, db / 20.0);
		constexpr size_t kChunk = 4096;
		for (size_t done = 0; done < n; done += kChunk) {
			const std::vector<int32_t> e = envelope(renderLeft(chip, kChunk), kWindow);
			for (size_t i = 0; i < e.size(); ++i) {
				if (fall ? e[i] <= target : e[i] >= target) return done + i * kWindow;
			}
		}
		return SIZE_MAX;
	}
};

TEST_F(FmEnvelope, Ar31ReachesFullLevelAtOnce)
{
	start(carrier());
	const std::vector<int32_t> s = renderLeft(chip, 64);
	EXPECT_GE(peak(s, 0, kWindow), 4080);
	EXPECT_EQ(peak(s, 0, kWindow), peak(s, 32, 64));
}

TEST_F(FmEnvelope, TotalLevelStepsAreThreeQuartersOfADecibel)
{
	// 0.75 dB is an eighth of a halving: TL 8 halves the amplitude exactly.
	struct Case
	{
		int tl;
		double toleranceDb;  // finer steps round to the exponent table, low levels truncate
	};
	const Case cases[] = {{4, 0.1}, {8, 0.02}, {16, 0.02}, {24, 0.02}, {40, 0.1}, {64, 0.4}};
	Voice v = singleCarrier(3);
	start(v);
	const double full = rms(renderLeft(chip, 20000), 1000);
	EXPECT_NEAR(peak(renderLeft(chip, 2000)), 4094, 20);  // half the 14-bit operator output
	for (const Case& c : cases) {
		SCOPED_TRACE("TL " + std::to_string(c.tl));
		chip.write(operatorAddress(0, 3, 0x40), static_cast<uint8_t>(c.tl));
		renderLeft(chip, 1000);
		EXPECT_NEAR(decibels(rms(renderLeft(chip, 20000)) / full), decibels(std::exp2(-c.tl / 8.0)), c.toleranceDb);
	}
}

TEST_F(FmEnvelope, SustainLevelStepsAreThreeDecibels)
{
	// 3 dB is half a halving; SL 15 stands for the whole range (93 dB), not 45 dB.
	struct Case
	{
		int sl;
		double db;
	};
	const Case cases[] = {{1, decibels(std::exp2(-0.5))}, {2, decibels(0.5)}, {4, decibels(0.25)}, {8, decibels(1 / 16.0)}};
	for (const Case& c : cases) {
		SCOPED_TRACE("SL " + std::to_string(c.sl));
		chip.reset();
		Voice v = carrier();
		v.op[3].dr = 16;
		v.op[3].sl = c.sl;
		start(v);
		const std::vector<int32_t> e = envelope(renderLeft(chip, 20000), kWindow);
		EXPECT_NEAR(decibels(e.back() / static_cast<double>(fullLevel())), c.db, 0.15);
	}
	chip.reset();
	Voice v = carrier();
	v.op[3].dr = 24;
	v.op[3].sl = 15;
	start(v);
	EXPECT_EQ(peak(renderLeft(chip, 20000), 19000), 0);
}

TEST_F(FmEnvelope, RatesDoubleEveryFourRateUnits)
{
	// The effective rate is 2 * R + key scaling for AR, DR and SR, and 2 * (2 * RR + 1) + key
	// scaling for RR: two steps of AR, DR or SR, or one step of RR, halve the time.
	enum Kind
	{
		Attack,
		Decay,
		Sustain,
		Release
	};
	struct Case
	{
		const char* name;
		Kind kind;
		int slow;
		int fast;
	};
	const Case cases[] = {
		{"AR 16 / 18", Attack, 16, 18}, {"AR 19 / 21", Attack, 19, 21},   {"DR 15 / 17", Decay, 15, 17},
		{"DR 18 / 20", Decay, 18, 20},  {"SR 16 / 18", Sustain, 16, 18}, {"RR 7 / 8", Release, 7, 8},
		{"RR 9 / 10", Release, 9, 10},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		size_t t[2];
		for (int k = 0; k < 2; ++k) {
			const int value = k == 0 ? c.slow : c.fast;
			chip.reset();
			Voice v = carrier();
			OperatorVoice& o = v.op[3];
			switch (c.kind) {
			case Attack: o.ar = value; break;
			case Decay: o.dr = value; o.sl = 15; break;
			case Sustain: o.sr = value; break;
			case Release: o.rr = value; break;
			}
			start(v);
			if (c.kind == Attack) {
				t[k] = timeTo(-1, false, 200000);
			}
			else {
				if (c.kind == Release) {
					renderLeft(chip, 100);
					keyOff(chip, 0);
				}
				t[k] = timeTo(-40, true, 400000);
			}
		}
		ASSERT_NE(t[0], SIZE_MAX);
		ASSERT_NE(t[1], SIZE_MAX);
		EXPECT_NEAR(static_cast<double>(t[0]) / static_cast<double>(t[1]), 2.0, 0.2);
	}
}

TEST_F(FmEnvelope, KeyScalingSpeedsUpHighNotes)
{
	// Key code 30 (block 7, F-number 1024) adds 30 >> (3 - KS) to the rate.
	size_t base = 0;
	for (int ks = 0; ks < 3; ++ks) {
		SCOPED_TRACE("KS " + std::to_string(ks));
		chip.reset();
		Voice v = carrier();
		v.op[3].ks = ks;
		v.op[3].rr = 6;
		start(v);
		renderLeft(chip, 100);
		keyOff(chip, 0);
		const size_t t = timeTo(-40, true, 100000);
		ASSERT_NE(t, SIZE_MAX);
		if (ks == 0) {
			base = t;
			continue;
		}
		const double expected = std::exp2(((30 >> (3 - ks)) - (30 >> 3)) / 4.0);
		EXPECT_NEAR(static_cast<double>(base) / static_cast<double>(t), expected, expected * 0.12);
	}
}

TEST_F(FmEnvelope, KeyOffAndKeyOnApartReattack)
{
	struct Case
	{
		size_t gap;
		bool keyOffFirst;
		bool reattacks;
	};
	const Case cases[] = {{1, true, true}, {2, true, true}, {100, true, true}, {1, false, false}};
	for (const Case& c : cases) {
		SCOPED_TRACE("gap " + std::to_string(c.gap) + (c.keyOffFirst ? " after key-off" : " without key-off"));
		chip.reset();
		Voice v = carrier();
		v.op[3].dr = 20;
		v.op[3].sl = 15;
		start(v);
		const std::vector<int32_t> decayed = renderLeft(chip, 8000);
		ASSERT_LT(peak(decayed, 7900), fullLevel() / 100);
		if (c.keyOffFirst) keyOff(chip, 0);
		renderLeft(chip, c.gap);
		keyOn(chip, 0);
		const int32_t after = peak(renderLeft(chip, kWindow));
		if (c.reattacks) EXPECT_GE(after, fullLevel() * 95 / 100);
		else EXPECT_LT(after, fullLevel() / 100);
	}
}

TEST_F(FmEnvelope, KeyingOneOperatorLeavesTheOthersRunning)
{
	// Register 0x28 keys each operator by its own bit: keying on or off another operator of the
	// channel, or repeating a key-on, must not restart one already sounding.
	struct Case
	{
		const char* name;
		uint8_t later;  // the write made after 1000 samples of operator 1 alone
	};
	const Case cases[] = {{"operator 2 on", 0x32}, {"all on", 0xF2}, {"operator 1 on again", 0x12}};
	auto setUp = [](emu::Ym2608& c) {
		Voice v = singleCarrier(0);
		v.op[0].dr = 12;
		v.op[0].sl = 15;
		writeVoice(c, 2, v);
		setFrequency(c, 2, 4, 1040);
		c.write(0x28, 0x12);
	};
	emu::Ym2608 reference(kClock, 262144);
	setUp(reference);
	const std::vector<int32_t> expected = renderLeft(reference, 5000);
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		chip.reset();
		setUp(chip);
		std::vector<int32_t> got = renderLeft(chip, 1000);
		chip.write(0x28, c.later);
		const std::vector<int32_t> rest = renderLeft(chip, 4000);
		got.insert(got.end(), rest.begin(), rest.end());
		EXPECT_EQ(got, expected);
	}
	// and keying operator 1 off while the others go on releases it alone
	chip.reset();
	setUp(chip);
	renderLeft(chip, 1000);
	chip.write(0x28, 0xE2);
	EXPECT_EQ(peak(renderLeft(chip, 2000), 1000), 0);
}

TEST_F(FmEnvelope, ReleaseFadesToSilence)
{
	Voice v = carrier();
	v.op[3].rr = 10;
	start(v);
	renderLeft(chip, 1000);
	keyOff(chip, 0);
	const std::vector<int32_t> s = renderLeft(chip, 100000);
	EXPECT_EQ(peak(s, 90000), 0);
}

TEST_F(FmEnvelope, SsgEgDrawsItsEightShapes)
{
	// Level at points of the SSG-EG cycle T: early and late in cycles 1, 2 and 7.
	// L = loud (above -12 dB), Q = quiet (below -30 dB).
	struct Case
	{
		int shape;
		const char* name;
		const char* levels;
	};
	const Case cases[] = {
		{8, "\\\\\\\\", "LQLQLQ"}, {9, "\\___", "LQQQQQ"},  {10, "\\/\\/", "LQQLLQ"}, {11, "\\^^^", "LQLLLL"},
		{12, "////", "QLQLQL"},    {13, "/^^^", "QLLLLL"}, {14, "/\\/\\", "QLLQQL"}, {15, "/___", "QLQQQQ"},
	};
	const double points[6] = {0.15, 0.85, 1.15, 1.85, 6.15, 6.85};

	auto render = [&](int shape) {
		chip.reset();
		Voice v = carrier();
		v.op[3].dr = 24;
		v.op[3].sl = 15;
		v.op[3].ssgEg = shape;
		start(v);
		return envelope(renderLeft(chip, 20000), kWindow);
	};
	const double full = fullLevel();
	// The cycle length from the repeating saw: the first return to loud after going quiet.
	const std::vector<int32_t> saw = render(8);
	size_t cycle = 0;
	bool quiet = false;
	for (size_t i = 0; i < saw.size() && !cycle; ++i) {
		if (saw[i] < full / 100) quiet = true;
		else if (quiet && saw[i] > full / 2) cycle = i * kWindow;
	}
	ASSERT_GT(cycle, 40u);
	ASSERT_LT(cycle * 7, 20000u);

	for (const Case& c : cases) {
		SCOPED_TRACE("shape " + std::to_string(c.shape) + " " + c.name);
		const std::vector<int32_t> e = render(c.shape);
		for (int p = 0; p < 6; ++p) {
			const size_t at = static_cast<size_t>(points[p] * static_cast<double>(cycle)) / kWindow;
			const double db = decibels(std::max<int32_t>(e[at], 1) / full);
			SCOPED_TRACE("at " + std::to_string(points[p]) + " cycles: " + std::to_string(db) + " dB");
			// (the first cycle runs one envelope step longer than the later ones, as on the chip)
			if (c.levels[p] == 'L') EXPECT_GT(db, -13.0);
			else EXPECT_LT(db, -30.0);
		}
	}
}

TEST_F(FmEnvelope, FastDecayAfterAnInstantAttackTakesNoStepOnTheNextSample)
{
	// AR 31 and DR 30 (rate 62: 8 steps every envelope clock, a clock every third sample). When the
	// operator's first clock after the key-on falls on the very next sample (operator 1's clock on
	// the sample after two without one; operators 2-4 take each clock a sample later), the decay
	// takes no step on it: its first step comes three samples after the key-on, later than on the
	// other two phases (one and two samples), so that note is the loudest of the three, by less
	// than the step (0.75 dB) a decay starting on the next sample would leave it below them.
	for (const int slot : {0, 3}) {
		double level[3] = {};
		for (int p = 0; p < 3; ++p) {
			emu::Ym2608 c(kClock, 262144);
			Voice v = singleCarrier(slot);
			v.op[slot].ml = 4;
			v.op[slot].dr = 30;
			v.op[slot].sl = 15;
			writeVoice(c, 0, v);
			setFrequency(c, 0, kBlock, kFnum);
			render(c, 600 + p);
			keyOn(c, 0);
			level[p] = rms(renderLeft(c, 36), 6, 36);
		}
		const int late = slot == 0 ? 2 : 0;  // (600 + p) % 3: 2 before operator 1's clock, 0 before the others'
		SCOPED_TRACE("operator " + std::to_string(slot + 1) + ", key-on phase " + std::to_string(late));
		for (int p = 0; p < 3; ++p) {
			if (p == late) continue;
			const double db = decibels(level[late] / level[p]);
			EXPECT_GT(db, 0.1) << "phase " << p;
			EXPECT_LT(db, 0.75) << "phase " << p;
		}
	}
}

TEST_F(FmEnvelope, KeyOnDuringAReleaseTakesBackTheStepOfTheSampleBefore)
{
	// A fast release (RR 15: 8 steps every envelope clock), then a key-on with a slow attack that
	// takes no step for a long while, so the note keeps the level the key-on found. A key-on right
	// after the operator's envelope clock (the release stepped on the sample before) starts from the
	// level before that step: the note sounds exactly as one keyed a sample earlier, before the
	// clock, and 0.75 dB louder than one keyed a sample later. Operator 1 takes its clock on every
	// third sample (the 600th), operators 2-4 a sample later.
	for (const int slot : {0, 3}) {
		SCOPED_TRACE("operator " + std::to_string(slot + 1));
		const size_t clock = slot == 0 ? 600 : 601;  // samples rendered when the operator has just clocked
		std::vector<int32_t> note[3];
		for (int p = 0; p < 3; ++p) {
			emu::Ym2608 c(kClock, 262144);
			Voice v = singleCarrier(slot);
			v.op[slot].ml = 4;
			v.op[slot].rr = 15;
			writeVoice(c, 0, v);
			setFrequency(c, 0, kBlock, kFnum);
			keyOn(c, 0);
			render(c, 560);
			keyOff(c, 0);
			render(c, clock - 1 + p - 560);
			v.op[slot].ar = 2;
			writeVoice(c, 0, v);
			keyOn(c, 0);
			note[p] = renderLeft(c, 40);
		}
		// (the first samples still carry the end of the release through the DAC words)
		for (std::vector<int32_t>& n : note) n.erase(n.begin(), n.begin() + 4);
		ASSERT_GT(peak(note[0]), fullLevel() / 8);
		EXPECT_EQ(note[1], note[0]) << "keyed right after the clock";
		const double db = decibels(rms(note[1]) / rms(note[2]));
		EXPECT_NEAR(db, 0.75, 0.1) << "keyed a sample later";
	}
}

TEST_F(FmEnvelope, SlowSsgEgAttackRestartsThePhaseUntilItIsLoud)
{
	// While a slow attack is at or above 0x200, the repeating shapes act on every sample as at a
	// cycle's end: shape 08 restarts the phase there. So the pitch played before the attack gets
	// loud leaves no trace: a note switched to F-number 0x300 while still that quiet plays on
	// exactly like one keyed at 0x300 (without SSG-EG the earlier pitch moves its phase for good).
	for (const int shape : {0, 8}) {
		SCOPED_TRACE("shape " + std::to_string(shape));
		Voice v = carrier();
		v.op[3].ar = 18;
		v.op[3].ssgEg = shape;
		emu::Ym2608 switched(kClock, 262144);
		emu::Ym2608 keyed(kClock, 262144);
		startNote(switched, 0, v, 4, 0x500);
		startNote(keyed, 0, v, 4, 0x300);
		const std::vector<int32_t> quiet = renderLeft(switched, 60);
		renderLeft(keyed, 60);
		ASSERT_LT(peak(quiet), fullLevel() / 100);
		setFrequency(switched, 0, 4, 0x300);
		const std::vector<int32_t> a = renderLeft(switched, 3000);
		const std::vector<int32_t> b = renderLeft(keyed, 3000);
		ASSERT_GT(peak(b, 2000), fullLevel() / 4);
		const bool same = std::equal(a.begin() + 2000, a.end(), b.begin() + 2000);
		EXPECT_EQ(same, shape == 8);
	}
}

TEST_F(FmEnvelope, AmplitudeModulationDepthFollowsAms)
{
	struct Case
	{
		int ams;
		bool amBit;
		double swingDb;
	};
	const Case cases[] = {{1, true, 1.4}, {2, true, 5.9}, {3, true, 11.8}, {3, false, 0}, {0, true, 0}};
	for (const Case& c : cases) {
		SCOPED_TRACE("AMS " + std::to_string(c.ams) + (c.amBit ? " AM on" : " AM off"));
		chip.reset();
		chip.write(0x22, 0x08 | 6);
		Voice v = carrier();
		v.ams = c.ams;
		v.op[3].am = c.amBit;
		start(v);
		const std::vector<int32_t> e = envelope(renderLeft(chip, 20000), kWindow);
		int32_t lo = e[0];
		int32_t hi = e[0];
		for (int32_t x : e) {
			lo = std::min(lo, x);
			hi = std::max(hi, x);
		}
		EXPECT_NEAR(decibels(hi / static_cast<double>(lo)), c.swingDb, 0.1 + c.swingDb * 0.05);
	}
}
}
