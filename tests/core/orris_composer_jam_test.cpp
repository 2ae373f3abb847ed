/*
 * Checks live key playing mostly by ear: a test picks a track, instrument or volume on the facade,
 * presses or releases keys, renders ticks with playTicks and measures level or pitch in a time
 * window of the left channel. Calls made between renders are heard in the next render, so the
 * order of key calls and playTicks is part of each scenario. Where a fixed threshold is used, an
 * RMS above 100 counts as sound and one below 5 as silence. The drum-kit test looks at sample
 * addresses instead of audio.
 */
#include <gtest/gtest.h>

#include <cmath>
#include "chip/emu/ymb_codec.h"
#include "core/facade_rig.h"
#include "instrument/instrument.h"

using namespace facade_rig;

namespace
{
// Scans the current song's tracks and returns the index of the first one with this source, or -1
// when there is none. Callers hand the result straight to the facade, so they rely on the song
// having such a track.
int firstTrackOf(const OrrisComposer& oc, SoundSource src)
{
	const SongStyle style = oc.getSongStyle(oc.getCurrentSongNumber());
	for (size_t i = 0; i < style.trackAttribs.size(); ++i) {
		if (style.trackAttribs[i].source == src) return static_cast<int>(i);
	}
	return -1;
}

std::vector<uint8_t> sineSample(size_t n, double period)
{
	std::vector<int16_t> pcm(n);
	for (size_t i = 0; i < n; ++i) pcm[i] = static_cast<int16_t>(12000.0 * std::sin(2.0 * M_PI * double(i) / period));
	// The codec packs two samples into a byte, so n should be even: 8000 samples give 4000 bytes,
	// the size the drum-kit test expects.
	std::vector<uint8_t> adpcm(n / 2);
	codec::ymb_encode(pcm.data(), n, adpcm.data());
	return adpcm;
}

// Measuring moves the facade on by the given ticks. The first 0.05 s is skipped so that the attack
// or tail of the last key event does not count; 20 ticks measure 0.05 s to 0.33 s.
double levelOf(OrrisComposer& oc, int ticks = 20)
{
	return rms(window(playTicks(oc, ticks).left, 0.05, ticks / 60.0));
}

class FacadeJamTest : public ::testing::Test
{
protected:
	// Declared before the facade because members are initialised in declaration order and the
	// facade's initialiser reads it. Tests keep this pointer to change a setting and hand it over
	// again with changeConfiguration.
	std::shared_ptr<Configuration> config = makeConfiguration();
	std::unique_ptr<OrrisComposer> oc = std::make_unique<OrrisComposer>(config);
};
}

TEST_F(FacadeJamTest, SingleStepPlayKeepsTheCursorAndEndsAtALiveKey)
{
	const int fm = firstTrackOf(*oc, SoundSource::FM);
	oc->setStepNote(0, fm, 0, 3, Note(4, 9, 0));
	oc->setCurrentTrack(fm);
	oc->setCurrentStepNumber(3);
	oc->playStep();
	const Render r = playTicks(*oc, 20);
	EXPECT_GT(rms(window(r.left, 0.05, 0.3)), 100.0) << "the step's note is heard";
	EXPECT_EQ(oc->getCurrentStepNumber(), 3) << "single steps never move the cursor";
	EXPECT_EQ(oc->getCurrentOrderNumber(), 0);

	oc->jamKeyOn(JamKey::LowC, true);
	// -1 means that no step is playing. The low C key then sounds at octave 4, the default, which
	// is why C4 is the expected pitch and not the A4 stored in the step.
	EXPECT_EQ(oc->getPlayingStepNumber(), -1) << "a live key ends single-step play";
	const Render live = playTicks(*oc, 20);
	EXPECT_NEAR(toneFrequency(window(live.left, 0.05, 0.3)), noteFrequency(4, 0), noteFrequency(4, 0) * 0.01);
}

TEST_F(FacadeJamTest, KillSoundSilencesEverythingButKeepsTheSongPlaying)
{
	const int fm = firstTrackOf(*oc, SoundSource::FM);
	for (int s = 0; s < 64; s += 16) oc->setStepNote(0, fm, 0, s, Note(4, 9, 0));
	oc->startPlayFromStart();
	playTicks(*oc, 10);
	// The cursor goes to an SSG track while the FM track sounds, so the kill has to reach beyond
	// the current track.
	oc->setCurrentTrack(firstTrackOf(*oc, SoundSource::SSG));
	oc->killSound();
	EXPECT_TRUE(oc->isPlaySong());
	// Step 0's note is gone; the song goes on and plays step 16 at 1.6 s.
	const Render r = playTicks(*oc, 96);
	// At 6 ticks a step, step 16 starts at tick 96. Ten ticks were played before the kill, so it
	// falls 86 ticks, about 1.43 s, into this render: silence is measured up to 1.3 s and the note
	// from 1.45 s.
	EXPECT_LT(rms(window(r.left, 0.1, 1.3)), 5.0);
	EXPECT_GT(rms(window(r.left, 1.45, 1.6)), 100.0);
	EXPECT_GE(oc->getPlayingStepNumber(), 16);
}

TEST_F(FacadeJamTest, ExpandedSongPlaysALiveFM3NoteOnAllFourOperatorChannels)
{
	oc->addSong(SongType::FM3chExpanded, "expanded");
	oc->setCurrentSongNumber(1);
	const SongStyle style = oc->getSongStyle(1);
	// Channels count from 0, so 2 is the third FM channel. The loop does not stop at a match, so
	// the last matching track is taken.
	int fm3 = -1;
	for (size_t i = 0; i < style.trackAttribs.size(); ++i) {
		if (style.trackAttribs[i].source == SoundSource::FM && style.trackAttribs[i].channelInSource == 2) {
			fm3 = static_cast<int>(i);
		}
	}
	ASSERT_GE(fm3, 0);
	oc->setCurrentTrack(fm3);
	oc->toggleJamMode();  // off: the key plays on its track's channel
	ASSERT_FALSE(oc->isJamMode());
	oc->jamKeyOn(JamKey::LowA, true);
	const Render on = playTicks(*oc, 20);
	const auto tone = window(on.left, 0.05, 0.3);
	EXPECT_GT(rms(tone), 100.0);
	EXPECT_NEAR(toneFrequency(tone), 440.0, 4.4);
	oc->jamKeyOff(JamKey::LowA);
	// One second of ticks lets the release fade before the level is measured.
	playTicks(*oc, 60);
	EXPECT_LT(levelOf(*oc), 5.0) << "all four operator channels were keyed off";
}

TEST_F(FacadeJamTest, ForcedKeysPlayAnInstrumentFromOutsideTheModule)
{
	// An instrument the caller holds itself, as the bank preview does.
	oc->addInstrument(1, InstrumentType::SSG, "preview");
	// Holding the pointer keeps the instrument alive once the module has dropped it.
	std::shared_ptr<AbstractInstrument> preview(oc->getInstrument(1));
	oc->removeInstrument(1);
	ASSERT_FALSE(oc->getInstrument(1));

	// The cursor stands on an FM track, so the SSG source passed with the forced key must decide
	// where it sounds.
	oc->setCurrentTrack(firstTrackOf(*oc, SoundSource::FM));
	oc->setCurrentOctave(5);
	oc->jamKeyOnForced(JamKey::LowA, SoundSource::SSG, true, preview);
	const Render r = playTicks(*oc, 20);
	EXPECT_GT(rms(window(r.left, 0.05, 0.3)), 100.0);
	oc->jamKeyOffForced(JamKey::LowA, SoundSource::SSG);
	EXPECT_LT(levelOf(*oc, 30), 5.0);
}

TEST_F(FacadeJamTest, DrumKitSamplesSharedByKeysAreStoredOnceForThePreview)
{
	oc->addInstrument(3, InstrumentType::Drumkit, "kit");
	ASSERT_TRUE(oc->storeSampleADPCMRawSample(4, sineSample(8000, 32.0)));
	for (int key : { 0, 1, 2 }) {
		oc->setInstrumentDrumkitSampleEnabled(3, key, true);
		oc->setInstrumentDrumkitSample(3, key, 4);
	}
	std::shared_ptr<AbstractInstrument> kit(oc->getInstrument(3));
	// Maps a sample number to its start and stop address. Three keys on sample 4 must therefore
	// give a single entry.
	std::unordered_map<int, std::array<size_t, 2>> addrs;
	oc->assignADPCMBeforeForcedJamKeyOn(kit, addrs);
	ASSERT_EQ(addrs.size(), 1u);
	EXPECT_EQ(oc->getADPCMStoredSize(), 4000u) << "one copy of the 4000-byte sample";
	EXPECT_EQ(addrs[4][0], 0u);
	// Addresses count units of 32 bytes and the stop is inclusive: 4000 / 32 = 125 units, numbered
	// 0 to 124.
	EXPECT_EQ(addrs[4][1], 4000u / 32 - 1);
}

TEST_F(FacadeJamTest, JamModeDecidesWhetherKeysSpreadOverChannels)
{
	oc->addInstrument(1, InstrumentType::SSG, "ssg");
	oc->setCurrentTrack(firstTrackOf(*oc, SoundSource::SSG));
	oc->setCurrentInstrument(1);
	struct Case
	{
		const char* name;
		bool jamMode;
		bool olderKeysSound;
	} cases[] = { { "jam mode: one channel each", true, true }, { "edit mode: the track's one channel", false, false } };
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		if (oc->isJamMode() != c.jamMode) oc->toggleJamMode();
		oc->jamkeyOffAll();
		playTicks(*oc, 30);
		oc->jamKeyOn(JamKey::LowC, true);
		oc->jamKeyOn(JamKey::LowE, true);
		oc->jamKeyOn(JamKey::LowG, true);
		playTicks(*oc, 5);
		// Only the newest key is released. With a channel for each key, C and E go on sounding; on
		// the track's single channel G had already replaced them, so its release leaves silence.
		oc->jamKeyOff(JamKey::LowG);
		const double level = levelOf(*oc, 30);
		if (c.olderKeysSound) EXPECT_GT(level, 100.0);
		else EXPECT_LT(level, 5.0);
		oc->jamkeyOffAll();
		EXPECT_LT(levelOf(*oc, 30), 5.0);
	}
}

TEST_F(FacadeJamTest, LiveFMVolumeFollowsTheReversedViewWhenItIsOn)
{
	oc->setCurrentTrack(firstTrackOf(*oc, SoundSource::FM));
	// Kills the sound first so that the release of the previous case's note does not add to this
	// one.
	auto levelAt = [&](int volume) {
		oc->killSound();
		oc->setCurrentVolume(volume);
		oc->jamKeyOn(JamKey::LowA, true);
		const double l = levelOf(*oc);
		oc->jamKeyOff(JamKey::LowA);
		return l;
	};
	// The stored view has 0 loudest; values past 127 are clamped to the nearest end of the view.
	struct Case
	{
		bool reversed;
		int volume;
		bool loud;
	} cases[] = {
		{ true, 127, true }, { true, 0, false }, { true, 200, true },
		{ false, 0, true }, { false, 127, false }, { false, 200, false },
	};
	config->setReverseFMVolumeOrder(false);
	oc->changeConfiguration(config);
	const double reference = levelAt(0);
	ASSERT_GT(reference, 100.0);
	for (const auto& c : cases) {
		SCOPED_TRACE(std::string(c.reversed ? "reversed " : "stored view ") + std::to_string(c.volume));
		config->setReverseFMVolumeOrder(c.reversed);
		oc->changeConfiguration(config);
		const double level = levelAt(c.volume);
		if (c.loud) EXPECT_NEAR(level, reference, reference * 0.05);
		else EXPECT_LT(level, reference / 30.0);
	}
}

TEST_F(FacadeJamTest, InstrumentCopiesTakenBeforeALoadStillPlayAfterIt)
{
	oc->addInstrument(1, InstrumentType::SSG, "ssg");
	io::BinaryContainer file;
	oc->saveModule(file);
	std::shared_ptr<AbstractInstrument> copy(oc->getInstrument(1));

	oc->loadModule(file);
	io::BinaryContainer broken;
	broken.appendUint8(0);
	// The copy has to outlive both a load that succeeds and one that fails on a single byte.
	EXPECT_ANY_THROW(oc->loadModule(broken));

	// The copy reads its properties through the instruments manager it came from.
	oc->setCurrentTrack(firstTrackOf(*oc, SoundSource::SSG));
	oc->jamKeyOnForced(JamKey::LowA, SoundSource::SSG, true, copy);
	EXPECT_GT(levelOf(*oc), 100.0);
}
