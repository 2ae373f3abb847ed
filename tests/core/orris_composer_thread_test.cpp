/*
 * Stresses one composer object from two threads at once: a worker that advances and renders it in
 * a tight loop, and the test's own thread that mutates it for 40 rounds. Song data and playback
 * start are set up before the worker exists. Only atomics pass between the threads directly, and
 * the final checks run after the join, when a single thread is left.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include "core/facade_rig.h"
#include "instrument/fm_envelope_parameter.h"

using namespace facade_rig;

namespace
{
int firstTrackOf(const OrrisComposer& oc, SoundSource src)
{
	const SongStyle style = oc.getSongStyle(oc.getCurrentSongNumber());
	for (size_t i = 0; i < style.trackAttribs.size(); ++i) {
		// The first match wins; -1 means no track has this source.
		if (style.trackAttribs[i].source == src) return static_cast<int>(i);
	}
	return -1;
}
}

// The audio thread ticks and renders while the GUI thread edits the song, plays live notes,
// changes instruments and moves the cursor, as a user does during playback.
TEST(FacadeThreads, PlayingWhileEditingJammingAndChangingInstruments)
{
	auto config = makeConfiguration();
	OrrisComposer oc(config);
	const int fm = firstTrackOf(oc, SoundSource::FM);
	const int ssg = firstTrackOf(oc, SoundSource::SSG);
	oc.addInstrument(1, InstrumentType::SSG, "ssg");
	for (int s = 0; s < 64; s += 4) oc.setStepNote(0, fm, 0, s, Note(4, s % 12, 0));
	oc.setFollowPlay(true);
	oc.startPlayPattern();

	std::atomic<bool> done{ false };
	std::atomic<int> ticks{ 0 };
	std::atomic<bool> renderFailed{ false };
	std::thread audio([&] {
		std::vector<int16_t> buf(2 * kFramesPerTick);
		while (!done.load()) {
			oc.streamCountUp();
			// A failure is latched in a flag, so one bad render among many still fails the test
			// after the join.
			if (!oc.getStreamSamples(buf.data(), kFramesPerTick)) renderFailed = true;
			++ticks;
		}
	});

	int maxStepSeen = -1;
	for (int round = 0; round < 40; ++round) {
		// 3 shares no factor with 64, so the 40 rounds hit 40 different steps: round 21 gives 63,
		// round 22 wraps to 2.
		const int step = (round * 3) % 64;
		oc.setStepNote(0, ssg, 0, step, Note(5, round % 12, 0));
		oc.setStepInstrumentDigit(0, ssg, 0, step, 1, false);
		oc.setStepVolumeDigit(0, fm, 0, step, round % 16, false);
		oc.setStepEffectIDCharacter(0, fm, 0, step, 0, "0", false, false);
		if (round % 5 == 0) oc.undo();
		if (round % 7 == 0) oc.redo();

		oc.setEnvelopeFMParameter(0, FMEnvelopeParameter::AL, round % 8);
		oc.setEnvelopeFMParameter(0, FMEnvelopeParameter::FB, round % 8);
		oc.addArpeggioFMSequenceData(0, round % 12);
		oc.setInstrumentFMArpeggioEnabled(0, FMOperatorType::All, round % 2 == 0);
		oc.setInstrumentSSGWaveformEnabled(1, round % 3 == 0);

		oc.setCurrentTrack(round % 2 ? fm : ssg);
		oc.setCurrentInstrument(round % 2 ? 0 : 1);
		oc.jamKeyOn(JamKey::LowC, true);
		// This key gets no key-off of its own; pressed in round 1, it waits for the jamkeyOffAll
		// of round 4.
		oc.jamKeyOn(JamKey::LowE, true);
		oc.jamKeyOff(JamKey::LowC);
		if (round % 4 == 0) oc.jamkeyOffAll();

		if (round % 10 == 0) oc.setFollowPlay(round % 20 == 0);
		oc.setTrackMuteState(ssg, round % 6 == 0);
		oc.setSongTempo(0, 150 + round % 30);
		maxStepSeen = std::max(maxStepSeen, oc.getCurrentStepNumber());
		maxStepSeen = std::max(maxStepSeen, oc.getPlayingStepNumber());
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
	}
	// Let the song run on while nothing is edited.
	const int before = ticks.load();
	while (ticks.load() < before + 30) std::this_thread::yield();
	// Must come before the join, which would otherwise wait forever.
	done = true;
	audio.join();

	EXPECT_FALSE(renderFailed.load());
	// The wait above ends at before + 30 or later, so this needs at least one tick during the
	// edits.
	EXPECT_GT(ticks.load(), 30);
	EXPECT_TRUE(oc.isPlaySong());
	EXPECT_GE(maxStepSeen, 0);
	oc.stopPlaySong();
	EXPECT_EQ(oc.getPlayingStepNumber(), -1);
}
