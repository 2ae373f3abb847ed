#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include "instrument/instruments_manager.h"

// Playback steps a sequence on the audio thread while the editor changes it on the GUI thread.
// Under the sanitizers a read of freed or reallocated units would stop this test.
TEST(ConcurrentEditTest, SteppingWhileEditingReadsOnlyLiveUnits)
{
	InstrumentsManager m(true);
	for (int i = 0; i < 8; ++i) m.addEnvelopeADPCMSequenceData(0, 200 - i);
	m.addEnvelopeADPCMLoop(0, InstrumentSequenceLoop(2, 5, 1));
	auto it = m.getEnvelopeADPCMIterator(0);

	std::atomic<bool> done { false };
	std::thread audio([&] {
		long sum = 0;
		it->front();
		for (int tick = 0; !done; ++tick) {
			if (it->next() == -1 || tick % 97 == 0) it->front();
			if (tick % 31 == 0) it->release();
			sum += it->data().data;
		}
		EXPECT_NE(sum, 0);
	});
	for (int round = 0; round < 3000; ++round) {
		for (int i = 0; i < 16; ++i) m.addEnvelopeADPCMSequenceData(0, i);
		m.addEnvelopeADPCMLoop(0, InstrumentSequenceLoop(10, 20, 3));
		m.setEnvelopeADPCMRelease(0, InstrumentSequenceRelease(round % 2 ? InstrumentSequenceRelease::AbsoluteRelease
																		   : InstrumentSequenceRelease::RelativeRelease, 12));
		for (int i = 0; i < 16; ++i) m.removeEnvelopeADPCMSequenceData(0);
		m.setEnvelopeADPCMSequenceData(0, round % 8, round % 256);
	}
	done = true;
	audio.join();
	EXPECT_EQ(m.getEnvelopeADPCMSequence(0).size(), 9u);
}
