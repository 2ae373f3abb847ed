/*
 * Tests the parts of the controller that are not tied to one sound source: output history, reset,
 * queued direct writes, mute queries and resamplers. The history and resampler tests render a loud
 * FM note through the chip and look at the samples. The reset and direct-write tests use a
 * recording logger instead and compare register writes, which then do not reach the chip.
 */
#include <gtest/gtest.h>

#include <array>
#include "playback/opna_controller_test_support.h"

using namespace opna_test;

namespace
{
std::array<int16_t, 2048> history(OPNAController& c)
{
	// 2048 values are 1024 stereo frames, left and right interleaved.
	std::array<int16_t, 2048> h{};
	c.getOutputHistory(h.data());
	return h;
}

// A controller playing a loud FM note, so that rendered frames differ from each other.
struct Playing
{
	// Members are destroyed in reverse order, so the manager declared here outlives the controller
	// that plays its instrument.
	InstrumentsManager mgr{true};
	std::unique_ptr<OPNAController> ctrl = makeController();
	Playing()
	{
		FMVoice v;
		// In algorithm 7 all four operators go to the output, and total level 0 is the loudest, so
		// the note is clearly heard in the samples.
		v.al = 7;
		for (auto& op : v.op) op[5] = 0;
		ctrl->setInstrumentFM(0, addFM(mgr, 0, v));
		ctrl->keyOnFM(0, Note(60));
		ctrl->updateRegisterStates();
	}
};
}

TEST(OPNAControllerFrame, HistoryKeepsTheLastFramesOldestFirst)
{
	Playing p;
	OPNAController& c = *p.ctrl;
	std::vector<int16_t> buf(2 * 3000);
	ASSERT_TRUE(c.getStreamSamples(buf.data(), 3000));
	auto h = history(c);
	// 3000 frames are more than the history holds, so it must equal the last 2048 values of the
	// buffer. Ten further frames then move it by 20 values.
	EXPECT_TRUE(std::equal(h.begin(), h.end(), buf.end() - 2048));

	std::vector<int16_t> more(2 * 10);
	ASSERT_TRUE(c.getStreamSamples(more.data(), 10));
	auto h2 = history(c);
	EXPECT_TRUE(std::equal(h2.begin(), h2.end() - 20, h.begin() + 20)) << "the history did not shift by 10 frames";
	EXPECT_TRUE(std::equal(h2.end() - 20, h2.end(), more.begin()));
	// A silent history would pass the comparisons above as well.
	EXPECT_NE(std::count(h2.begin(), h2.end(), 0), 2048) << "the note is silent";
}

TEST(OPNAControllerFrame, ResetClearsTheHistory)
{
	Playing p;
	OPNAController& c = *p.ctrl;
	std::vector<int16_t> buf(2 * 2000);
	c.getStreamSamples(buf.data(), 2000);
	c.reset();
	auto h = history(c);
	EXPECT_EQ(std::count(h.begin(), h.end(), 0), 2048);
	// The ring is cleared too: 10 silent frames after a reset leave a silent history.
	std::vector<int16_t> after(2 * 10);
	c.getStreamSamples(after.data(), 10);
	h = history(c);
	EXPECT_EQ(std::count(h.begin(), h.end(), 0), 2048);
}

TEST(OPNAControllerFrame, ResetWritesTheInitialRegisters)
{
	Traced t;
	// The recorder is installed after construction, so a second reset is needed to see the initial
	// writes.
	t.ctrl->reset();
	const auto& w = t.log->writes;
	ASSERT_GE(w.size(), 2u);
	EXPECT_EQ(w[0], (Write{0x29, 0x80}));
	EXPECT_EQ(w[1], (Write{0x27, 0x00}));
	for (uint32_t a : {0xB4u, 0xB5u, 0xB6u, 0x1B4u, 0x1B5u, 0x1B6u})
		EXPECT_EQ(t.log->valuesOf(a), std::vector<uint8_t>({0xC0})) << std::hex << a;
	EXPECT_EQ(t.log->valuesOf(0x07), std::vector<uint8_t>({0xFF}));
	EXPECT_EQ(t.log->valuesOf(0x06), std::vector<uint8_t>({0x00}));
	EXPECT_EQ(t.log->valuesOf(0x100), std::vector<uint8_t>({0xA1}));
	EXPECT_EQ(t.log->valuesOf(0x10C), std::vector<uint8_t>({0xFF}));
	EXPECT_EQ(t.log->valuesOf(0x10D), std::vector<uint8_t>({0x1F}));
	t.log->take();
	t.ctrl->setMode(SongType::FM3chExpanded);
	EXPECT_EQ(t.log->valuesOf(0x27), std::vector<uint8_t>({0x40}));
}

TEST(OPNAControllerFrame, DirectWritesGoOutAfterTheStepAndAResetDropsThem)
{
	Traced t;
	OPNAController& c = *t.ctrl;
	t.log->take();
	c.sendRegister(0x07, 0x3E);
	c.sendRegister(0x1B4, 0x140);  // the value is cut to its low byte
	EXPECT_TRUE(t.log->writes.empty());
	c.setKeyOnFlagRhythm(1);
	c.setKeyOffFlagRhythm(1);
	c.updateRegisterStates();
	// The rhythm requests go first although they were made after the direct writes, which follow
	// in the order they were sent.
	EXPECT_EQ(toString(t.log->take()), toString({{0x10, 0x02}, {0x10, 0x82}, {0x07, 0x3E}, {0x1B4, 0x40}}));

	c.sendRegister(0x07, 0x3E);
	c.reset();
	t.log->take();
	c.updateRegisterStates();
	EXPECT_TRUE(t.log->writes.empty());
}

TEST(OPNAControllerFrame, MuteQueriesCoverEverySourceAndRefuseUnknownOnes)
{
	auto c = makeController();
	c->setMuteState(SoundSource::FM, 4, true);
	c->setMuteState(SoundSource::SSG, 1, true);
	c->setMuteState(SoundSource::RHYTHM, 5, true);
	c->setMuteState(SoundSource::ADPCM, 0, true);
	EXPECT_TRUE(c->isMute(SoundSource::FM, 4));
	EXPECT_FALSE(c->isMute(SoundSource::FM, 3));
	EXPECT_TRUE(c->isMute(SoundSource::SSG, 1));
	EXPECT_TRUE(c->isMute(SoundSource::RHYTHM, 5));
	// ADPCM was muted through channel 0 and is asked for as channel 7, so the channel number does
	// not matter for this source.
	EXPECT_TRUE(c->isMute(SoundSource::ADPCM, 7));
	c->reset();
	EXPECT_TRUE(c->isMute(SoundSource::FM, 4)) << "mute survives a reset";
	// For an unknown source the query throws, as it has no answer to give, while the mute setter
	// and the tick ignore it.
	EXPECT_THROW(c->isMute(static_cast<SoundSource>(16), 0), std::invalid_argument);
	EXPECT_NO_THROW(c->setMuteState(static_cast<SoundSource>(16), 0, true));
	EXPECT_NO_THROW(c->tickEvent(static_cast<SoundSource>(16), 0));
}

TEST(OPNAControllerFrame, EveryResamplerRenders)
{
	for (int type : {0, 1, 2, 5}) {
		SCOPED_TRACE("resampler " + std::to_string(type));
		Playing p;
		p.ctrl->setResampler(static_cast<chip::ResamplerType>(type));
		// The new key-on replaces the note 60 of the set-up with 57, whose pitch is 440 Hz. The
		// frequency must hold for each resampler type, after 2048 frames are discarded.
		p.ctrl->keyOnFM(0, Note(57));
		p.ctrl->updateRegisterStates();
		renderMono(*p.ctrl, 2048);
		const auto s = renderMono(*p.ctrl, 8192);
		EXPECT_NEAR(signal_measure::analyse(s, kRate).frequency, 440.0, 2.0);
	}
}
