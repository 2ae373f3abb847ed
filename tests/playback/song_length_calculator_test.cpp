/*
 * Checks the step counts and the playing time that SongLengthCalculator works out for a module.
 * Most tests hand a list of cases to checkCases, which builds a fresh module for each, lets the
 * case edit it and compares three results: steps before the loop, steps in the loop and seconds.
 * The seconds cover the intro and one pass of the loop, so 64 + 192 steps at 0.1 s give 25.6.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "playback/song_length_calculator.h"
#include "playback_song_builder.h"

using namespace playback_test;

namespace
{
// A null edit leaves the module as built. A loop of 0 means that the song ends, and all its steps
// then count as intro.
struct LengthCase
{
	const char* name;
	std::function<void(Module&)> edit;
	uint64_t intro;
	uint64_t loop;
	double seconds;
};

// Four orders of 64 steps at tempo 150, speed 6, 60 Hz: 6 ticks, 0.1 s per step.
void checkCases(const std::vector<LengthCase>& cases)
{
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		auto mod = makeModule(4, 64);
		if (c.edit) c.edit(*mod);
		SongLengthCalculator calc(*mod, 0);
		// 99 is a value no case expects, so an output that stays unset fails even where 0 is
		// right.
		uint64_t intro = 99, loop = 99;
		calc.totalStepCount(intro, loop);
		EXPECT_EQ(intro, c.intro);
		EXPECT_EQ(loop, c.loop);
		EXPECT_NEAR(calc.approximateLengthBySecond(), c.seconds, 1e-9);
	}
}
}

TEST(SongLengthCalculatorTest, PositionEffectsOnTheLastStepSteerTheCount)
{
	checkCases({
		{ "no effects", nullptr, 0, 256, 25.6 },
		{ "song end on order 2", [](Module& m) { setEffect(m, FM1, 2, 63, 0, "0C", 0); }, 192, 0, 19.2 },
		{ "jump to order 1 from order 3", [](Module& m) { setEffect(m, SSG2, 3, 63, 1, "0B", 1); }, 64, 192, 25.6 },
		{ "jump past the last order is ignored", [](Module& m) { setEffect(m, FM1, 1, 63, 0, "0B", 4); }, 0, 256, 25.6 },
		{ "break to step 32 shortens order 1", [](Module& m) { setEffect(m, FM1, 0, 63, 0, "0D", 0x20); }, 0, 224, 22.4 },
		{ "break on the last order enters order 0 part-way: order 0 is already counted",
		  [](Module& m) { setEffect(m, FM1, 3, 63, 0, "0D", 0x10); }, 0, 256, 25.6 },
		{ "break beyond the next pattern is ignored", [](Module& m) { setEffect(m, FM1, 0, 63, 0, "0D", 64); }, 0, 256, 25.6 },
		{ "jump on a row past another track's break is not seen",
		  [](Module& m) {
			  // The break on row 20 leaves order 0 after 21 steps, so row 40 is never reached;
			  // orders 1 to 3 add 3 * 64 = 192.
			  setEffect(m, FM1, 0, 40, 0, "0B", 3);
			  setEffect(m, ADPCM, 0, 20, 0, "0D", 0);
		  }, 0, 21 + 192, 21.3 },
		{ "effects on earlier rows of a longer pattern count nothing",
		  [](Module& m) { setNote(m, FM1, 1, 10, 40); setEffect(m, FM1, 1, 10, 0, "0G", 3); }, 0, 256, 25.6 },
	});
}

// Several position effects on one step apply in the order of their last occurrence over
// tracks and columns, a later one replacing the next position an earlier one chose.
TEST(SongLengthCalculatorTest, SeveralPositionEffectsOnOneStepResolveInStoredOrder)
{
	checkCases({
		{ "song end then a jump on a later track: the jump wins",
		  [](Module& m) { setEffect(m, FM1, 0, 63, 0, "0C", 0); setEffect(m, FM2, 0, 63, 0, "0B", 2); },
		  0, 192, 19.2 },
		{ "a jump then a song end on a later track: the song ends",
		  [](Module& m) { setEffect(m, FM1, 0, 63, 0, "0B", 2); setEffect(m, FM2, 0, 63, 0, "0C", 0); },
		  64, 0, 6.4 },
		{ "break then jump in one track: the jump goes to step 0 of its order",
		  [](Module& m) { setEffect(m, FM1, 0, 63, 0, "0D", 0x10); setEffect(m, FM1, 0, 63, 1, "0B", 2); },
		  0, 192, 19.2 },
		{ "jump then break in one track: the break goes to the next order",
		  [](Module& m) { setEffect(m, FM1, 0, 63, 0, "0B", 2); setEffect(m, FM1, 0, 63, 1, "0D", 0x10); },
		  0, 64 + 48 + 128, 24.0 },
		{ "a repeated kind counts at its last place: break, jump, break again",
		  [](Module& m) {
			  // The repeated break moves behind the jump and brings its own value: play enters
			  // order 1 at step 8, which leaves 64 - 8 = 56 steps there.
			  setEffect(m, FM1, 0, 63, 0, "0D", 0x10);
			  setEffect(m, FM1, 0, 63, 1, "0B", 2);
			  setEffect(m, FM2, 0, 63, 0, "0D", 0x08);
		  }, 0, 64 + 56 + 128, 24.8 },
	});
}

TEST(SongLengthCalculatorTest, SpeedTempoAndGrooveSetTheSecondsOfEachStep)
{
	// Fills groove 0 and switches the song from tempo to groove. A step then lasts as many ticks
	// as its groove entry: { 4, 2 } averages 3 ticks, and 256 * 3 / 60 = 12.8 s.
	auto grooveMode = [](Module& m, std::vector<int> groove) {
		m.setGroove(0, groove);
		m.getSong(0).toggleTempoOrGroove(false);
	};
	checkCases({
		{ "speed 3 from step 0", [](Module& m) { setEffect(m, FM1, 0, 0, 0, "0F", 3); }, 0, 256, 12.8 },
		{ "speed 6 again changes nothing", [](Module& m) { setEffect(m, FM1, 0, 0, 0, "0F", 6); }, 0, 256, 25.6 },
		{ "speed 0 counts as 1", [](Module& m) { setEffect(m, FM1, 0, 0, 0, "0F", 0); }, 0, 256, 256.0 / 60 },
		{ "tempo 75 from order 2", [](Module& m) { setEffect(m, SSG1, 2, 0, 3, "0F", 75); }, 0, 256, 12.8 + 25.6 },
		{ "later track wins in one step", [](Module& m) {
			  setEffect(m, FM1, 0, 0, 0, "0F", 8);
			  setEffect(m, FM3, 0, 0, 0, "0F", 3);
		  }, 0, 256, 12.8 },
		{ "groove {4, 2}", [=](Module& m) { grooveMode(m, { 4, 2 }); }, 0, 256, 12.8 },
		{ "groove effect switches to groove 1", [](Module& m) {
			  // Adding comes first because a new module has no groove 1, as the next case shows.
			  m.addGroove();
			  m.setGroove(1, { 2, 2, 2 });
			  setEffect(m, FM1, 2, 0, 0, "0O", 1);
		  }, 0, 256, 12.8 + 128 * 2 / 60.0 },
		{ "unknown groove effect is ignored", [](Module& m) { setEffect(m, FM1, 0, 0, 0, "0O", 1); }, 0, 256, 25.6 },
		{ "tempo effect equal to the tempo while a groove runs switches the groove off",
		  [=](Module& m) { grooveMode(m, { 2 }); setEffect(m, FM1, 2, 0, 0, "0F", 150); }, 0, 256, 128 * 2 / 60.0 + 12.8 },
		{ "speed effect while a groove runs switches the groove off",
		  [=](Module& m) { grooveMode(m, { 2 }); setEffect(m, FM1, 2, 0, 0, "0F", 6); }, 0, 256, 128 * 2 / 60.0 + 12.8 },
		{ "song in groove mode with an unknown groove plays groove 0",
		  [=](Module& m) { grooveMode(m, { 3 }); m.getSong(0).setGroove(7); }, 0, 256, 12.8 },
		{ "song speed 0 plays as 1", [](Module& m) { m.getSong(0).setSpeed(0); }, 0, 256, 256.0 / 60 },
		{ "song tempo 0 plays as 1", [](Module& m) { m.getSong(0).setTempo(0); }, 0, 256, 256 * 900.0 / 60 },
		{ "tick frequency 0 plays as 1 Hz: tempo and speed alone give the seconds",
		  [](Module& m) { m.setTickFrequency(0); }, 0, 256, 25.6 },
		{ "tick frequency 0 plays as 1 Hz: a groove tick lasts a second",
		  [=](Module& m) { grooveMode(m, { 4, 2 }); m.setTickFrequency(0); }, 0, 256, 768.0 },
	});
}

// A jump goes to step 0 of its order even when a break on the same step came first, in
// the step count and the seconds alike.
TEST(SongLengthCalculatorTest, StepsAndSecondsAgreeAcrossJumpsAndBreaks)
{
	// Order 0 plays 32 steps and its break enters order 1 at step 8, leaving 24. The jump there
	// skips order 2 and goes to order 3 for 32 steps, and order 4 jumps back after 16.
	auto mod = makeModule(5, 32);
	setEffect(*mod, FM1, 0, 31, 0, "0D", 0x08);
	setEffect(*mod, FM1, 1, 31, 0, "0D", 0x04);
	setEffect(*mod, FM1, 1, 31, 1, "0B", 3);
	setEffect(*mod, SSG1, 4, 15, 0, "0B", 1);
	SongLengthCalculator calc(*mod, 0);
	uint64_t intro = 0, loop = 0;
	calc.totalStepCount(intro, loop);
	EXPECT_EQ(intro, 32u);
	// The jump back finds order 1 already counted, so the loop starts there with the 24 steps of
	// its first visit: 24 + 32 + 16 = 72, or 10.4 s together with the intro.
	EXPECT_EQ(loop, 24u + 32u + 16u);
	EXPECT_NEAR(calc.approximateLengthBySecond(), (intro + loop) * 0.1, 1e-9);
}
