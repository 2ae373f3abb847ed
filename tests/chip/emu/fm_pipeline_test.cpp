// The samples on which the FM part's operators take effect, as the chip computes them one after
// another: when a carrier reaches each DAC word, when a modulator's output reaches the operators it
// modulates, when a new F-number moves the phase and when the LFO steps after a start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chip/emu/ym2608.h"
#include "fm_test_support.h"

using namespace fm_test;

namespace
{
// First index at which the two renders differ, or -1.
int firstDifference(const std::vector<int32_t>& a, const std::vector<int32_t>& b)
{
	for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
		if (a[i] != b[i]) return static_cast<int>(i);
	}
	return -1;
}

TEST(FmPipeline, CarriersReachTheDacWordsOnTheirOwnSamples)
{
	// How many samples the right word carries a lone carrier ahead of the left word.
	struct Case
	{
		int channel;
		int op;
		int rightLead;
	};
	const Case cases[] = {
		{0, 0, 0}, {0, 1, 1}, {0, 2, 1}, {0, 3, 0},  // channels 1-5: operators 2 and 3 early on the right
		{4, 1, 1}, {4, 3, 0},
		{5, 0, 1}, {5, 1, 0}, {5, 2, 1}, {5, 3, 0},  // channel 6: operator 1 late on the left, 2 not early
	};
	for (const Case& c : cases) {
		SCOPED_TRACE("channel " + std::to_string(c.channel + 1) + ", operator " + std::to_string(c.op + 1));
		emu::Ym2608 chip(kClock, 262144);
		writeVoice(chip, c.channel, singleCarrier(c.op));
		setFrequency(chip, c.channel, 4, 1040);
		keyOn(chip, c.channel);
		const Stereo s = render(chip, 600);
		ASSERT_GT(peak(s.left), 4000);
		int lead = -1;
		for (int shift = 0; shift <= 3 && lead < 0; ++shift) {
			bool same = true;
			for (size_t i = 0; i + shift < s.left.size() && same; ++i) same = s.right[i] == s.left[i + shift];
			if (same) lead = shift;
		}
		EXPECT_EQ(lead, c.rightLead);
	}
}

TEST(FmPipeline, ModulationReachesEachOperatorOnItsOwnSample)
{
	// The modulator's level is raised from silence before sample 0; the left word (every carrier a
	// sample late) shows it first on the given sample: one for the word plus the delay along the
	// quickest way to a carrier (operator 1 to 2 and to 4: one sample, to 3: two; operator 2 to 3
	// and to 4: one; operator 3 to 4: none).
	struct Case
	{
		int algorithm;
		int modulator;
		int firstSample;
		int silent = 0;  // carriers kept silent (bit 0 = operator 1), to follow one way alone
	};
	const Case cases[] = {
		{0, 0, 3}, {0, 1, 2}, {0, 2, 1},
		{1, 0, 3}, {1, 1, 2}, {1, 2, 1},
		{2, 0, 2}, {2, 1, 2}, {2, 2, 1},
		{3, 0, 3}, {3, 1, 2}, {3, 2, 1},
		{4, 0, 2}, {4, 2, 1},
		{5, 0, 2}, {5, 0, 2, 0xC}, {5, 0, 3, 0xA}, {5, 0, 2, 0x6},
		{6, 0, 2},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE("algorithm " + std::to_string(c.algorithm) + ", operator " + std::to_string(c.modulator + 1) +
			", silent carriers " + std::to_string(c.silent));
		Voice v;
		v.algorithm = c.algorithm;
		for (int i = 0; i < 4; ++i) {
			v.op[i].tl = (c.silent & (1 << i)) ? 127 : 0;
			v.op[i].ml = i + 1;
		}
		v.op[c.modulator].tl = 127;
		emu::Ym2608 plain(kClock, 262144);
		emu::Ym2608 raised(kClock, 262144);
		for (emu::Ym2608* chip : {&plain, &raised}) {
			writeVoice(*chip, 0, v);
			setFrequency(*chip, 0, 4, 1040);
			keyOn(*chip, 0);
			render(*chip, 1001);
		}
		raised.write(operatorAddress(0, c.modulator, 0x40), 0);
		EXPECT_EQ(firstDifference(render(plain, 16).left, render(raised, 16).left), c.firstSample);
	}
}

TEST(FmPipeline, NewFnumberMovesThePhaseOfItsOwnSample)
{
	// Block 7, F-number 0x400 and ML 4 step a quarter cycle a sample, so the phase runs 0, 1/4,
	// 1/2, 3/4 and the output shows it; 0x200 steps an eighth. The 400th sample after the key-on
	// is read at 3/4. Switched to 0x200 then, operator 1 of channel 1 takes the new F-number a
	// sample after the write (the next sample still steps a quarter, to a whole cycle), and on
	// that sample the new step is added before the phase is read (1/8): the note then runs in step
	// with one keyed at 0x200 together with it (were the old step added first, a sample behind).
	Voice v = singleCarrier(0);
	v.op[0].ml = 4;
	emu::Ym2608 switched(kClock, 262144);
	emu::Ym2608 fresh(kClock, 262144);
	startNote(switched, 0, v, 7, 0x400);
	startNote(fresh, 0, v, 7, 0x200);
	render(switched, 400);
	setFrequency(switched, 0, 7, 0x200);
	const std::vector<int32_t> a = render(switched, 64).left;
	const std::vector<int32_t> b = render(fresh, 64).left;
	ASSERT_GT(peak(b), 4000);
	// The left word is a sample late: a[0] holds the sample read at 3/4, a[1] the one at 4/4.
	EXPECT_EQ(a[0], -4084);
	EXPECT_EQ(a[1], 12);
	EXPECT_EQ(a[2], 2896);  // read at 1 + 1/8
	for (size_t i = 1; i < a.size(); ++i) {
		SCOPED_TRACE(i);
		EXPECT_EQ(a[i], b[i]);
	}
}

TEST(FmPipeline, NewFnumberReachesOperatorOneOfChannelsFiveAndSixFirst)
{
	// The first sample of the left word that shows a new F-number: the sample on which the new
	// step first moves the phase (the write's own for operator 1 of channels 5 and 6, the next one
	// for every other operator) plus the word's lag (one sample, two for operator 1 of channel 6).
	struct Case
	{
		int channel;
		int op;
		int first;
	};
	const Case cases[] = {
		{0, 0, 2}, {0, 3, 2}, {3, 1, 2}, {4, 0, 1}, {4, 2, 2}, {5, 0, 2}, {5, 3, 2},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE("channel " + std::to_string(c.channel + 1) + ", operator " + std::to_string(c.op + 1));
		emu::Ym2608 switched(kClock, 262144);
		emu::Ym2608 kept(kClock, 262144);
		for (emu::Ym2608* chip : {&switched, &kept}) {
			startNote(*chip, c.channel, singleCarrier(c.op), 4, 1040);
			render(*chip, 300);
		}
		setFrequency(switched, c.channel, 4, 1200);
		EXPECT_EQ(firstDifference(render(switched, 16).left, render(kept, 16).left), c.first);
	}
}

// A carrier (operator slot + 1) with AM at full depth on channel 1, its note keyed and n samples
// rendered.
void startAmNote(emu::Ym2608& chip, size_t n, int slot = 0)
{
	Voice v = singleCarrier(slot);
	v.op[slot].am = true;
	v.ams = 3;
	startNote(chip, 0, v, 4, 1040);
	render(chip, n);
}

TEST(FmPipeline, LfoPrescalerRunsWhileTheLfoIsStopped)
{
	// The prescaler counts from reset whether the LFO is on or not (at the stopped LFO's rate 0 it
	// restarts every 108 samples; after n samples it stands at (n + 1) % 108), and the LFO steps
	// when the count has every bit of the rate's constant (rate 5: 44 = 0b0101100), so the first
	// step after a start at rate 5 comes at the first count at or after the next with those bits,
	// not 44 samples after the start. The first AM step shows as the first difference from the same
	// note with the LFO left stopped (a sample later on the left).
	struct Case
	{
		size_t startAt;
		int first;
	};
	const Case cases[] = {
		{1000, 15},  // count 29: the step at count 44
		{1010, 5},   // count 39: at 44
		{1080, 43},  // count 1: at 44
		{1045, 34},  // count 74, past 44: it runs on to 108
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.startAt);
		emu::Ym2608 started(kClock, 262144);
		emu::Ym2608 stopped(kClock, 262144);
		startAmNote(started, c.startAt);
		startAmNote(stopped, c.startAt);
		started.write(0x22, 0x08 | 5);
		EXPECT_EQ(firstDifference(render(started, 200).left, render(stopped, 200).left), c.first);
	}
}

TEST(FmPipeline, AmStepReachesOperatorsTwoToFourASampleAfterOperatorOne)
{
	// The LFO started at rate 5 when its prescaler stands at 39 steps at 44: operator 1 takes the
	// new AM on that sample (the left word shows it 5 samples after the start), operators 2-4 on
	// the next, as they take each envelope clock a sample after operator 1.
	for (int slot = 0; slot < 4; ++slot) {
		SCOPED_TRACE("operator " + std::to_string(slot + 1));
		emu::Ym2608 started(kClock, 262144);
		emu::Ym2608 stopped(kClock, 262144);
		startAmNote(started, 1010, slot);
		startAmNote(stopped, 1010, slot);
		started.write(0x22, 0x08 | 5);
		EXPECT_EQ(firstDifference(render(started, 200).left, render(stopped, 200).left), slot == 0 ? 5 : 6);
	}
}

TEST(FmPipeline, OldLfoRateStillStepsOnTheFirstSampleOfANewOne)
{
	// At rate 6 (constant 8) the LFO steps whenever the count reaches 8. Rate 0 (108) written when
	// the count stands at 7: on the next sample the count has the old constant's bits and the LFO
	// steps once more; written a sample earlier, at 6, it does not (7 has neither constant's bits).
	// Started at count 61, the LFO steps at once (62 has bit 3) and the count restarts, so 8 samples
	// later it stands at 7 (near a peak of the note, where one AM step changes the output).
	emu::Ym2608 late(kClock, 262144);
	emu::Ym2608 early(kClock, 262144);
	startAmNote(late, 1032);
	startAmNote(early, 1032);
	late.write(0x22, 0x08 | 6);
	early.write(0x22, 0x08 | 6);
	render(early, 7);
	early.write(0x22, 0x08 | 0);
	const std::vector<int32_t> e = render(early, 41).left;
	render(late, 8);
	late.write(0x22, 0x08 | 0);
	const std::vector<int32_t> l = render(late, 40).left;
	const std::vector<int32_t> sameTime(e.begin() + 1, e.end());
	EXPECT_EQ(firstDifference(l, sameTime), 1);
}
}
