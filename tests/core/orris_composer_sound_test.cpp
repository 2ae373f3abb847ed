/*
 * Plays notes through the facade and checks the rendered audio: pitch, mute, key release, sample
 * memory and mixer level. Tests set up instruments and samples, start the song or press a live
 * key, render with playTicks and then measure RMS level or tone frequency in a window that leaves
 * out the start of the sound. ADPCM sounds need two steps in order: samples are stored in the
 * module, then assignSampleADPCMRawSamples lays them out in chip memory. That call's result and
 * the stored size are checked along with the sound.
 */
#include <gtest/gtest.h>

#include <cmath>
#include "chip/emu/ymb_codec.h"
#include "core/facade_rig.h"

using namespace facade_rig;

namespace
{
// Returns the index of the first track with this source in the current song, or -1 when there is
// none. Called on a fresh facade it describes the default song's layout, which the tests go on
// using after makeNewModule.
int firstTrackOf(const OrrisComposer& oc, SoundSource src)
{
	const SongStyle style = oc.getSongStyle(oc.getCurrentSongNumber());
	for (size_t i = 0; i < style.trackAttribs.size(); ++i) {
		if (style.trackAttribs[i].source == src) return static_cast<int>(i);
	}
	return -1;
}

// An ADPCM-B sample of a sine wave of the given number of samples and period (in samples).
std::vector<uint8_t> sineSample(size_t n, double period)
{
	std::vector<int16_t> pcm(n);
	// The amplitude of 12000 stays well inside the 16-bit range, so the cast cannot overflow.
	for (size_t i = 0; i < n; ++i) pcm[i] = static_cast<int16_t>(12000.0 * std::sin(2.0 * M_PI * double(i) / period));
	std::vector<uint8_t> adpcm(n / 2);
	codec::ymb_encode(pcm.data(), n, adpcm.data());
	return adpcm;
}

class FacadeSoundTest : public ::testing::Test
{
protected:
	std::shared_ptr<Configuration> config = makeConfiguration();
	std::unique_ptr<OrrisComposer> oc = std::make_unique<OrrisComposer>(config);
};
}

TEST_F(FacadeSoundTest, LoadedModulePlaysAtThePitchOfItsNotesWhileThePositionAdvances)
{
	const int fm = firstTrackOf(*oc, SoundSource::FM);
	const int ssg = firstTrackOf(*oc, SoundSource::SSG);
	oc->addInstrument(1, InstrumentType::SSG, "square");
	struct Case
	{
		const char* name;
		int track;
		int instrument;
		int octave, note;
	} cases[] = {
		{ "FM A4", fm, 0, 4, 9 },
		{ "FM E5", fm, 0, 5, 4 },
		{ "SSG A4", ssg, 1, 4, 9 },
		{ "SSG C5", ssg, 1, 5, 0 },
	};
	// Holds the pitch measured for the first SSG case, A4, and serves as the base for the later
	// one. The A4 case must therefore come before C5 in the table.
	double ssgA4 = 0.0;
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		oc->makeNewModule();
		// A new module drops the instruments of the last case, so the SSG instrument has to be
		// added again before it can be selected.
		oc->addInstrument(1, InstrumentType::SSG, "square");
		// Selected before the note is entered, because note entry writes the current instrument
		// into the step.
		oc->setCurrentInstrument(c.instrument);
		oc->setStepNote(0, c.track, 0, 0, Note(c.octave, c.note, 0));
		io::BinaryContainer file;
		oc->saveModule(file);

		// A second facade plays the file, so what is heard comes from the saved data and not from
		// state left in the editing facade.
		OrrisComposer player(config);
		player.loadModule(file);
		player.startPlayFromStart();
		// Three seconds of ticks and frames, as the audio thread asks for them.
		const Render r = playTicks(player, 180);
		ASSERT_FALSE(r.renderFailed);
		const auto tone = window(r.left, 0.5, 1.5);
		EXPECT_GT(rms(tone), 100.0) << "the note is heard";
		const double f = toneFrequency(tone);
		if (c.instrument == 0) {
			EXPECT_NEAR(f, noteFrequency(c.octave, c.note), noteFrequency(c.octave, c.note) * 0.01);
		}
		else {
			// The SSG's absolute octave is the chip's business; the notes keep their interval.
			if (ssgA4 == 0.0) ssgA4 = f;
			// Only the ratio between notes is checked: C5 is three semitones above A4, so about
			// 1.19 times the measured A4 is expected.
			const double expected = ssgA4 * noteFrequency(c.octave, c.note) / noteFrequency(4, 9);
			EXPECT_NEAR(f, expected, expected * 0.01);
		}

		// Speed 6 at 60 Hz: ten steps a second, never going back within one order.
		EXPECT_EQ(r.playingOrders.back(), 0);
		// 180 ticks at 6 ticks a step make 30 steps. The range around it leaves room for where in
		// a tick the position is read.
		EXPECT_GE(r.playingSteps.back(), 28);
		EXPECT_LE(r.playingSteps.back(), 31);
		// Steps may repeat from one entry to the next, since a step lasts several ticks, but must
		// not fall.
		for (size_t i = 1; i < r.playingSteps.size(); ++i) ASSERT_GE(r.playingSteps[i], r.playingSteps[i - 1]);
		EXPECT_EQ(player.getCurrentStepNumber(), r.playingSteps.back()) << "the cursor follows play";
		player.stopPlaySong();
	}
}

TEST_F(FacadeSoundTest, MutedTrackIsSilentOnlyWhileTheSongPlays)
{
	const int fm = firstTrackOf(*oc, SoundSource::FM);
	oc->setStepNote(0, fm, 0, 0, Note(4, 9, 0));
	oc->setTrackMuteState(fm, true);

	oc->startPlayFromStart();
	const Render muted = playTicks(*oc, 30);
	EXPECT_LT(rms(window(muted.left, 0.1, 0.5)), 5.0);
	oc->stopPlaySong();
	EXPECT_TRUE(oc->isMute(fm)) << "the table keeps the user's choice";

	oc->setTrackMuteState(fm, false);
	oc->startPlayFromStart();
	const Render heard = playTicks(*oc, 30);
	EXPECT_GT(rms(window(heard.left, 0.1, 0.5)), 100.0);
	oc->stopPlaySong();

	// After a stop the chip is unmuted: a live note on the muted track is heard.
	oc->setTrackMuteState(fm, true);
	oc->setCurrentTrack(fm);
	oc->jamKeyOn(JamKey::LowA, true);
	const Render live = playTicks(*oc, 30);
	EXPECT_GT(rms(window(live.left, 0.1, 0.5)), 100.0);
}

TEST_F(FacadeSoundTest, LiveNotesSoundOnEverySource)
{
	oc->addInstrument(1, InstrumentType::SSG, "ssg");
	oc->addInstrument(2, InstrumentType::ADPCM, "adpcm");
	// 16 kHz-ish sample of a 64-sample period: long enough to measure.
	ASSERT_TRUE(oc->storeSampleADPCMRawSample(0, sineSample(32000, 64.0)));
	oc->setInstrumentADPCMSample(2, 0);
	ASSERT_TRUE(oc->assignSampleADPCMRawSamples());

	struct Case
	{
		const char* name;
		SoundSource source;
		int instrument;
		bool checkPitch;
	} cases[] = {
		{ "FM", SoundSource::FM, 0, true },
		{ "SSG", SoundSource::SSG, 1, false },
		{ "rhythm", SoundSource::RHYTHM, -1, false },
		{ "ADPCM", SoundSource::ADPCM, 2, false },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		// Kills the sound and lets it fade for 10 ticks, so that the silence measured next belongs
		// to this case and the tone after it can only come from the new key.
		oc->killSound();
		playTicks(*oc, 10);
		oc->setCurrentTrack(firstTrackOf(*oc, c.source));
		oc->setCurrentInstrument(c.instrument);
		oc->setCurrentOctave(4);
		const Render silence = playTicks(*oc, 10);
		oc->jamKeyOn(JamKey::LowA, true);
		const Render r = playTicks(*oc, 30);
		const auto tone = window(r.left, 0.05, 0.3);
		EXPECT_LT(rms(window(silence.left, 0.0, 0.15)), 5.0);
		EXPECT_GT(rms(tone), 100.0);
		// Only FM is held to an absolute pitch. SSG octaves are not compared with concert pitch
		// here, and an ADPCM tone depends on its sample as well as on the key.
		if (c.checkPitch) { EXPECT_NEAR(toneFrequency(tone), 440.0, 4.4); }
		oc->jamKeyOff(JamKey::LowA);
	}
}

TEST_F(FacadeSoundTest, LiveKeyOffSilencesTheNoteAndJamOffAllSilencesEveryNote)
{
	oc->addInstrument(1, InstrumentType::SSG, "ssg");
	const int ssg = firstTrackOf(*oc, SoundSource::SSG);
	oc->setCurrentTrack(ssg);
	oc->setCurrentInstrument(1);
	oc->jamKeyOn(JamKey::LowC, true);
	oc->jamKeyOn(JamKey::LowE, true);
	oc->jamKeyOn(JamKey::LowG, true);
	EXPECT_GT(rms(window(playTicks(*oc, 10).left, 0.05, 0.15)), 100.0);
	oc->jamKeyOff(JamKey::LowC);
	oc->jamKeyOff(JamKey::LowE);
	// Three keys sound at once, each with its own release: letting go of C and E must not cut G.
	EXPECT_GT(rms(window(playTicks(*oc, 10).left, 0.05, 0.15)), 100.0) << "G still sounds";
	oc->jamkeyOffAll();
	// Measured from 0.15 s on, so that the fading notes have ended.
	EXPECT_LT(rms(window(playTicks(*oc, 20).left, 0.15, 0.3)), 5.0);
}

TEST_F(FacadeSoundTest, UsedSamplesOnlySettingDecidesWhichSamplesTakeChipMemory)
{
	oc->addInstrument(1, InstrumentType::ADPCM, "adpcm");
	ASSERT_TRUE(oc->storeSampleADPCMRawSample(0, std::vector<uint8_t>(3200, 0x11)));  // used
	ASSERT_TRUE(oc->storeSampleADPCMRawSample(5, std::vector<uint8_t>(6400, 0x22)));  // edited, no user
	// Instrument 1 uses sample 0 alone; sample 5 has data but no instrument, which is the
	// difference the setting acts on.
	oc->setInstrumentADPCMSample(1, 0);

	struct Case
	{
		bool usedOnly;
		size_t stored;
	} cases[] = { { true, 3200 }, { false, 3200 + 6400 } };
	for (const auto& c : cases) {
		SCOPED_TRACE(c.usedOnly ? "used only" : "every sample");
		config->setWriteOnlyUsedSamples(c.usedOnly);
		oc->changeConfiguration(config);
		EXPECT_TRUE(oc->assignSampleADPCMRawSamples());
		EXPECT_EQ(oc->getADPCMStoredSize(), c.stored);
		EXPECT_EQ(oc->getSampleADPCMStartAddress(0), 0u);
		// 3200 bytes fill 100 units of 32 bytes, so the inclusive stop address is 99. Sample 0 is
		// laid out first with either setting, which keeps its addresses the same.
		EXPECT_EQ(oc->getSampleADPCMStopAddress(0), 3200u / 32 - 1);
	}
}

TEST_F(FacadeSoundTest, SampleThatNoLongerFitsIsSilentInsteadOfPlayingAnotherSample)
{
	oc->addInstrument(1, InstrumentType::ADPCM, "big");
	oc->addInstrument(2, InstrumentType::ADPCM, "late");
	ASSERT_TRUE(oc->storeSampleADPCMRawSample(0, sineSample(400000, 64.0)));  // 200000 bytes
	// Two samples share a byte, so this one takes 20000 bytes and both together 220000, which
	// fits.
	ASSERT_TRUE(oc->storeSampleADPCMRawSample(1, sineSample(40000, 40.0)));
	oc->setInstrumentADPCMSample(1, 0);
	oc->setInstrumentADPCMSample(2, 1);
	ASSERT_TRUE(oc->assignSampleADPCMRawSamples()) << "both fit at first";

	// The second sample grows past what is left of the memory.
	ASSERT_TRUE(oc->storeSampleADPCMRawSample(1, sineSample(200000, 40.0)));
	EXPECT_FALSE(oc->assignSampleADPCMRawSamples());
	EXPECT_LE(oc->getADPCMStoredSize(), oc->getADPCMLimit());

	const int adpcm = firstTrackOf(*oc, SoundSource::ADPCM);
	oc->setCurrentTrack(adpcm);
	struct Case
	{
		const char* name;
		int instrument;
		// Instrument 2 must be silent. If it kept the addresses from the first assignment, its key
		// would play bytes that now belong to something else.
		bool heard;
	} cases[] = { { "stored sample", 1, true }, { "sample left out", 2, false } };
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		oc->killSound();
		oc->setCurrentInstrument(c.instrument);
		oc->jamKeyOn(JamKey::LowA, true);
		const double level = rms(window(playTicks(*oc, 20).left, 0.05, 0.3));
		if (c.heard) EXPECT_GT(level, 100.0);
		else EXPECT_LT(level, 5.0);
		oc->jamKeyOff(JamKey::LowA);
	}
}

TEST_F(FacadeSoundTest, ConfiguredFMLevelAppliesUnlessTheModuleHasItsOwnMixer)
{
	const int fm = firstTrackOf(*oc, SoundSource::FM);
	oc->setCurrentTrack(fm);
	oc->setModuleMixerType(MixerType::UNSPECIFIED);
	// Plays the same FM key from silence each time, so that two results differ only by the mixer
	// setting.
	auto level = [&] {
		oc->killSound();
		oc->jamKeyOn(JamKey::LowA, true);
		const double l = rms(window(playTicks(*oc, 20).left, 0.1, 0.3));
		oc->jamKeyOff(JamKey::LowA);
		return l;
	};
	const double full = level();
	config->setMixerVolumeFM(-12.0);
	oc->changeConfiguration(config);
	const double lowered = level();
	// Levels are compared in decibels: -12 dB is a ratio of about 0.25, and 1 dB either way is
	// allowed.
	EXPECT_NEAR(20.0 * std::log10(lowered / full), -12.0, 1.0);

	// The type changes before the configured level returns to 0 dB. In the other order the chip
	// would take the 0 dB first, and the last check could not tell the two mixers apart.
	oc->setModuleMixerType(MixerType::CUSTOM);
	config->setMixerVolumeFM(0.0);
	oc->changeConfiguration(config);
	EXPECT_NEAR(20.0 * std::log10(level() / full), -12.0, 1.0) << "the module's mixer keeps the chip level";
}

// A drum kit whose keys share samples (36, 38, 42, 46 on samples 0, 1, 2, 1) is removed, another
// instrument takes one of its samples, and the removal is undone: every key sounds as it did
// before, each with the tone of its own sample.
TEST_F(FacadeSoundTest, AKitWhoseRemovalIsUndonePlaysEveryKeyAsBefore)
{
	// This instrument starts on sample 3, which the kit does not use, and moves to the kit's
	// sample 1 only after the kit is removed.
	oc->addInstrument(1, InstrumentType::ADPCM, "adpcm");
	oc->setInstrumentADPCMSample(1, 3);
	oc->addInstrument(2, InstrumentType::Drumkit, "kit");
	const double periods[] = { 32.0, 48.0, 72.0 };  // one tone a sample
	for (int s = 0; s < 3; ++s) ASSERT_TRUE(oc->storeSampleADPCMRawSample(s, sineSample(32000, periods[s])));
	const std::pair<int, int> keys[] = { { 36, 0 }, { 38, 1 }, { 42, 2 }, { 46, 1 } };
	for (const auto& [key, sample] : keys) {
		oc->setInstrumentDrumkitSampleEnabled(2, key, true);
		oc->setInstrumentDrumkitSample(2, key, sample);
	}
	oc->setCurrentTrack(firstTrackOf(*oc, SoundSource::ADPCM));
	// Renders one kit key and returns the part to measure. The samples are laid out again on each
	// call, because removing or restoring the kit can change which samples need chip memory; the
	// key must come after that.
	const auto heard = [&](int key) {
		oc->setCurrentInstrument(2);
		oc->killSound();
		EXPECT_TRUE(oc->assignSampleADPCMRawSamples());
		playTicks(*oc, 5);
		oc->jamKeyOn(key, true);
		const Render r = playTicks(*oc, 20);
		oc->jamKeyOff(key);
		return window(r.left, 0.03, 0.25);
	};
	std::vector<double> before;
	for (const auto& [key, sample] : keys) {
		const std::vector<double> tone = heard(key);
		ASSERT_GT(rms(tone), 100.0) << "key " << key << " is heard";
		before.push_back(toneFrequency(tone));
	}
	// Keys 36 and 38 use samples of different periods, 32 and 48. If their tones were alike, the
	// comparison after the undo could not show a key playing the wrong sample.
	ASSERT_GT(std::abs(before[0] - before[1]), 50.0) << "the samples sound apart";

	oc->removeInstrument(2);
	oc->setInstrumentADPCMSample(1, 1);  // as the ADPCM editor switches it
	// A single undo reaches the removal, so the sample switch just above is not a history entry of
	// its own. Keys 38 and 46 both need sample 1 back, although instrument 1 now uses it too.
	ASSERT_TRUE(oc->undo());
	for (size_t i = 0; i < std::size(keys); ++i) {
		const std::vector<double> tone = heard(keys[i].first);
		EXPECT_GT(rms(tone), 100.0) << "key " << keys[i].first;
		EXPECT_NEAR(toneFrequency(tone), before[i], before[i] * 0.01) << "key " << keys[i].first;
	}
}
