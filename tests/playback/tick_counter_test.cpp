/*
 * Tests TickCounter, which turns tempo, speed and tick rate, or a groove list, into the number of
 * ticks in each step. countUp advances one tick and returns 0 on the first tick of a step, the
 * ticks left on the others and -1 while stopped. The exact length is rate * speed * 2.5 / tempo,
 * for example 60 * 6 * 2.5 / 150 = 6, and a fraction is carried over to later steps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "playback/tick_counter.h"

namespace
{
// Plays the counter and collects the length of each of the first `steps` steps.
std::vector<int> stepLengths(TickCounter& tc, size_t steps)
{
	std::vector<int> lengths;
	int ticks = 0;
	// Ticks before the first boundary belong to a step already under way and are dropped. A step
	// is measured when the next 0 arrives, so the counter ends one tick inside the step after the
	// last one.
	bool started = false;
	// The counter must be playing: -1 never counts as a boundary and the loop would not end.
	while (lengths.size() < steps) {
		int r = tc.countUp();
		if (r == 0) {
			if (started) lengths.push_back(ticks);
			started = true;
			ticks = 0;
		}
		++ticks;
	}
	return lengths;
}

TickCounter playingCounter(unsigned rate, int tempo, int speed)
{
	TickCounter tc;
	tc.setInterruptRate(rate);
	tc.setTempo(tempo);
	tc.setSpeed(speed);
	tc.resetCount();
	tc.setPlayState(true);
	return tc;
}
}

TEST(TickCounterTest, StepLengthsFollowTempoSpeedAndRateWithCarriedFraction)
{
	struct Case { const char* name; unsigned rate; int tempo; int speed; std::vector<int> lengths; };
	// Tempo 160 gives 5.625 ticks, so steps of 6 and 5 mix and the eight of them add up to 8 *
	// 5.625 = 45. Tempo 255 at speed 1 gives less than one tick and is held at 1.
	const Case cases[] = {
		{ "60 Hz tempo 150 speed 6", 60, 150, 6, { 6, 6, 6, 6, 6, 6 } },
		{ "60 Hz tempo 125 speed 6", 60, 125, 6, { 7, 7, 7, 7, 7, 8, 7, 7, 7, 7, 8 } },
		{ "60 Hz tempo 160 speed 6", 60, 160, 6, { 6, 6, 5, 6, 6, 5, 6, 5 } },
		{ "50 Hz tempo 150 speed 6", 50, 150, 6, { 5, 5, 5, 5 } },
		{ "60 Hz tempo 120 speed 3", 60, 120, 3, { 3, 4, 4, 4, 3, 4, 4, 4 } },
		{ "60 Hz tempo 255 speed 1", 60, 255, 1, { 1, 1, 1, 1 } },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		TickCounter tc = playingCounter(c.rate, c.tempo, c.speed);
		EXPECT_EQ(stepLengths(tc, c.lengths.size()), c.lengths);
	}
}

TEST(TickCounterTest, CountsDownTheTicksOfEachStepAndIsSilentWhileStopped)
{
	TickCounter tc;
	EXPECT_EQ(tc.countUp(), -1);
	tc.resetCount();
	tc.setPlayState(true);
	std::vector<int> got;
	for (int i = 0; i < 8; ++i) got.push_back(tc.countUp());
	EXPECT_EQ(got, (std::vector<int>{ 0, 5, 4, 3, 2, 1, 0, 5 }));
	tc.setPlayState(false);
	EXPECT_EQ(tc.countUp(), -1);
}

TEST(TickCounterTest, TempoChangeOnFirstTickRestartsTheStepAtTheNewLength)
{
	TickCounter tc = playingCounter(60, 150, 6);
	ASSERT_EQ(tc.countUp(), 0);
	tc.setTempo(75);  // exactly 12 ticks per step
	// The tick already played counts as the first of the new 12, so 11 remain.
	EXPECT_EQ(tc.getCountsInCurrentStep(), 12);
	EXPECT_EQ(tc.countUp(), 11);
}

TEST(TickCounterTest, GrooveStepsAndStateChanges)
{
	{
		SCOPED_TRACE("groove 4,2 cycles");
		TickCounter tc = playingCounter(60, 150, 6);
		tc.setGroove({ 4, 2 });
		tc.setGrooveState(GrooveState::On);
		EXPECT_TRUE(tc.getGrooveEnabled());
		// On while playing makes the current step 4 ticks and the next one takes the first
		// entry again: 4, 4, 2, 4, 2 …
		std::vector<int> got;
		for (int i = 0; i < 4; ++i) got.push_back(tc.countUp());
		EXPECT_EQ(got, (std::vector<int>{ 3, 2, 1, 0 }));
		EXPECT_EQ(tc.getCountsInCurrentStep(), 4);
		// The 0 of the current step was already taken by the loop above, so the rest of that
		// 4-tick step is dropped and the list starts with 2.
		EXPECT_EQ(stepLengths(tc, 3), (std::vector<int>{ 2, 4, 2 }));
	}
	{
		SCOPED_TRACE("restart 3,5 while playing");
		TickCounter tc = playingCounter(60, 150, 6);
		tc.setGroove({ 3, 5 });
		ASSERT_EQ(tc.countUp(), 0);
		tc.setGrooveState(GrooveState::Restart);
		EXPECT_EQ(tc.countUp(), 2);
		EXPECT_EQ(tc.countUp(), 1);
		EXPECT_EQ(tc.countUp(), 0);
		// Restart uses up the first entry for the current step, so the next one takes 5; On would
		// give 3 again.
		EXPECT_EQ(tc.getCountsInCurrentStep(), 5);
	}
	{
		SCOPED_TRACE("new list while running starts from its first entry");
		TickCounter tc = playingCounter(60, 150, 6);
		tc.setGroove({ 3, 5 });
		tc.setGrooveState(GrooveState::On);
		tc.setGroove({ 2, 7 });
		while (tc.countUp() != 0) {}
		EXPECT_EQ(tc.getCountsInCurrentStep(), 2);
	}
	{
		SCOPED_TRACE("off returns to tempo and speed");
		TickCounter tc = playingCounter(60, 150, 6);
		tc.setGroove({ 3 });
		tc.setGrooveState(GrooveState::On);
		tc.setGrooveState(GrooveState::Off);
		EXPECT_FALSE(tc.getGrooveEnabled());
		EXPECT_EQ(tc.getCountsInCurrentStep(), 6);
	}
}

TEST(TickCounterTest, InvalidValuesFromFilesNeverThrowOrStall)
{
	struct Case { const char* name; int tempo; int speed; std::vector<int> groove; bool grooveOn; int expectedLength; };
	const Case cases[] = {
		{ "tempo 0 counts as 1", 0, 1, {}, false, 150 },
		{ "speed 0 counts as 1", 150, 0, {}, false, 1 },
		{ "groove entry 0 is one tick", 150, 6, { 0 }, true, 1 },
		{ "empty groove plays the speed", 150, 4, {}, true, 4 },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		TickCounter tc = playingCounter(60, c.tempo, c.speed);
		if (c.grooveOn) {
			tc.setGroove(c.groove);
			EXPECT_NO_THROW(tc.setGrooveState(GrooveState::Restart));
		}
		// A counter that stalls would keep stepLengths from returning. Tempo 0 taken as 1 at speed
		// 1 makes 60 * 2.5 = 150 ticks.
		EXPECT_NO_THROW(EXPECT_EQ(stepLengths(tc, 2).back(), c.expectedLength));
	}
}

// The setters take any value (the facade's and the effects' are in range, but nothing else
// guards the counter): a step never counts past the longest step, never below one tick, and
// values inside the editors' ranges keep their exact lengths.
TEST(TickCounterTest, ExtremeTempoSpeedAndRateCountWithinOneTickAndTheLongestStep)
{
	struct Case { const char* name; unsigned rate; int tempo; int speed; int firstStep; };
	const int longest = TickCounter::MAX_STEP_TICKS;
	// Tempo 1 with speed 100000000 would need 15000000000 ticks, more than a 32-bit int holds, so
	// the step is cut to the longest. At 511 Hz the exact length is about 1237.6, inside the
	// bounds, and the first step takes 1237.
	const Case cases[] = {
		{ "tempo 1, speed 100000000", 60, 1, 100000000, longest },
		{ "tempo 0x7FFFFFFF", 60, 0x7FFFFFFF, 6, 1 },
		{ "speed 0x7FFFFFFF", 60, 150, 0x7FFFFFFF, longest },
		{ "the largest rate", 0xFFFFFFFFu, 32, 31, longest },
		{ "rate 0", 0, 150, 6, 1 },
		{ "the editors' slowest: 511 Hz, tempo 32, speed 31", 511, 32, 31, 1237 },
		{ "the editors' fastest: 1 Hz, tempo 255, speed 1", 1, 255, 1, 1 },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		TickCounter tc = playingCounter(c.rate, c.tempo, c.speed);
		EXPECT_EQ(tc.countUp(), 0);
		EXPECT_EQ(tc.getCountsInCurrentStep(), c.firstStep);
		// A change mid-step recomputes the step from the same bounds.
		tc.setSpeed(c.speed);
		EXPECT_EQ(tc.getCountsInCurrentStep(), c.firstStep);
		tc.setGrooveState(GrooveState::Off);
		EXPECT_EQ(tc.getCountsInCurrentStep(), c.firstStep);
	}
}
