#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "chip/signal_measure.h"
#include "instrument/fm_envelope_parameter.h"
#include "playback/song_length_calculator.h"
#include "playback_rig.h"

using namespace playback_test;

// A song with a break, jumps and speed and tempo changes: the estimate of its steps and its
// seconds agrees with the steps and ticks playback takes until it re-enters an order.
TEST(PlaybackSongTest, EstimatedLengthMatchesTheTicksPlaybackTakesUntilItLoops)
{
	auto mod = makeModule(5, 16);
	setEffect(*mod, FM1, 0, 15, 0, "0D", 4);    // order 1 starts at step 4
	setEffect(*mod, FM2, 1, 5, 0, "0F", 5);     // speed 5
	setEffect(*mod, SSG1, 1, 9, 1, "0B", 3);    // order 1 ends at step 9; order 2 never plays
	setEffect(*mod, RIM, 3, 0, 2, "0F", 0x78);  // tempo 120
	setEffect(*mod, FM6, 3, 8, 0, "0F", 3);     // speed 3
	setEffect(*mod, ADPCM, 4, 7, 3, "0B", 1);   // back to order 1, the loop point

	SongLengthCalculator calc(*mod, 0);
	uint64_t intro = 0, loop = 0;
	calc.totalStepCount(intro, loop);
	const double estimatedTicks = calc.approximateLengthBySecond() * mod->getTickFrequency();

	Rig rig(mod);
	rig.pm->startPlayFromStart();
	std::map<int, size_t> firstEntry;  // order -> boundary index where it was entered
	std::vector<Boundary> boundaries;
	long loopTick = -1;
	size_t loopIndex = 0;
	for (long i = 0; i < 2000 && loopTick < 0; ++i) {
		const long t = rig.tick;
		if (rig.countUp() != 0) continue;
		Boundary b{ t, rig.pm->getPlayingOrderNumber(), rig.pm->getPlayingStepNumber() };
		const bool entersOrder = boundaries.empty() || boundaries.back().order != b.order;
		if (entersOrder && firstEntry.count(b.order)) {
			loopTick = t;
			loopIndex = boundaries.size();
		}
		else if (entersOrder) {
			firstEntry[b.order] = boundaries.size();
		}
		boundaries.push_back(b);
	}
	ASSERT_GE(loopTick, 0) << "playback never re-entered an order";
	EXPECT_EQ(boundaries[loopIndex].order, 1);
	EXPECT_EQ(firstEntry.count(2), 0u);
	EXPECT_EQ(intro, firstEntry[1]);
	EXPECT_EQ(intro + loop, loopIndex);
	// The tick counter carries fractions of a tick from step to step; the estimate does not.
	EXPECT_NEAR(estimatedTicks, static_cast<double>(loopTick), 1.0);
}

namespace
{
// One operator, all others silent: a plain sine at the note's pitch.
void makeSineInstrument(Rig& rig, int n)
{
	const int env = rig.addFMInstrument(n);
	using P = FMEnvelopeParameter;
	auto set = [&](P p, int v) { rig.instMan->setEnvelopeFMParameter(env, p, v); };
	set(P::AL, 7);
	set(P::FB, 0);
	set(P::AR1, 31);
	set(P::DR1, 0);
	set(P::SR1, 0);
	set(P::SL1, 0);
	set(P::RR1, 15);
	set(P::TL1, 0);
	set(P::ML1, 1);
	set(P::DT1, 0);
	for (P tl : { P::TL2, P::TL3, P::TL4 }) set(tl, 127);
}

double rms(const std::vector<int>& v, size_t from, size_t count)
{
	double sum = 0.0;
	for (size_t i = from; i < from + count; ++i) sum += double(v[i]) * double(v[i]);
	return std::sqrt(sum / double(count));
}
}

// Played through the chip: the note sounds at its pitch while the song plays, and play
// stops with the song-end effect, leaving silence.
TEST(PlaybackSongTest, ASongSoundsAtItsNotesPitchAndFallsSilentAtItsEnd)
{
	constexpr int RATE = 44100;
	constexpr size_t FRAMES_PER_TICK = RATE / 60;
	auto mod = makeModule(1, 16);
	setNote(*mod, FM1, 0, 0, 57, 0, 0);
	setNote(*mod, FM1, 0, 8, 69, 0, 0);
	setEffect(*mod, FM1, 0, 11, 0, "0C", 0);
	Rig rig(mod, false);
	makeSineInstrument(rig, 0);
	rig.pm->startPlayFromStart();

	std::vector<int> left;
	std::vector<int16_t> buf(FRAMES_PER_TICK * 2);
	for (int t = 0; t < 120; ++t) {
		rig.countUp();
		ASSERT_TRUE(rig.ctrl->getStreamSamples(buf.data(), FRAMES_PER_TICK));
		for (size_t i = 0; i < FRAMES_PER_TICK; ++i) left.push_back(buf[2 * i]);
	}
	EXPECT_FALSE(rig.pm->isPlaySong());

	// Steps 0-7 (ticks 0-47) play A-4, steps 8-11 (ticks 48-71) A-5, then the song ends.
	const auto first = signal_measure::analyse(signal_measure::slice(left, 10 * FRAMES_PER_TICK, 16384), RATE);
	EXPECT_NEAR(first.frequency, 440.0, 440.0 * 0.01);
	const auto second = signal_measure::analyse(signal_measure::slice(left, 50 * FRAMES_PER_TICK, 8192), RATE);
	EXPECT_NEAR(second.frequency, 880.0, 880.0 * 0.01);

	const double playing = rms(left, 10 * FRAMES_PER_TICK, 16384);
	const double after = rms(left, 90 * FRAMES_PER_TICK, 20 * FRAMES_PER_TICK);
	EXPECT_GT(playing, 500.0);
	EXPECT_LT(after, playing * 0.01);
}
