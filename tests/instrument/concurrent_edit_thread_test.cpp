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

// Playback looks up instruments and starts their sequences while the GUI creates, removes and cleans up,
// which replaces slots and whole entries under the reader.
TEST(ConcurrentEditTest, ReadingWhileSlotsAndEntriesAreReplaced)
{
	InstrumentsManager m(false);
	m.addInstrument(0, InstrumentType::FM, "fm");
	m.setInstrumentFMArpeggioEnabled(0, FMOperatorType::All, true);

	std::atomic<bool> done { false };
	std::thread audio([&] {
		long reads = 0;
		for (int round = 0; !done; ++round) {
			for (int n = 0; n < 4; ++n) {
				auto inst = m.getInstrumentSharedPtr(n);
				if (inst && inst->isRegisteredWithManager()) reads += static_cast<long>(inst->getName().size());
			}
			auto it = m.getArpeggioFMIterator(round % 8);
			for (int pos = it->front(); pos != -1; pos = it->next()) reads += it->data().data;
			reads += static_cast<long>(m.getArpeggioFMSequence((round + 3) % 8).size());
		}
		EXPECT_GT(reads, 0);
	});
	for (int round = 0; round < 2000; ++round) {
		m.addInstrument(1 + round % 3, InstrumentType::SSG, "new");
		m.addArpeggioFMSequenceData(round % 8, round % 96);
		m.clearUnusedInstrumentProperties();
		if (round % 2) m.removeInstrument(1 + round % 3);
		m.deepCloneInstrument(3, 0);
		m.removeInstrument(3);
	}
	done = true;
	audio.join();
	EXPECT_EQ(m.getInstrumentSharedPtr(0)->getName(), "fm");
}
