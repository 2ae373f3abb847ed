/*
 * Drives the chip wrapper through fake cores and resamplers and checks the timing of register
 * writes, mixing, rates, queue limits and the link to a real chip. Register writes normally wait
 * in one of two queues and reach the core while a block is mixed, spaced in FM samples; immediate
 * mode passes them on at once. The fake core notes how many samples were rendered before each
 * write, which turns timing into plain numbers. The logs outlive the chip, so tests can read them
 * at any point.
 */
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include "chip/blip_resampler.h"
#include "chip/fake_core.h"
#include "chip/linear_resampler.h"
#include "chip/opna.h"
#include "chip/scci_interface.h"
#include "chip/vgm_logger.h"

namespace
{
constexpr int kClock = 7987200;
constexpr size_t kDram = 262144;

// A chip on a fake core with the logs kept at hand. At the default rate of 55466 one output frame
// is one FM sample, so block sizes in the tests can be read as FM sample counts.
struct Rig
{
	std::shared_ptr<CoreLog> core = std::make_shared<CoreLog>();
	std::shared_ptr<ResamplerLog> fmRes = std::make_shared<ResamplerLog>();
	std::shared_ptr<ResamplerLog> ssgRes = std::make_shared<ResamplerLog>();
	std::unique_ptr<chip::OPNA> opna;

	explicit Rig(int rate = 55466, bool spies = false)
	{
		std::unique_ptr<chip::AbstractResampler> fm, ssg;
		if (spies) {
			fm = std::make_unique<SpyResampler>(fmRes);
			ssg = std::make_unique<SpyResampler>(ssgRes);
		}
		else {
			fm = std::make_unique<chip::LinearResampler>();
			ssg = std::make_unique<chip::LinearResampler>();
		}
		opna = std::make_unique<chip::OPNA>(std::make_unique<FakeCore>(core), kClock, rate, 100, kDram, std::move(fm),
											std::move(ssg), nullptr);
		opna->setMasterVolume(100);
	}

	std::vector<int16_t> mix(size_t n)
	{
		// Filled with a value the tests do not expect, so frames that mix leaves unwritten stand
		// out.
		std::vector<int16_t> out(2 * n, 12345);
		EXPECT_TRUE(opna->mix(out.data(), n));
		return out;
	}
};

// ---- a real-chip library stand-in that records what reaches the board ----
struct BoardChip : scci::SoundChip
{
	std::vector<std::pair<uint32_t, uint32_t>> writes;
	int inits = 0;
	bool init() override
	{
		++inits;
		return true;
	}
	bool setRegister(uint32_t a, uint32_t v) override
	{
		writes.emplace_back(a, v);
		return true;
	}
};

struct Board : scci::SoundInterfaceManager
{
	BoardChip chip;
	bool initializeInstance() override { return true; }
	bool releaseInstance() override { return true; }
	bool reset() override { return true; }
	// Hands out the same chip for whatever is asked, so all writes land in one list.
	scci::SoundChip* getSoundChip(int, uint32_t) override { return &chip; }
	bool releaseSoundChip(scci::SoundChip*) override { return true; }
};

// The entry point is a plain function without arguments, so the board has to reach it through a
// global. It must be set before the chip connects, and the test clears it again before its board
// goes away.
Board* g_board = nullptr;
scci::SoundInterfaceManager* boardEntry()
{
	return g_board;
}
}

TEST(OPNA, WaitModeSpreadsQueuedWritesOverTheFmSamples)
{
	struct W
	{
		uint32_t address;
		bool priority;
	};
	// Positions count samples from the start of the first block. The SSG runs at 4.5 samples per
	// FM sample, cut down: FM samples 1, 2, 3 and 4 match SSG samples 4, 9, 13 and 18. Registers
	// are compared without their port, so 0x110 shows up as 0x10.
	struct Case
	{
		const char* name;
		std::vector<W> writes;
		std::vector<size_t> blocks;
		std::vector<int> order;  // registers in the order the core received them
		std::vector<size_t> fmAt;
		std::vector<size_t> ssgAt;
	} cases[] = {
		{"three writes", {{0x20, false}, {0x21, false}, {0x22, false}}, {100},
		 {0x20, 0x21, 0x22}, {0, 1, 2}, {0, 4, 9}},
		{"SSG advances 4, 5, 4 samples", {{0x20, false}, {0x21, false}, {0x22, false}, {0x23, false}}, {100},
		 {0x20, 0x21, 0x22, 0x23}, {0, 1, 2, 3}, {0, 4, 9, 13}},
		{"register 0x10 of port A costs four", {{0x10, false}, {0x20, false}}, {100}, {0x10, 0x20}, {0, 4}, {0, 18}},
		{"register 0x10 of port B costs four", {{0x110, false}, {0x20, false}}, {100}, {0x10, 0x20}, {0, 4}, {0, 18}},
		{"other port B registers cost one", {{0x111, false}, {0x20, false}}, {100}, {0x11, 0x20}, {0, 1}, {0, 4}},
		{"priority queue first", {{0x20, false}, {0x21, false}, {0x30, true}, {0x31, true}}, {100},
		 {0x30, 0x31, 0x20, 0x21}, {0, 1, 2, 3}, {0, 4, 9, 13}},
		{"wait carries into the next block", {{0x20, false}, {0x21, false}, {0x22, false}}, {2, 100},
		 {0x20, 0x21, 0x22}, {0, 1, 2}, {0, 4, 9}},
		{"full block leaves writes queued", {{0x10, false}, {0x10, false}, {0x10, false}, {0x10, false}}, {5, 3, 100},
		 {0x10, 0x10, 0x10, 0x10}, {0, 4, 8, 12}, {0, 18, 36, 54}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		Rig rig;
		for (const auto& w : c.writes) {
			// The flag picks the queue at the moment of the call, so it has to be set before each
			// write.
			rig.opna->useSecondQueue = w.priority;
			rig.opna->setRegister(w.address, 0x5A);
		}
		rig.opna->useSecondQueue = false;
		EXPECT_TRUE(rig.core->writes.empty()) << "queued, not written";
		for (size_t n : c.blocks) rig.mix(n);
		ASSERT_EQ(rig.core->writes.size(), c.order.size());
		for (size_t i = 0; i < c.order.size(); ++i) {
			SCOPED_TRACE(i);
			EXPECT_EQ(rig.core->writes[i].reg, c.order[i]);
			EXPECT_EQ(rig.core->writes[i].fmAt, c.fmAt[i]);
			EXPECT_EQ(rig.core->writes[i].ssgAt, c.ssgAt[i]);
		}
	}
}

TEST(OPNA, BlockRendersExactlyWhatTheResamplersAsk)
{
	Rig rig(44100);
	// A queued write makes the chip stop between samples, which must not change the totals.
	rig.opna->setRegister(0x20, 1);
	rig.mix(735);
	// The last frame sits at 734 * 55466 / 44100 = 923.2, so samples 0 to 924 are needed.
	EXPECT_EQ(rig.core->fmRendered, 925u);
	// The last frame sits at 734 * 249600 / 44100 = 4154.3: samples 0 to 4155 are needed.
	EXPECT_EQ(rig.core->ssgRendered, 4156u);
}

TEST(OPNA, ImmediateModeWritesAtOnceAndLeavesTheQueueAlone)
{
	Rig rig;
	rig.opna->setRegister(0x20, 1);  // queued
	rig.opna->setImmediateWriteMode(true);
	EXPECT_TRUE(rig.opna->isImmediateWriteMode());
	// Bit 8 of the address selects port B, so 0x121 arrives as register 0x21 on port 1.
	rig.opna->setRegister(0x121, 2);
	ASSERT_EQ(rig.core->writes.size(), 1u) << "written before setRegister returned";
	EXPECT_EQ(rig.core->writes[0].port, 1);
	EXPECT_EQ(rig.core->writes[0].reg, 0x21);
	rig.mix(100);
	// Mixing in immediate mode renders without draining the queue; the older write comes out once
	// wait mode is back.
	EXPECT_EQ(rig.core->writes.size(), 1u) << "the queued write waits for wait mode";
	EXPECT_EQ(rig.core->fmRendered, 100u);
	rig.opna->setImmediateWriteMode(false);
	rig.mix(100);
	ASSERT_EQ(rig.core->writes.size(), 2u);
	EXPECT_EQ(rig.core->writes[1].reg, 0x20);
}

TEST(OPNA, EmulatorChoicePrintsItsLine)
{
	struct Case
	{
		int value;
		const char* expected;
	} cases[] = {
		{0, "Using emulator: MAME YM2608\n"},
		{1, "Using emulator: Nuked OPN-Mod\n"},
		{2, "Using emulator: ymfm\n"},
		{5, "Unknown emulator choice. Using the default.\nUsing emulator: MAME YM2608\n"},
		{-1, "Unknown emulator choice. Using the default.\nUsing emulator: MAME YM2608\n"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.value);
		std::ostringstream captured;
		auto* old = std::cerr.rdbuf(captured.rdbuf());
		{
			// Values outside the known choices fall back to the MAME core, after a line that says
			// so.
			chip::OPNA opna(static_cast<chip::OpnaEmulator>(c.value), kClock, 44100, 100, kDram,
							std::make_unique<chip::BlipResampler>(), std::make_unique<chip::BlipResampler>(), nullptr);
			// Restored straight after construction, so the captured text is what the constructor
			// printed.
			std::cerr.rdbuf(old);
			opna.setMasterVolume(100);
			std::vector<int16_t> out(2 * 735);
			EXPECT_TRUE(opna.mix(out.data(), 735));
		}
		std::cerr.rdbuf(old);
		EXPECT_EQ(captured.str(), c.expected);
	}
}

TEST(OPNA, MixingScalesEachPartAndClampsTheSum)
{
	// The factor at 0 dB: 10000 * 0.21085 cuts down to 2108, the number the cases are built on.
	// One part comes out at twice that, and both together at four times.
	EXPECT_NEAR(chip::Chip::volumeRatioFromDb(0), 0.2108482517142911, 1e-15);
	struct Case
	{
		const char* name;
		int fm, ssg;
		int masterPercent;
		double fmDb, ssgDb;
		int expected;
	} cases[] = {
		{"FM at 0 dB", 10000, 0, 100, 0, 0, 2 * 2108},
		{"SSG at 0 dB", 0, 10000, 100, 0, 0, 2 * 2108},
		{"both parts add", 10000, 10000, 100, 0, 0, 4 * 2108},
		{"master at half", 10000, 0, 50, 0, 0, 2 * 1054},
		{"FM 6 dB down", 10000, 0, 100, -6.0206, 0, 2 * 1054},
		{"SSG 20 dB up", 0, 1000, 100, 0, 20, 2 * 2108},
		{"negative truncates toward zero", -10000, 0, 100, 0, 0, -2 * 2108},
		{"clamped high", 100000, 100000, 100, 0, 0, 32767},
		{"clamped low", -100000, -100000, 100, 0, 0, -32768},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		Rig rig;
		rig.core->fmValue = c.fm;
		rig.core->ssgValue = c.ssg;
		rig.opna->setMasterVolume(c.masterPercent);
		rig.opna->setVolumeFM(c.fmDb);
		rig.opna->setVolumeSSG(c.ssgDb);
		EXPECT_EQ(rig.opna->getVolumeFM(), c.fmDb);
		EXPECT_EQ(rig.opna->getVolumeSSG(), c.ssgDb);
		auto out = rig.mix(64);
		// The check begins at the third stereo frame. The tolerance of 2 covers fractions dropped
		// before the parts are added: 8433.9 against 4 * 2108 = 8432.
		for (size_t i = 4; i < out.size(); ++i) ASSERT_NEAR(out[i], c.expected, 2) << "sample " << i;
	}
}

TEST(OPNA, RateZeroMeansTheAutomaticRate)
{
	// The spies show the rates handed to each resampler: 7987200 / 144 = 55466 for FM and 7987200
	// / 32 = 249600 for the SSG.
	Rig rig(44100, true);
	EXPECT_EQ(rig.fmRes->lastSrc, 55466);
	EXPECT_EQ(rig.ssgRes->lastSrc, 249600);
	EXPECT_EQ(rig.fmRes->lastDest, 44100);
	// The automatic rate is the FM part's own, and the SSG resampler must follow to the same
	// output rate.
	rig.opna->setRate(0);
	EXPECT_EQ(rig.opna->getRate(), 55466);
	EXPECT_EQ(rig.fmRes->lastDest, 55466);
	EXPECT_EQ(rig.ssgRes->lastDest, 55466);
	rig.opna->setRate(96000);
	EXPECT_EQ(rig.ssgRes->lastDest, 96000);

	auto log = std::make_shared<ResamplerLog>();
	// The chip takes ownership of the new resampler, so the test watches it through a log of its
	// own.
	rig.opna->setFmResampler(std::make_unique<SpyResampler>(log));
	EXPECT_EQ(log->lastSrc, 55466) << "a new resampler starts at the current rates";
	EXPECT_EQ(log->lastDest, 96000);
	rig.opna->setMaxDuration(250);
	EXPECT_EQ(rig.opna->getMaxDuration(), 250u);
}

TEST(OPNA, UnsizableBlockRendersNothing)
{
	Rig rig(44100, true);
	// One refusing part is enough: mix reports failure and leaves the caller's buffer as it was.
	rig.ssgRes->refuse = true;
	std::vector<int16_t> out(200, 77);
	EXPECT_FALSE(rig.opna->mix(out.data(), 100));
	for (int16_t v : out) ASSERT_EQ(v, 77);
}

TEST(OPNA, LongRenderIsSplitToFitTheBuffers)
{
	struct Case
	{
		const char* name;
		int rate;
		bool blip;
	} cases[] = {{"linear 44100", 44100, false}, {"blip 44100", 44100, true}, {"blip 96000", 96000, true},
				 {"linear 8000", 8000, false}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		auto log = std::make_shared<CoreLog>();
		log->fmValue = 1000;
		log->ssgValue = 1000;
		std::unique_ptr<chip::AbstractResampler> fm, ssg;
		if (c.blip) {
			fm = std::make_unique<chip::BlipResampler>();
			ssg = std::make_unique<chip::BlipResampler>();
		}
		else {
			fm = std::make_unique<chip::LinearResampler>();
			ssg = std::make_unique<chip::LinearResampler>();
		}
		chip::OPNA opna(std::make_unique<FakeCore>(log), kClock, c.rate, 100, kDram, std::move(fm), std::move(ssg),
						nullptr);
		opna.setMasterVolume(100);
		const size_t n = 150000;  // far more than one block of the SSG part
		std::vector<int16_t> out(2 * n, 12345);
		ASSERT_TRUE(opna.mix(out.data(), n));
		// Both parts at 1000: 1000 * 0.21085 cuts down to 210, doubled for the gain and again for
		// the two parts, which makes 840.
		const int level = 2 * 2 * static_cast<int>(1000 * chip::Chip::volumeRatioFromDb(0));
		// The first 100 frames are left out of the level check. After that a gap or jump where the
		// render was split would break the constant level.
		for (size_t i = 200; i < out.size(); ++i) ASSERT_NEAR(out[i], level, 2) << "sample " << i;
		// At 44100 the 150000 frames need about 848980 SSG samples; the margin of 300 leaves room
		// for samples rendered ahead. Far more would mean that pieces were rendered twice.
		EXPECT_NEAR(double(log->ssgRendered), double(n) * 249600 / c.rate, 300.0);
	}
}

TEST(OPNA, UndrainedQueueStaysBoundedAndKeepsOrder)
{
	Rig rig;
	const size_t total = chip::OPNA::kQueueCapacity + 1000;
	// Nothing is mixed, so the queue never drains. Writes beyond its capacity push the oldest ones
	// through to the core.
	for (size_t i = 0; i < total; ++i) rig.opna->setRegister(0x30 + (i % 2), uint8_t(i));
	ASSERT_EQ(rig.core->writes.size(), 1000u) << "the oldest writes reached the core to make room";
	// Values repeat every 256 writes, so order is checked modulo 256.
	for (size_t i = 0; i < 1000; ++i) ASSERT_EQ(rig.core->writes[i].value, uint8_t(i));
	rig.opna->useSecondQueue = true;
	// The first queue is still full, yet 10 writes reach the core and not the whole batch: each
	// queue has its own capacity.
	for (size_t i = 0; i < chip::OPNA::kQueueCapacity + 10; ++i) rig.opna->setRegister(0x40, 0xEE);
	rig.opna->useSecondQueue = false;
	EXPECT_EQ(rig.core->writes.size(), 1010u);
	EXPECT_EQ(rig.core->writes.back().reg, 0x40) << "priority writes go first when room is made";
}

TEST(OPNA, LoggerTakesTheWritesAndTheRealChipGetsThemAll)
{
	// Declared before the rig, so the board is still there when the chip is destroyed.
	Board board;
	g_board = &board;
	Rig rig;
	rig.opna->connectToRealChip(RealChipInterfaceType::SCCI,
								RealChipInterfaceGeneratorFunc::fromEntryPoint(&boardEntry));
	EXPECT_TRUE(rig.opna->hasConnectedToRealChip());
	EXPECT_EQ(rig.opna->getRealChipInterfaceType(), RealChipInterfaceType::SCCI);
	// Immediate mode makes each write visible without mixing a block.
	rig.opna->setImmediateWriteMode(true);

	auto logger = std::make_shared<chip::VgmLogger>(1, 60);
	rig.opna->setRegisterWriteLogger(logger);
	rig.opna->setRegister(0x1B4, 0xC0);
	EXPECT_TRUE(rig.core->writes.empty()) << "the core keeps its state during an export";
	// Port B writes are logged with command 0x57, then register and value.
	EXPECT_EQ(logger->getData(), (std::vector<uint8_t>{0x57, 0xB4, 0xC0}));
	rig.opna->setRegisterWriteLogger(nullptr);
	rig.opna->setRegister(0x28, 0xF0);
	EXPECT_EQ(rig.core->writes.size(), 1u);
	EXPECT_EQ(logger->getData().size(), 3u);

	// The board has both writes, the one made while logging included, with the full address and
	// its port bit.
	ASSERT_EQ(board.chip.writes.size(), 2u);
	EXPECT_EQ(board.chip.writes[0], (std::pair<uint32_t, uint32_t>(0x1B4, 0xC0)));
	EXPECT_EQ(board.chip.writes[1], (std::pair<uint32_t, uint32_t>(0x28, 0xF0)));
	// Connecting may already have initialised the board, so the reset is measured from here.
	const int inits = board.chip.inits;
	rig.opna->reset();
	EXPECT_EQ(board.chip.inits, inits + 1) << "reset reaches the board";

	rig.opna->connectToRealChip(RealChipInterfaceType::NONE, nullptr);
	EXPECT_FALSE(rig.opna->hasConnectedToRealChip());
	EXPECT_EQ(rig.opna->getRealChipInterfaceType(), RealChipInterfaceType::NONE);
	rig.opna->setRegister(0x28, 0x00);
	EXPECT_EQ(board.chip.writes.size(), 2u);
	g_board = nullptr;
}

TEST(OPNA, ResetDropsQueuedWritesAndResetsTheCore)
{
	Rig rig;
	// Taken as a base, since building the chip may reset the core too.
	const int resets = rig.core->resets;
	rig.opna->useSecondQueue = true;
	rig.opna->setRegister(0x20, 1);
	rig.opna->setRegister(0x10, 1);
	rig.opna->reset();
	EXPECT_FALSE(rig.opna->useSecondQueue);
	EXPECT_EQ(rig.core->resets, resets + 1);
	// A block is mixed because a write that survived the reset would only reach the core then.
	rig.mix(100);
	EXPECT_TRUE(rig.core->writes.empty());
}

TEST(OPNA, GetRegisterReadsTheLatchedPort)
{
	Rig rig;
	rig.opna->setImmediateWriteMode(true);
	rig.opna->setRegister(0x30, 0x11);
	rig.opna->setRegister(0x130, 0x22);
	// Both registers share the low byte 0x30, and port B was written last. The read must latch
	// port A first, or it would return 0x22.
	EXPECT_EQ(rig.opna->getRegister(0x30), 0x11);
	EXPECT_EQ(rig.opna->getRegister(0x130), 0x22);
	EXPECT_EQ(rig.opna->getDRAMSize(), kDram);
}

TEST(OPNA, LiveChipsAreCounted)
{
	// The count covers the whole process, so the test compares against its value at the start.
	const int before = chip::OPNA::count();
	{
		Rig a;
		Rig b;
		EXPECT_EQ(chip::OPNA::count(), before + 2);
		EXPECT_EQ(a.core->stops, 0);
	}
	EXPECT_EQ(chip::OPNA::count(), before);
}

TEST(OPNA, CoreThatCannotStartLeavesASilentChip)
{
	struct FailingCore : FakeCore
	{
		using FakeCore::FakeCore;
		// Reports failure as a rate of 0 for both parts. The resamplers then have no usable source
		// rate, and the chip must still fill the block.
		int startDevice(int, int& rateSsg, uint32_t) override
		{
			rateSsg = 0;
			return 0;
		}
	};
	auto log = std::make_shared<CoreLog>();
	chip::OPNA opna(std::make_unique<FailingCore>(log), kClock, 44100, 100, kDram,
					std::make_unique<chip::BlipResampler>(), std::make_unique<chip::BlipResampler>(), nullptr);
	opna.setMasterVolume(100);
	std::vector<int16_t> out(2 * 735, 99);
	EXPECT_TRUE(opna.mix(out.data(), 735)) << "the stream keeps running";
	// The buffer started at 99, so zeros show that silence was written and the buffer not just
	// skipped.
	for (int16_t v : out) ASSERT_EQ(v, 0);
}
