#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>
#include "chip/blip_resampler.h"
#include "chip/opna.h"
#include "chip/s98_logger.h"

// The audio thread renders while the GUI thread writes, reads and changes settings: every
// pairing the chip allows must be free of races (run under the thread sanitizer to see them).
TEST(OPNAThreads, RenderingAlongsideGuiCallsIsSafe)
{
	std::ostringstream quiet;
	auto* old = std::cerr.rdbuf(quiet.rdbuf());
	chip::OPNA opna(chip::OpnaEmulator::Mame, 7987200, 44100, 100, 262144, std::make_unique<chip::BlipResampler>(),
					std::make_unique<chip::BlipResampler>(), nullptr);
	std::cerr.rdbuf(old);
	opna.setMasterVolume(100);

	std::atomic<bool> stop{false};
	std::atomic<int> blocks{0};
	std::thread audio([&] {
		std::vector<int16_t> buf(2 * 512);
		while (!stop) {
			opna.mix(buf.data(), 512);
			opna.setRegister(0x28, 0x00);  // playback writes from the audio thread
			++blocks;
			// A device asks for the next block only after a while. Without a pause the audio
			// thread takes the chip's lock again at once, and an unfair lock (as under the
			// thread sanitizer) can keep the calls below waiting for minutes.
			std::this_thread::sleep_for(std::chrono::microseconds(100));
		}
	});
	for (int i = 0; i < 300; ++i) {
		opna.useSecondQueue = true;
		opna.setRegister(0x28, 0xF0);
		opna.useSecondQueue = false;
		(void)opna.getRegister(0x07);
		opna.setMasterVolume(50 + i % 50);
		opna.setMaxDuration(size_t(i));
		if (i % 50 == 0) opna.setRegisterWriteLogger(std::make_shared<chip::S98Logger>(1));
		if (i % 50 == 25) opna.setRegisterWriteLogger(nullptr);
		if (i % 100 == 10) opna.connectToRealChip(RealChipInterfaceType::C86CTL, nullptr);
		if (i % 100 == 60) opna.connectToRealChip(RealChipInterfaceType::NONE, nullptr);
		opna.setImmediateWriteMode(i % 7 == 0);
		if (i % 60 == 30) opna.setVolumeSSG(-3);
		std::this_thread::yield();
	}
	while (blocks < 20) std::this_thread::yield();
	stop = true;
	audio.join();
	EXPECT_FALSE(opna.hasConnectedToRealChip());
}
