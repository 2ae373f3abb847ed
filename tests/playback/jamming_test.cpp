/*
 * Checks how held keys are given channels while jamming, and how a key turns into a note. keyOn
 * returns the key that starts, followed by the key it pushes out if there was no free channel. The
 * caller has to act on both entries. keyOff and reset hand channels back for later keys.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "playback/jam_utils.h"
#include "playback/jamming.h"

namespace
{
JamKey key(int k) { return static_cast<JamKey>(k); }

std::vector<int> channels(const std::vector<JamKeyInfo>& infos)
{
	std::vector<int> chs;
	for (const auto& i : infos) chs.push_back(i.channel);
	return chs;
}
}

TEST(JamManagerTest, PolyphonicKeysSpreadOverChannelsAndTheOldestGivesWay)
{
	JamManager jam;
	for (int k = 0; k < 6; ++k) {
		auto r = jam.keyOn(key(k), 0, SoundSource::FM, 48 + k);
		ASSERT_EQ(r.size(), 1u);
		EXPECT_EQ(r[0].channel, k);
	}
	// FM has six channels and keys 0-5 hold them. Key 6 takes channel 0 from key 0, the oldest,
	// which is returned second.
	auto r = jam.keyOn(key(6), 0, SoundSource::FM, 54);
	ASSERT_EQ(r.size(), 2u);
	EXPECT_EQ(r[0].channel, 0);
	EXPECT_EQ(r[1].key, key(0));

	// The channel released last is used first.
	EXPECT_EQ(jam.keyOff(key(3), 0).channel, 3);
	EXPECT_EQ(channels(jam.keyOn(key(20), 0, SoundSource::FM, 60)), (std::vector<int>{ 3 }));

	// Other sources have their own channels.
	EXPECT_EQ(channels(jam.keyOn(key(1), 0, SoundSource::SSG, 49)), (std::vector<int>{ 0 }));
	EXPECT_EQ(channels(jam.keyOn(key(2), 0, SoundSource::ADPCM, 50)), (std::vector<int>{ 0 }));
	// ADPCM has a single channel, so the second key reports it twice: once for the start and once
	// for the key it ends.
	EXPECT_EQ(channels(jam.keyOn(key(4), 0, SoundSource::ADPCM, 52)), (std::vector<int>{ 0, 0 }));
}

TEST(JamManagerTest, RepeatedKeyTakesOverItsOwnChannel)
{
	JamManager jam;
	jam.keyOn(key(0), 0, SoundSource::FM, 48);
	jam.keyOn(key(1), 0, SoundSource::FM, 49);
	// Channels 2-5 are free, but a key already held goes back to channel 1 and ends its earlier
	// note.
	auto r = jam.keyOn(key(1), 0, SoundSource::FM, 49);
	ASSERT_EQ(r.size(), 2u);
	EXPECT_EQ(r[0].channel, 1);
	EXPECT_EQ(r[1].channel, 1);
}

TEST(JamManagerTest, MonophonicKeysUseTheTrackChannel)
{
	JamManager jam;
	jam.setPolyphonic(false);
	jam.reset();
	auto first = jam.keyOn(key(0), 4, SoundSource::FM, 48);
	EXPECT_EQ(channels(first), (std::vector<int>{ 4 }));
	// In monophonic mode the channel passed in is used, so a second key there ends the first.
	auto second = jam.keyOn(key(2), 4, SoundSource::FM, 50);
	ASSERT_EQ(second.size(), 2u);
	EXPECT_EQ(second[0].channel, 4);
	EXPECT_EQ(second[1].key, key(0));
}

TEST(JamManagerTest, MidiNotesAndReleases)
{
	JamManager jam;
	auto a = jam.keyOn(JamKey::Midi, 0, SoundSource::FM, 60);
	auto b = jam.keyOn(JamKey::Midi, 0, SoundSource::FM, 60);
	EXPECT_NE(a[0].channel, b[0].channel);
	// MIDI notes share one key value and are told apart by pitch. Of two equal pitches the one
	// played first is released, and a pitch that is not held gives channel -1.
	EXPECT_EQ(jam.keyOff(JamKey::Midi, 60).channel, a[0].channel);
	EXPECT_EQ(jam.keyOff(JamKey::Midi, 61).channel, -1);

	// A keyboard key's release finds it whatever track's source it was played on.
	jam.keyOn(key(5), 0, SoundSource::SSG, 53);
	// Pitch 0 does not match the 53 played, because a keyboard key is found by the key alone.
	JamKeyInfo off = jam.keyOff(key(5), 0);
	EXPECT_EQ(off.channel, 0);
	EXPECT_EQ(off.source, SoundSource::SSG);

	EXPECT_THROW(jam.keyOn(key(0), 0, SoundSource::RHYTHM, 48), std::out_of_range);
}

TEST(JamManagerTest, ResetReturnsHeldKeysAndRefillsChannels)
{
	JamManager jam;
	jam.keyOn(key(0), 0, SoundSource::FM, 48);
	jam.keyOn(key(1), 0, SoundSource::SSG, 49);
	auto held = jam.reset();
	ASSERT_EQ(held.size(), 2u);
	EXPECT_EQ(held[0].key, key(0));
	EXPECT_TRUE(jam.reset().empty());
	// The channels come out in order 0-5 again, although channel 0 was held before the reset.
	for (int k = 0; k < 6; ++k) EXPECT_EQ(jam.keyOn(key(k), 0, SoundSource::FM, 0)[0].channel, k);
}

TEST(JamUtilsTest, KeysBecomeNotes)
{
	struct Case { int octave; int key; int expOctave; int expName; int expPitch; };
	// Key 14 is 12 + 2, so it gives name 2 one octave up. The upper row starts an octave up at key
	// 15, so key 17 gives the same note. Key 27 in octave 7 would land in octave 9 and is held at
	// the top pitch.
	const Case cases[] = {
		{ 4, 0, 4, 0, 0 },
		{ 4, 14, 5, 2, 0 },   // top of the lower row
		{ 4, 17, 5, 2, 0 },   // same note on the upper row
		{ 4, 29, 6, 2, 0 },
		{ 7, 27, 7, 11, 31 }, // above the top octave: the highest pitch
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(testing::Message() << "octave " << c.octave << " key " << c.key);
		Note n = jam_utils::makeNote(c.octave, key(c.key));
		EXPECT_EQ(n.getOctave(), c.expOctave);
		EXPECT_EQ(n.getName(), c.expName);
		EXPECT_EQ(n.getPitch(), c.expPitch);
	}
	// A MIDI note comes from its pitch, 60 / 12 = 5, and the octave argument of 4 plays no part.
	Note midi = jam_utils::makeNote(JamKeyInfo{ JamKey::Midi, 0, SoundSource::FM, 60 }, 4);
	EXPECT_EQ(midi.getOctave(), 5);
	EXPECT_EQ(midi.getName(), 0);
	try {
		jam_utils::makeNote(4, JamKey::Midi);
		FAIL() << "expected invalid_argument";
	}
	catch (const std::invalid_argument& e) {
		EXPECT_STREQ(e.what(), "invalid jam key");
	}
}
