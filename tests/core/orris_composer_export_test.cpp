/*
 * Exports a short song to WAV, VGM and S98 and measures the result: length and pitch of the sound,
 * the effect of keys pressed during the export, and what a cancelled export leaves. The fixture
 * sets up a song with one FM note, which a test may change before it exports. The callback passed
 * to an export is asked as it goes along; false lets it continue and true stops it.
 */
#include <gtest/gtest.h>

#include "core/facade_rig.h"
#include "io/gd3_tag.h"
#include "io/s98_tag.h"
#include "io/wav_container.h"

using namespace facade_rig;

namespace
{
int firstTrackOf(const OrrisComposer& oc, SoundSource src)
{
	const SongStyle style = oc.getSongStyle(oc.getCurrentSongNumber());
	for (size_t i = 0; i < style.trackAttribs.size(); ++i) {
		if (style.trackAttribs[i].source == src) return static_cast<int>(i);
	}
	return -1;
}

// Four bytes make a stereo frame of 16-bit samples, low byte first, and only the first two are
// read. The bytes FF FF become 65535 and the cast turns that into -1. An incomplete last frame is
// left out.
std::vector<double> leftOf(const io::WavContainer& wav)
{
	const std::vector<uint8_t> b = wav.getSample().toVector();
	std::vector<double> out;
	for (size_t i = 0; i + 3 < b.size(); i += 4) out.push_back(static_cast<int16_t>(b[i] | b[i + 1] << 8));
	return out;
}

class FacadeExportTest : public ::testing::Test
{
protected:
	std::shared_ptr<Configuration> config = makeConfiguration();
	std::unique_ptr<OrrisComposer> oc = std::make_unique<OrrisComposer>(config);
	int fm = 0;
	int ssg = 0;

	void SetUp() override
	{
		fm = firstTrackOf(*oc, SoundSource::FM);
		ssg = firstTrackOf(*oc, SoundSource::SSG);
		// One order of 16 steps: 1.6 s at speed 6 and 60 Hz, an FM A4 from the start.
		oc->setDefaultPatternSize(0, 16);
		oc->setStepNote(0, fm, 0, 0, Note(4, 9, 0));
	}
};
}

TEST_F(FacadeExportTest, WavExportPlaysTheSongOnceAtItsPitchWithoutMovingTheCursor)
{
	oc->setCurrentStepNumber(5);
	io::WavContainer wav(kRate, 2, 16);
	int steps = 0;
	ASSERT_TRUE(oc->exportToWav(wav, 1, [&] {
		++steps;
		return false;
	}));
	const auto left = leftOf(wav);
	EXPECT_NEAR(static_cast<double>(left.size()) / kRate, 1.6, 0.05);
	EXPECT_EQ(static_cast<size_t>(steps), oc->estimateExportStepCount(1) + 1) << "asked once per step read";
	const auto tone = window(left, 0.2, 1.2);
	EXPECT_GT(rms(tone), 100.0);
	// The tolerance is one percent of the pitch.
	EXPECT_NEAR(toneFrequency(tone), 440.0, 4.4);
	EXPECT_EQ(oc->getCurrentStepNumber(), 5);
	EXPECT_TRUE(oc->isFollowPlay());
	EXPECT_FALSE(oc->isPlaySong());
	EXPECT_FALSE(oc->isExporting());
}

TEST_F(FacadeExportTest, LiveNotesDuringAnExportStayOutOfIt)
{
	// Without the fixture's note the song is silent, so any sound in the export would come from
	// the key pressed in the callback.
	oc->eraseStepNote(0, fm, 0, 0);
	oc->addInstrument(1, InstrumentType::SSG, "ssg");
	oc->setCurrentTrack(ssg);
	oc->setCurrentInstrument(1);
	io::WavContainer wav(kRate, 2, 16);
	bool exporting = false;
	ASSERT_TRUE(oc->exportToWav(wav, 1, [&] {
		exporting = oc->isExporting();
		oc->jamKeyOn(JamKey::LowA, true);
		return false;
	}));
	EXPECT_TRUE(exporting);
	EXPECT_LT(rms(window(leftOf(wav), 0.0, 1.6)), 5.0) << "the exported song is silent";

	// Afterwards live play works again.
	oc->jamKeyOn(JamKey::LowC, true);
	EXPECT_GT(rms(window(playTicks(*oc, 20).left, 0.05, 0.3)), 100.0);
}

TEST_F(FacadeExportTest, CancelledExportsWriteNoFileImage)
{
	struct Case
	{
		const char* name;
		bool vgm;
	} cases[] = { { "VGM", true }, { "S98", false } };
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		io::BinaryContainer out;
		int asked = 0;
		// True at the third call only; the count starts afresh for each format.
		auto cancelAtThirdStep = [&] { return ++asked == 3; };
		const bool done = c.vgm ? oc->exportToVgm(out, 1, false, io::GD3Tag{}, false, 0.0, cancelAtThirdStep)
								: oc->exportToS98(out, 1, false, io::S98Tag{}, 1000, cancelAtThirdStep);
		EXPECT_FALSE(done);
		EXPECT_EQ(out.size(), 0u);
		EXPECT_FALSE(oc->isPlaySong());

		// The same composer must still export in full after the cancelled run, here with no
		// callback.
		io::BinaryContainer full;
		EXPECT_TRUE(c.vgm ? oc->exportToVgm(full, 1, false, io::GD3Tag{}, false, 0.0, nullptr)
						  : oc->exportToS98(full, 1, false, io::S98Tag{}, 1000, nullptr));
		EXPECT_GT(full.size(), 64u);
	}
}
