#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include "playback/opna_controller_test_support.h"

using namespace opna_test;

// Live notes, instrument changes, mutes and resets from one thread while another plays
// ticks and renders, as the GUI and audio threads do. Run in a ThreadSanitizer build, a
// data race on the channel state fails it; in any build it must not crash or hang.
TEST(OPNAControllerThreads, LiveNotesWhileTicking)
{
	InstrumentsManager mgr(true);
	auto fm = addFM(mgr, 0);
	mgr.addInstrument(1, InstrumentType::SSG, "ssg");
	auto ssg = std::dynamic_pointer_cast<InstrumentSSG>(mgr.getInstrumentSharedPtr(1));
	auto c = makeController();
	for (int ch = 0; ch < 6; ++ch) c->setInstrumentFM(ch, fm);

	std::atomic<bool> done{false};
	std::thread audio([&] {
		std::vector<int16_t> buf(2 * 256);
		while (!done) {
			for (int ch = 0; ch < 6; ++ch) c->tickEvent(SoundSource::FM, ch);
			for (int ch = 0; ch < 3; ++ch) c->tickEvent(SoundSource::SSG, ch);
			c->tickEvent(SoundSource::ADPCM, 0);
			c->keyOnFM(5, Note(40));
			c->setKeyOnFlagRhythm(2);
			c->updateRegisterStates();
			c->getStreamSamples(buf.data(), 256);
		}
	});
	std::thread scope([&] {
		std::array<int16_t, 2048> h{};
		while (!done) c->getOutputHistory(h.data());
	});

	for (int k = 0; k < 400; ++k) {
		const int ch = k % 5;
		c->setInstrumentFM(ch, fm);
		c->keyOnFM(ch, Note(36 + k % 24), true);
		c->setInstrumentSSG(k % 3, ssg);
		c->keyOnSSG(k % 3, Note(48 + k % 12), true);
		c->setKeyOnFlagRhythm(k % 6);
		c->updateKeyOnOffStatusRhythm(true);
		if (k % 7 == 0) c->setMuteState(SoundSource::FM, ch, k % 14 == 0);
		c->keyOffFM(ch, true);
		c->keyOffSSG(k % 3, true);
		if (k % 97 == 0) c->reset();
		if (k % 131 == 0) c->setMode(k % 2 ? SongType::FM3chExpanded : SongType::Standard);
	}
	done = true;
	audio.join();
	scope.join();

	c->setMode(SongType::Standard);
	c->setInstrumentFM(0, fm);
	c->keyOnFM(0, Note(57));
	EXPECT_TRUE(c->isKeyOnFM(0));
}
