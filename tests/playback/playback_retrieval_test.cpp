/*
 * Starts play part way through a song and checks which earlier settings are brought back. Timing
 * is judged by the step lengths that follow the start, while channel settings are judged by the
 * register writes made inside the start call, before the first tick. Those writes are separated
 * from older ones by noting the size of the log beforehand, so that size has to be read
 * immediately before the call under test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "instrument/fm_envelope_parameter.h"
#include "playback_rig.h"

using namespace playback_test;

namespace
{
// Starts play from (order, step) and returns the register writes the start itself made.
std::vector<RegisterWrite> writesOfStart(Rig& rig, int order, int step)
{
	// An index is kept rather than an iterator, because appending to the vector during the start
	// can invalidate iterators.
	const size_t before = rig.logger->writes.size();
	rig.pm->startPlayFromPosition(order, step);
	return { rig.logger->writes.begin() + static_cast<long>(before), rig.logger->writes.end() };
}

// The last value the writes give the address; -1 when they do not write it.
int lastValue(const std::vector<RegisterWrite>& writes, uint32_t address)
{
	int v = -1;
	for (const auto& w : writes) {
		if (w.address == address) v = w.value;
	}
	return v;
}

std::vector<long> lengths(const std::vector<Boundary>& b)
{
	std::vector<long> out;
	for (size_t i = 1; i < b.size(); ++i) out.push_back(b[i].tick - b[i - 1].tick);
	return out;
}
}

// The latest speed, tempo or groove before the start position rules the first steps, which
// begin at once on the first tick.
TEST(PlaybackRetrievalTest, StartPartWayRestoresTheLatestSpeedTempoOrGroove)
{
	// The lengths are counted from the start position, not from step 0. The retrieve flag is
	// passed to the rig and defaults to on, so just the case that turns it off names it.
	struct Case
	{
		const char* name;
		std::function<void(Module&)> edit;
		int start;
		std::vector<long> lengths;
		bool retrieve = true;
	};
	const Case cases[] = {
		{ "a later groove wins over an older speed", [](Module& m) {
			  // The older speed 8 is passed over and groove 1 begins with its first entry, giving
			  // 3, 5, 3 from step 7.
			  setEffect(m, FM1, 0, 3, 0, "0F", 8);
			  setEffect(m, FM1, 0, 5, 0, "0O", 1);
		  }, 7, { 3, 5, 3 } },
		{ "a later speed wins over an older groove", [](Module& m) {
			  setEffect(m, FM1, 0, 3, 0, "0O", 1);
			  setEffect(m, FM1, 0, 5, 0, "0F", 8);
		  }, 7, { 8, 8 } },
		{ "the later track wins within a step", [](Module& m) {
			  setEffect(m, FM1, 0, 2, 0, "0F", 8);
			  setEffect(m, ADPCM, 0, 2, 0, "0F", 3);
		  }, 7, { 3, 3 } },
		{ "the start step's own speed is only recorded: it plays itself", [](Module& m) {
			  setEffect(m, FM1, 0, 2, 0, "0F", 8);
			  // Step 7 is the start itself. Its speed 3 replaces the 8 from step 2 at once, so no
			  // step of 8 ticks is seen.
			  setEffect(m, FM1, 0, 7, 0, "0F", 3);
		  }, 7, { 3, 3 } },
		{ "nothing is restored with retrieval off", [](Module& m) { setEffect(m, FM1, 0, 3, 0, "0F", 8); }, 7,
		  { 6, 6 }, false },
		{ "nothing after the start", [](Module& m) { setEffect(m, FM1, 0, 9, 0, "0F", 8); }, 2, { 6, 6 } },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		auto mod = makeModule(1, 16);
		// Groove 1 has to exist before a case refers to it. It is added for all cases, also those
		// that use just speeds.
		mod->addGroove();
		mod->setGroove(1, { 3, 5 });
		c.edit(*mod);
		Rig rig(mod, true, c.retrieve);
		rig.pm->startPlayFromPosition(0, c.start);
		// One tick more than the sum, so that the boundary closing the last step is seen too.
		long total = 1;
		for (long l : c.lengths) total += l;
		auto b = rig.run(total);
		ASSERT_FALSE(b.empty());
		EXPECT_EQ(b.front(), (Boundary{ 0, 0, c.start }));
		EXPECT_EQ(lengths(b), c.lengths);
	}
}

TEST(PlaybackRetrievalTest, AnOlderTempoCompletesALaterSpeed)
{
	// Speed 4 from step 5 and tempo 144 (0x90) from step 1: 2.5 * 60 * 4 / 144 = 4.17 ticks a step.
	auto mod = makeModule(2, 16);
	setEffect(*mod, FM1, 0, 1, 0, "0F", 0x90);
	setEffect(*mod, FM1, 0, 5, 0, "0F", 4);
	Rig rig(mod);
	rig.pm->startPlayFromPosition(0, 7);
	auto b = rig.run(60);
	// Thirteen boundaries enclose twelve steps, and 12 * 4.17 is about 50 ticks.
	ASSERT_GE(b.size(), 13u);
	// Twelve steps take 50 ticks, give or take the carried fraction.
	EXPECT_NEAR(static_cast<double>(b[12].tick - b[0].tick), 50.0, 1.0);
	// A step is a whole number of ticks, so the average of 4.17 comes from steps of 4 with an
	// occasional 5.
	for (long l : lengths(b)) EXPECT_TRUE(l == 4 || l == 5) << l;
}

TEST(PlaybackRetrievalTest, ChannelSettingsTakeTheLatestValidValue)
{
	struct Case
	{
		const char* name;
		std::function<void(Rig&, Module&)> edit;
		int start;
		uint32_t address;
		std::function<bool(int)> check;  // on the last value the start wrote, -1 for none
	};
	// Register 0xB0 holds the algorithm in bits 0-2 and the feedback in bits 3-5: 0x1A reads as
	// algorithm 2 and feedback 3.
	auto al = [](int v) { return v & 7; };
	auto fb = [](int v) { return (v >> 3) & 7; };
	// The two instruments differ in algorithm, so the register tells which one was restored. A
	// start at step 12 finds instrument 2 from step 10. A start at step 10 must restore neither,
	// not even instrument 1 from step 4, since that step sets its own.
	auto instruments = [](Rig& rig, Module& m) {
		rig.instMan->setEnvelopeFMParameter(rig.addFMInstrument(1), FMEnvelopeParameter::AL, 1);
		rig.instMan->setEnvelopeFMParameter(rig.addFMInstrument(2), FMEnvelopeParameter::AL, 2);
		setNote(m, FM1, 0, 4, 48, 1);
		setNote(m, FM1, 0, 10, 48, 2);
	};
	const Case cases[] = {
		{ "the later FM instrument", instruments, 12, 0xB0, [=](int v) { return v >= 0 && al(v) == 2; } },
		{ "the start step's instrument is its own to set", instruments, 10, 0xB0,
		  [=](int v) { return v < 0 || (al(v) != 1 && al(v) != 2); } },
		{ "an invalid pan leaves an older one to take", [](Rig&, Module& m) {
			  // The search goes past the invalid 7 and takes the 2 from step 1. The pan value
			  // lands in the top two bits of the register: 2 gives 0x80 and 1 gives 0x40.
			  setEffect(m, FM1, 0, 5, 0, "08", 7);
			  setEffect(m, FM1, 0, 1, 0, "08", 2);
		  }, 8, 0xB4, [](int v) { return v == 0x80; } },
		{ "the later pan", [](Rig&, Module& m) {
			  setEffect(m, FM1, 0, 5, 0, "08", 1);
			  setEffect(m, FM1, 0, 1, 0, "08", 2);
		  }, 8, 0xB4, [](int v) { return v == 0x40; } },
		{ "an invalid feedback hides an older one", [](Rig&, Module& m) {
			  // Unlike pan, an invalid feedback ends the search: the 3 from step 1 must not come
			  // back.
			  setEffect(m, FM1, 0, 5, 0, "FB", 9);
			  setEffect(m, FM1, 0, 1, 0, "FB", 3);
		  }, 8, 0xB0, [=](int v) { return v < 0 || fb(v) != 3; } },
		{ "a valid feedback alone is restored", [](Rig&, Module& m) { setEffect(m, FM1, 0, 1, 0, "FB", 3); }, 8, 0xB0,
		  [=](int v) { return v >= 0 && fb(v) == 3; } },
		{ "the later track's noise pitch", [](Rig&, Module& m) {
			  // Both effects sit on the same step, so the track order decides. The register counts
			  // the other way from the effect value: 5 is written as 31 - 5 = 26.
			  setEffect(m, SSG1, 0, 2, 0, "0W", 0x10);
			  setEffect(m, SSG3, 0, 2, 0, "0W", 0x05);
		  }, 4, 0x06, [](int v) { return v == 31 - 5; } },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		auto mod = makeModule(1, 16);
		Rig rig(mod);
		// The edit comes after the rig is built because some cases add instruments to the rig's
		// manager.
		c.edit(rig, *mod);
		const int v = lastValue(writesOfStart(rig, 0, c.start), c.address);
		EXPECT_TRUE(c.check(v)) << "last value " << v;
	}
}

// The walk goes back across orders through each order's played length.
TEST(PlaybackRetrievalTest, WalksBackAcrossEarlierOrders)
{
	auto mod = makeModule(3, 8);
	setEffect(*mod, FM1, 0, 7, 0, "0F", 2);
	// Order 1 ends at step 3 with a break, so its steps 4-7 never play and hold nothing of use.
	setEffect(*mod, FM2, 1, 3, 0, "0D", 0);
	// A walk through the full eight steps of order 1 would meet this speed 9 first. The expected
	// steps of 2 ticks show that it is skipped and that the speed from order 0 rules.
	setEffect(*mod, FM3, 1, 6, 0, "0F", 9);
	Rig rig(mod);
	rig.pm->startPlayFromPosition(2, 1);
	EXPECT_EQ(lengths(rig.run(5)), (std::vector<long>{ 2, 2 }));
}

// Only the first step of a single-step run restores channel states.
TEST(PlaybackRetrievalTest, OnlyTheFirstSingleStepOfARunRestores)
{
	// The two pans give different register values, 0x80 from step 1 and 0x40 from step 5, so the
	// value shows how far the search looked.
	auto mod = makeModule(1, 16);
	setEffect(*mod, FM1, 0, 1, 0, "08", 2);
	setEffect(*mod, FM1, 0, 5, 0, "08", 1);
	Rig rig(mod);

	size_t before = rig.logger->writes.size();
	rig.pm->playStep(0, 3);
	EXPECT_EQ(lastValue({ rig.logger->writes.begin() + static_cast<long>(before), rig.logger->writes.end() }, 0xB4),
			  0x80);
	rig.run(3);

	before = rig.logger->writes.size();
	rig.pm->playStep(0, 7);
	EXPECT_EQ(rig.logger->writes.size(), before) << "the second step of a run writes nothing before its tick";

	// Stopping ends the run, so the next single step counts as a first one and restores again. The
	// log size is read after the stop to keep the stop's own writes out of the check.
	rig.pm->stopPlaySong();
	before = rig.logger->writes.size();
	rig.pm->playStep(0, 7);
	EXPECT_EQ(lastValue({ rig.logger->writes.begin() + static_cast<long>(before), rig.logger->writes.end() }, 0xB4),
			  0x40);
}
