/*
 * Holds three YM2608 cores to one contract through their common interface. A table of factories
 * gives the shared tests a new core for each kind, which they start, write to or read from, and in
 * one case use without starting at all. The remaining tests cover what belongs to single adapters:
 * the scaling of output samples, the stored start values, and the memory that the ymfm core reads
 * through callbacks.
 */
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <vector>
#include "chip/emu/ym2608.h"
#include "chip/mame_2608.h"
#include "chip/nuked_2608.h"
#include "chip/ymfm_2608.h"

namespace
{
constexpr int kClock = 7987200;
constexpr uint32_t kDram = 262144;

struct Kind
{
	const char* name;
	// A factory rather than an object, so that no test sees registers or memory left over from
	// another.
	std::function<std::unique_ptr<chip::Ym2608Interface>()> make;
};

const Kind kKinds[] = {
	{"mame", [] { return std::make_unique<chip::Mame2608>(); }},
	{"nuked", [] { return std::make_unique<chip::Nuked2608>(); }},
	{"ymfm", [] { return std::make_unique<chip::Ymfm2608>(); }},
};
}

TEST(CoreAdapter, ReportsTheChipRatesAndItsMemory)
{
	for (const auto& k : kKinds) {
		SCOPED_TRACE(k.name);
		auto core = k.make();
		int ssgRate = 0;
		// The FM rate is the clock divided by 144, cut to a whole number (7987200 / 144 =
		// 55466.67); the SSG rate is the clock divided by 32.
		EXPECT_EQ(core->startDevice(kClock, ssgRate, kDram), 55466);
		EXPECT_EQ(ssgRate, 249600);
		ASSERT_NE(core->adpcmRam(), nullptr);
		EXPECT_EQ(core->adpcmRamSize(), kDram);
		// The last byte is used so that the test also touches the far end of the reported size.
		core->adpcmRam()[kDram - 1] = 0x5A;
		core->resetDevice();
		EXPECT_EQ(core->adpcmRam()[kDram - 1], 0x5A) << "reset keeps the RAM";
		core->stopDevice();
		EXPECT_EQ(core->adpcmRam(), nullptr);
	}
}

TEST(CoreAdapter, PortsReachTheirRegisters)
{
	for (const auto& k : kKinds) {
		SCOPED_TRACE(k.name);
		auto core = k.make();
		int ssgRate = 0;
		core->startDevice(kClock, ssgRate, kDram);
		core->writeAddressToPortA(0x40);
		core->writeDataToPortA(0x11);
		// The same register number with another value on the second port: if the ports shared
		// their registers, 0x22 would replace 0x11.
		core->writeAddressToPortB(0x40);
		core->writeDataToPortB(0x22);
		// readData answers for the address written last, so each port is selected again before its
		// read.
		core->writeAddressToPortA(0x40);
		EXPECT_EQ(core->readData(), 0x11);
		core->writeAddressToPortB(0x40);
		EXPECT_EQ(core->readData(), 0x22);
	}
}

TEST(CoreAdapter, WithoutACoreEverythingIsQuiet)
{
	for (const auto& k : kKinds) {
		SCOPED_TRACE(k.name);
		auto core = k.make();
		core->writeAddressToPortA(0x28);
		core->writeDataToPortA(0xF0);
		EXPECT_EQ(core->readData(), 0);
		// Filled with 9 so that the zeros below show the buffers were cleared, not left as they
		// were.
		std::vector<int> l(16, 9), r(16, 9);
		int* b[2] = {l.data(), r.data()};
		core->updateStream(b, 16);
		core->updateSsgStream(b, 16);
		for (int v : l) EXPECT_EQ(v, 0);
		for (int v : r) EXPECT_EQ(v, 0);
		EXPECT_EQ(core->adpcmRam(), nullptr);
		core->resetDevice();
		core->stopDevice();
	}
}

TEST(CoreAdapter, OutputRules)
{
	struct Case
	{
		const char* name;
		int (*rule)(int32_t);
		int32_t in;
		int out;
	} cases[] = {
		{"mame SSG doubles", &chip::Mame2608::ssgRule, 4095, 8190},
		{"mame SSG full sum", &chip::Mame2608::ssgRule, 12285, 24570},
		{"mame SSG held in 16 bits", &chip::Mame2608::ssgRule, 20000, 32767},
		{"mame SSG held low", &chip::Mame2608::ssgRule, -20000, -32768},
		{"ymfm SSG three quarters", &chip::Ymfm2608::ssgRule, 4095, 3071},
		{"ymfm SSG toward zero", &chip::Ymfm2608::ssgRule, -5, -3},
		{"ymfm SSG small", &chip::Ymfm2608::ssgRule, 1, 0},
		{"ymfm FM doubles", &chip::Ymfm2608::fmRule, -32768, -65536},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		// Three quarters of 4095 is 3071.25, giving 3071; for -5 it is -3.75, giving -3, where an
		// arithmetic shift would round down to -4. The ymfm FM rule goes beyond 16 bits, while the
		// mame SSG rule holds 40000 at 32767.
		EXPECT_EQ(c.rule(c.in), c.out);
	}
}

TEST(CoreAdapter, NukedKeepsWhatItWasStartedWith)
{
	chip::Nuked2608 core;
	int ssgRate = 0;
	core.startDevice(3993600, ssgRate, 1024);
	EXPECT_EQ(core.clock(), 3993600);
	EXPECT_EQ(core.dramSize(), 1024u);
	// Half the usual clock gives half the SSG rate: 3993600 / 32 = 124800.
	EXPECT_EQ(ssgRate, 124800);
	EXPECT_EQ(core.adpcmRamSize(), 1024u);
}

TEST(CoreAdapter, YmfmMemoryAccessClasses)
{
	chip::Ymfm2608 core;
	int ssgRate = 0;
	// With 4096 bytes of RAM, 4095 is the last valid address and 4096 the first one outside.
	core.startDevice(kClock, ssgRate, 4096);
	auto& mem = core.memoryInterface();
	using A = chip::Ymfm2608::AccessClass;
	const uint8_t* rom = emu::Ym2608::rhythmRom();
	// 8192 bytes put the last valid ROM address at 0x1FFF, which the cases below rely on.
	ASSERT_EQ(emu::Ym2608::rhythmRomSize(), 8192u);
	mem.externalWrite(A::AdpcmB, 4095, 0x77);
	mem.externalWrite(A::AdpcmB, 4096, 0x66);  // past the RAM: ignored
	mem.externalWrite(A::AdpcmA, 0, 0x66);     // the ROM is read-only
	struct Case
	{
		const char* name;
		A type;
		uint32_t address;
		int expected;
	} cases[] = {
		{"rhythm first byte", A::AdpcmA, 0, rom[0]},
		{"rhythm last byte", A::AdpcmA, 0x1FFF, rom[0x1FFF]},
		{"rhythm past the image", A::AdpcmA, 0x2000, 0},
		{"RAM last byte", A::AdpcmB, 4095, 0x77},
		{"RAM past its size", A::AdpcmB, 4096, 0},
		{"RAM far past", A::AdpcmB, 0xFFFFFFFF, 0},
		{"io reads nothing", A::Io, 0, 0},
		{"pcm reads nothing", A::Pcm, 0, 0},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(mem.externalRead(c.type, c.address), c.expected);
	}
	EXPECT_EQ(core.adpcmRam()[4095], 0x77) << "the RAM the chip plays from";
}
