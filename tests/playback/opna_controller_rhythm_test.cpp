/*
 * Checks the register writes that the rhythm calls of a controller cause. Key-on and key-off
 * requests gather as drum bits until something flushes them, while volume and pan changes are
 * written at once. The tests empty the recorder with take() before the calls they judge, so
 * earlier writes do not count.
 */
#include <gtest/gtest.h>

#include "playback/opna_controller_test_support.h"

using namespace opna_test;

namespace
{
class RhythmTrace : public ::testing::Test
{
protected:
	Traced t;
	// Both references point into t, so t has to stay declared above them.
	OPNAController& c = *t.ctrl;
	RecordingLogger& log = *t.log;
};
}

TEST_F(RhythmTrace, ResetWritesEveryDrumAndTheTotalLevel)
{
	c.reset();
	EXPECT_EQ(log.valuesOf(0x11), std::vector<uint8_t>({63}));
	for (uint32_t a = 0x18; a <= 0x1D; ++a) EXPECT_EQ(log.valuesOf(a), std::vector<uint8_t>({0xDF})) << std::hex << a;
}

TEST_F(RhythmTrace, RequestsOfAStepAreFlushedAsOneKeyOnAndOneDump)
{
	// Bit n stands for drum n: drums 0 and 3 give 0x09, and a dump of drums 4 and 5 gives 0x80 |
	// 0x30 = 0xB0.
	const struct
	{
		const char* name;
		std::vector<int> on, off;
		std::vector<Write> expected;
	} cases[] = {
		{"two drums on", {0, 3}, {}, {{0x10, 0x09}}},
		{"on and off", {1}, {1}, {{0x10, 0x02}, {0x10, 0x82}}},
		{"dump only", {}, {5, 4}, {{0x10, 0xB0}}},
		{"nothing", {}, {}, {}},
	};
	for (const auto& k : cases) {
		SCOPED_TRACE(k.name);
		log.take();
		for (int d : k.on) c.setKeyOnFlagRhythm(d);
		for (int d : k.off) c.setKeyOffFlagRhythm(d);
		EXPECT_TRUE(log.writes.empty());
		c.updateRegisterStates();
		EXPECT_EQ(toString(log.take()), toString(k.expected));
	}
}

TEST_F(RhythmTrace, MutedDrumTakesKeyOffsButNoKeyOns)
{
	c.setKeyOnFlagRhythm(0);
	c.setKeyOnFlagRhythm(1);
	log.take();
	// Muting first flushes the waiting key-ons of drums 0 and 1 as 0x03, then dumps drum 2 as 0x80
	// | 0x04.
	c.setMuteState(SoundSource::RHYTHM, 2, true);
	EXPECT_EQ(toString(log.take()), toString({{0x10, 0x03}, {0x10, 0x84}}));
	c.setKeyOnFlagRhythm(2);
	c.retriggerKeyOnFlagRhythm(2, 3);
	c.setKeyOffFlagRhythm(2);
	c.updateKeyOnOffStatusRhythm(true);
	EXPECT_EQ(toString(log.take()), toString({{0x10, 0x84}}));
	EXPECT_TRUE(c.isMuteRhythm(2));
}

TEST_F(RhythmTrace, VolumesOneshotsPanAndTotalLevel)
{
	log.take();
	c.setVolumeRhythm(3, 32);
	EXPECT_TRUE(log.writes.empty());
	c.setVolumeRhythm(3, 30);
	// Pan 1 keeps 0x40 of the pan bits 0xC0, hence 0x40 | 30 = 0x5E and, with the one-shot volume,
	// 0x40 | 5 = 0x45.
	c.setPanRhythm(3, 1);
	c.setOneshotVolumeRhythm(3, 5);
	c.retriggerKeyOnFlagRhythm(3, 0);
	EXPECT_EQ(toString(log.take()), toString({{0x1B, 0xDE}, {0x1B, 0x5E}, {0x1B, 0x45}}));
	c.setKeyOnFlagRhythm(3);
	EXPECT_EQ(toString(log.take()), toString({{0x1B, 0x5E}})) << "a key-on ends the one-shot volume";
	c.retriggerKeyOnFlagRhythm(3, 5);
	EXPECT_EQ(toString(log.take()), toString({{0x1B, 0x5F}})) << "30 + 5 is capped at 31";
	c.setMasterVolumeRhythm(40);
	EXPECT_EQ(toString(log.take()), toString({{0x11, 40}}));
}
