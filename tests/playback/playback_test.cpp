/*
 * Runs a PlaybackManager tick by tick on modules built in code and compares the result with ticks
 * worked out by hand. A test places notes and effects, hands the module to a Rig, starts play
 * through rig.pm and advances time with rig.run(n) or rig.countUp(). It then checks the boundaries
 * that run returns (tick, order, step) or the register writes the rig keeps with their ticks. The
 * tick number goes on through stops and restarts, so a test that plays twice must count the ticks
 * in between.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "playback_rig.h"

using namespace playback_test;

// Four orders of four steps at speed 3, tempo 150, 60 Hz: every step lasts three ticks.
TEST(PlaybackManagerTest, PlayModesReachTheirPositionsAtKnownTicks)
{
	// A captureless lambda fits the plain function pointer in start. The expected list must hold
	// at least one boundary, because its last tick sets how long the case runs.
	struct Case
	{
		const char* name;
		void (*start)(PlaybackManager&);
		std::vector<Boundary> expected;
	};
	const Case cases[] = {
		{ "from the start", [](PlaybackManager& p) { p.startPlayFromStart(); },
		  { { 0, 0, 0 }, { 3, 0, 1 }, { 6, 0, 2 }, { 9, 0, 3 }, { 12, 1, 0 }, { 15, 1, 1 } } },
		{ "song from order 2 wraps to order 0 after the last order", [](PlaybackManager& p) { p.startPlaySong(2); },
		  { { 0, 2, 0 }, { 3, 2, 1 }, { 6, 2, 2 }, { 9, 2, 3 }, { 12, 3, 0 }, { 15, 3, 1 }, { 18, 3, 2 },
			{ 21, 3, 3 }, { 24, 0, 0 } } },
		{ "from a position", [](PlaybackManager& p) { p.startPlayFromPosition(1, 2); },
		  { { 0, 1, 2 }, { 3, 1, 3 }, { 6, 2, 0 } } },
		{ "pattern loop repeats its order", [](PlaybackManager& p) { p.startPlayPattern(1); },
		  { { 0, 1, 0 }, { 3, 1, 1 }, { 6, 1, 2 }, { 9, 1, 3 }, { 12, 1, 0 }, { 15, 1, 1 } } },
		{ "single step plays one step and stays", [](PlaybackManager& p) { p.playStep(3, 2); },
		  { { 0, 3, 2 }, { 3, 3, 2 }, { 6, 3, 2 } } },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		auto mod = makeModule(4, 4);
		mod->getSong(0).setSpeed(3);
		Rig rig(mod);
		c.start(*rig.pm);
		// Running one tick past the last expected tick takes in that boundary and nothing later: a
		// last tick of 24 runs ticks 0 to 24. Whole lists are compared, so an extra boundary on
		// the way fails too.
		EXPECT_EQ(rig.run(c.expected.back().tick + 1), c.expected);
	}
}

TEST(PlaybackManagerTest, SongEndStopsAtTheNextBoundaryAndPlayRestarts)
{
	auto mod = makeModule(4, 4);
	mod->getSong(0).setSpeed(3);
	setEffect(*mod, SSG2, 1, 1, 2, "0C", 0);
	Rig rig(mod);
	EXPECT_FALSE(rig.pm->isPlaySong());
	// This call uses up tick 0 while stopped, so play begins at tick 1 and the sixth boundary
	// falls at 1 + 5 * 3 = 16.
	EXPECT_EQ(rig.countUp(), -1);

	rig.pm->startPlayFromStart();
	EXPECT_TRUE(rig.pm->isPlaySong());
	auto b = rig.run(18);
	ASSERT_EQ(b.size(), 6u);
	EXPECT_EQ(b.back(), (Boundary{ 16, 1, 1 }));
	// The song-end step plays out its ticks; the next boundary stops play.
	EXPECT_EQ(rig.pm->getPlayingOrderNumber(), 1);
	// Tick 19 still returns 0 as a step boundary, but play stops in it and the position goes to
	// -1.
	EXPECT_EQ(rig.countUp(), 0);
	EXPECT_FALSE(rig.pm->isPlaySong());
	EXPECT_EQ(rig.pm->getPlayingOrderNumber(), -1);
	EXPECT_EQ(rig.pm->getPlayingStepNumber(), -1);
	EXPECT_EQ(rig.countUp(), -1);

	// Ticks 19 and 20 went to the two countUp calls above, so the restart lands on tick 21.
	rig.pm->startPlaySong(3);
	EXPECT_EQ(rig.run(4), (std::vector<Boundary>{ { 21, 3, 0 }, { 24, 3, 1 } }));
	rig.pm->stopPlaySong();
	EXPECT_FALSE(rig.pm->isPlaySong());
	EXPECT_EQ(rig.pm->getPlayingOrderNumber(), -1);
	EXPECT_EQ(rig.countUp(), -1);
	rig.pm->startPlayFromStart();
	EXPECT_EQ(rig.run(1), (std::vector<Boundary>{ { 26, 0, 0 } }));
}

// A song of 2 orders x 8 steps at speed 6 keyed on FM 1 every other step and FM 2 once,
// played for three seconds: key-ons land exactly on the step boundaries.
TEST(PlaybackManagerTest, NotesKeyOnAtTheirStepBoundariesForSeconds)
{
	auto mod = makeModule(2, 8);
	Rig rig(mod);
	rig.addFMInstrument(0);
	for (int o = 0; o < 2; ++o) {
		for (int s = 0; s < 8; s += 2) setNote(*mod, FM1, o, s, 48, 0, 0);
	}
	setNote(*mod, FM2, 1, 3, 60, 0);
	rig.pm->startPlayFromStart();
	auto b = rig.run(180);

	ASSERT_EQ(b.size(), 30u);
	for (size_t i = 0; i < b.size(); ++i) {
		EXPECT_EQ(b[i].tick, static_cast<long>(i) * 6);
		EXPECT_EQ(b[i].order, static_cast<int>(i / 8) % 2);
		EXPECT_EQ(b[i].step, static_cast<int>(i % 8));
	}
	std::vector<long> fm1;
	for (long t = 0; t < 180; t += 12) fm1.push_back(t);
	EXPECT_EQ(rig.fmKeyOnTicks(0), fm1);
	// Order 1, step 3 is the twelfth step played: (8 + 3) * 6 = 66. A full pass takes 16 * 6 = 96
	// ticks, so it returns at 162; the third time would be 258, after the run.
	EXPECT_EQ(rig.fmKeyOnTicks(1), (std::vector<long>{ 66, 162 }));
}

TEST(PlaybackManagerTest, NoteDelayPostponesTheKeyOnWithinTheStep)
{
	constexpr int NO_DELAY = -1;
	struct Case { const char* name; int delay; std::vector<long> keyOns; };
	const Case cases[] = {
		{ "no delay", NO_DELAY, { 0, 6 } },
		{ "delay 0 plays at once", 0, { 0, 6 } },
		{ "delay 2", 2, { 2, 6 } },
		{ "delay 5, the last tick", 5, { 5, 6 } },
		{ "delay as long as the step is dropped", 6, { 0, 6 } },
		{ "a negative delay from a damaged file is dropped", -5, { 0, 6 } },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		auto mod = makeModule(1, 4);
		Rig rig(mod);
		rig.addFMInstrument(0);
		setNote(*mod, FM1, 0, 0, 48, 0);
		if (c.delay != NO_DELAY) setEffect(*mod, FM1, 0, 0, 0, "0G", c.delay);
		setNote(*mod, FM1, 0, 1, 50, 0);
		rig.pm->startPlayFromStart();
		rig.run(12);
		EXPECT_EQ(rig.fmKeyOnTicks(0), c.keyOns);
	}
}

TEST(PlaybackManagerTest, RetriggerKeysOnAgainEveryCycleWithinTheStep)
{
	// The low digit of value is the cycle length: 0x25 repeats every 5 ticks and 0x20 has a cycle
	// of 0.
	struct Case { const char* name; int value; std::vector<long> keyOns; };
	const Case cases[] = {
		{ "cycle 3 in a 12-tick step", 0x03, { 0, 3, 6, 9, 12 } },
		{ "cycle 5", 0x25, { 0, 5, 10, 12 } },
		{ "cycle 0 does nothing", 0x20, { 0, 12 } },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		auto mod = makeModule(1, 4);
		mod->getSong(0).setSpeed(12);
		Rig rig(mod);
		rig.addFMInstrument(0);
		setNote(*mod, FM1, 0, 0, 48, 0);
		setEffect(*mod, FM1, 0, 0, 1, "0K", c.value);
		setNote(*mod, FM1, 0, 1, 48, 0);
		rig.pm->startPlayFromStart();
		rig.run(13);
		EXPECT_EQ(rig.fmKeyOnTicks(0), c.keyOns);
	}
}

// A release counts ticks from its step and runs on into steps without a note; a note cancels it.
TEST(PlaybackManagerTest, NoteReleaseKeysOffAfterItsCount)
{
	struct Case { const char* name; int release; bool noteOnNextStep; std::vector<long> keyOffs; };
	const Case cases[] = {
		{ "0S 03 within the step", 3, false, { 3 } },
		{ "0S 08 runs on into an empty step", 8, false, { 8 } },
		{ "0S 08 is cancelled by the next note", 8, true, {} },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		auto mod = makeModule(1, 4);
		Rig rig(mod);
		rig.addFMInstrument(0);
		setNote(*mod, FM1, 0, 0, 48, 0);
		setEffect(*mod, FM1, 0, 0, 0, "0S", c.release);
		if (c.noteOnNextStep) setNote(*mod, FM1, 0, 1, 50, 0);
		rig.pm->startPlayFromStart();
		rig.run(12);
		std::vector<long> keyOffs;
		// On register 0x28 the low three bits pick the channel and the high four the operators, so
		// 0x00 is FM 1 with all operators off. A release count that is a multiple of 6 would land
		// on a filtered tick, so the cases use 3 and 8.
		for (const auto& w : rig.writesTo(0x28)) {
			// Key-offs that are not part of a key-on on a step boundary.
			if (w.value == 0x00 && w.tick % 6 != 0) keyOffs.push_back(w.tick);
		}
		EXPECT_EQ(keyOffs, c.keyOffs);
	}
}

TEST(PlaybackManagerTest, TicksWhileStoppedRunTheChannelsAndPlayNothing)
{
	auto mod = makeModule(1, 4);
	Rig rig(mod);
	rig.addFMInstrument(0);
	setNote(*mod, FM1, 0, 0, 48, 0);
	for (int i = 0; i < 20; ++i) EXPECT_EQ(rig.countUp(), -1);
	EXPECT_TRUE(rig.fmKeyOnTicks(0).empty());
	EXPECT_EQ(rig.pm->getPlayingOrderNumber(), -1);
}

TEST(PlaybackManagerTest, PlayStepRunResetsOnceAndPlaysEachStep)
{
	auto mod = makeModule(1, 4);
	Rig rig(mod);
	rig.addFMInstrument(0);
	setNote(*mod, FM1, 0, 0, 48, 0);
	setNote(*mod, FM1, 0, 2, 50, 0);
	rig.pm->playStep(0, 0);
	EXPECT_TRUE(rig.pm->isPlayingStep());
	EXPECT_FALSE(rig.pm->isPlaySong());
	// Ten ticks run past the step's end at tick 6. The step stays without keying its note again,
	// which is why the expected key-ons hold 0 and not 6.
	rig.run(10);
	const size_t writesAfterFirst = rig.logger->writes.size();
	rig.pm->playStep(0, 2);
	// No controller reset on the second step of a run: nothing written until its tick.
	EXPECT_EQ(rig.logger->writes.size(), writesAfterFirst);
	// The run goes on at tick 10, where step 2 starts at once instead of waiting for the boundary
	// at 12.
	rig.run(3);
	EXPECT_EQ(rig.fmKeyOnTicks(0), (std::vector<long>{ 0, 10 }));
}

TEST(PlaybackManagerTest, CheckPlayPositionMovesAPlayingStepInsideANewSize)
{
	auto mod = makeModule(2, 64);
	Rig rig(mod);
	rig.pm->startPlayFromPosition(0, 40);
	rig.run(1);
	// The size shrinks first, which leaves step 40 outside the pattern; checkPlayPosition then
	// pulls it back to the last step, 32 - 1 = 31.
	mod->getSong(0).setDefaultPatternSize(32);
	rig.pm->checkPlayPosition(32);
	EXPECT_EQ(rig.pm->getPlayingStepNumber(), 31);
	// The move does not restart the step's ticks: the boundary still comes at tick 6 and goes on
	// to the next order.
	EXPECT_EQ(rig.run(6), (std::vector<Boundary>{ { 6, 1, 0 } }));
}

// Orders removed under a playing song move the position back inside it before the tick.
TEST(PlaybackManagerTest, APositionOutsideTheSongMovesBackToTheStart)
{
	auto mod = makeModule(3, 4);
	Rig rig(mod);
	rig.pm->startPlaySong(2);
	rig.run(7);
	mod->getSong(0).deleteOrder(2);
	mod->getSong(0).deleteOrder(1);
	auto b = rig.run(12);
	ASSERT_FALSE(b.empty());
	// Step 1 was playing and would also exist in order 0, yet play resumes from step 0.
	EXPECT_EQ(b.front().order, 0);
	EXPECT_EQ(b.front().step, 0);
}

// The order after the playing one removed while it plays: play goes on from order 0.
TEST(PlaybackManagerTest, RemovingTheNextOrderWhilePlayingKeepsPlaying)
{
	auto mod = makeModule(3, 2);
	mod->getSong(0).setSpeed(2);
	Rig rig(mod);
	rig.addFMInstrument(0);
	setNote(*mod, FM1, 1, 0, 48, 0);
	rig.pm->startPlaySong(1);
	// Ticks 0 to 2 reach the last step of order 1, so the order about to be deleted is the one due
	// next.
	rig.run(3);
	EXPECT_EQ(rig.pm->getPlayingStepNumber(), 1);
	mod->getSong(0).deleteOrder(2);
	EXPECT_EQ(rig.run(6), (std::vector<Boundary>{ { 4, 0, 0 }, { 6, 0, 1 }, { 8, 1, 0 } }));
	EXPECT_TRUE(rig.pm->isPlaySong());
	EXPECT_EQ(rig.fmKeyOnTicks(0), (std::vector<long>{ 0, 8 }));
}

// In the FM3ch-expanded layout the four operator tracks of FM 3 each key their operator on.
TEST(PlaybackManagerTest, ExpandedSongKeysTheOperatorsOfFM3FromTheirOwnTracks)
{
	auto mod = makeModule(1, 4, SongType::FM3chExpanded);
	Rig rig(mod);
	rig.addFMInstrument(0);
	// Tracks 2-5 are FM 3 operators 1-4.
	setNote(*mod, 2, 0, 0, 48, 0);
	setNote(*mod, 5, 0, 1, 50, 0);
	rig.pm->startPlayFromStart();
	rig.run(12);
	std::vector<long> fm3;
	for (const auto& w : rig.writesTo(0x28)) {
		if ((w.value & 0x07) == 2 && (w.value & 0xF0)) fm3.push_back(w.tick);
	}
	ASSERT_FALSE(fm3.empty());
	EXPECT_EQ(fm3.front(), 0);
	EXPECT_NE(std::find(fm3.begin(), fm3.end(), 6), fm3.end());
}

// One tick before a new FM note, an instrument that resets its envelope is keyed off instead
// of ticked, unless the note slides in with a tone portamento.
TEST(PlaybackManagerTest, EnvelopeResetTakesTheTickBeforeANewFMNote)
{
	struct Case
	{
		const char* name;
		bool resetEnabled;
		const char* id;
		int value;
		std::vector<long> resetTicks;
	};
	const Case cases[] = {
		{ "reset on the last tick of the step before", true, nullptr, 0, { 5 } },
		{ "a tone portamento of 00 still resets", true, "03", 0x00, { 5 } },
		{ "a sliding tone portamento does not", true, "03", 0x05, {} },
		{ "an instrument without envelope reset does not", false, nullptr, 0, {} },
		{ "a delayed note resets one tick before it sounds", true, "0G", 2, { 7 } },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		auto mod = makeModule(1, 4);
		Rig rig(mod);
		rig.addFMInstrument(0);
		rig.instMan->setInstrumentFMEnvelopeResetEnabled(0, FMOperatorType::All, c.resetEnabled);
		setNote(*mod, FM1, 0, 0, 48, 0);
		setNote(*mod, FM1, 0, 1, 50, 0);
		if (c.id) setEffect(*mod, FM1, 0, 1, 0, c.id, c.value);
		rig.pm->startPlayFromStart();
		rig.run(12);
		std::vector<long> resets;
		for (const auto& w : rig.writesTo(0x28)) {
			// Ticks 0 and 6 are the step boundaries with notes and tick 11 ends the run; what
			// remains is the key-off before the second note. With delay 2 that note sounds at 6 +
			// 2 = 8, so its reset is at 7.
			if (w.value == 0x00 && w.tick != 0 && w.tick != 6 && w.tick < 11) resets.push_back(w.tick);
		}
		EXPECT_EQ(resets, c.resetTicks);
	}
}
