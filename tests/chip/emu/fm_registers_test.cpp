#include <gtest/gtest.h>

#include <random>
#include <string>

#include "fm_test_support.h"

using namespace fm_test;

namespace
{
TEST(FmRegisters, RatesFollowTheClock)
{
	emu::Ym2608 chip(kClock, 262144);
	EXPECT_EQ(chip.fmRate(), 55466u);
	EXPECT_EQ(chip.ssgRate(), 249600u);
}

TEST(FmRegisters, FmRegistersReadBackTheLastValueOnEitherPort)
{
	struct Case
	{
		uint32_t address;
		uint8_t value;
	};
	const Case cases[] = {{0x22, 0x0D}, {0x28, 0xF1}, {0x30, 0x71}, {0x4E, 0x7F}, {0xA4, 0x3F},
		{0xAC, 0x22}, {0xB2, 0x3F}, {0x134, 0x12}, {0x1A1, 0x80}, {0x1B6, 0xC7}};
	emu::Ym2608 chip(kClock, 262144);
	for (const Case& c : cases) {
		SCOPED_TRACE("register " + std::to_string(c.address));
		chip.write(c.address, c.value);
		EXPECT_EQ(chip.readData(), c.value);
	}
	// the read follows the address latched last, on whichever port
	chip.writeAddress(0, 0x30);
	EXPECT_EQ(chip.readData(), 0x71);
	chip.writeAddress(1, 0x34);
	EXPECT_EQ(chip.readData(), 0x12);
}

TEST(FmRegisters, ResetSilencesAndKeepsTheAdpcmRam)
{
	emu::Ym2608 chip(kClock, 262144);
	chip.adpcmRam()[1234] = 0x5A;
	ASSERT_EQ(chip.adpcmRamSize(), 262144u);
	for (int ch = 0; ch < 6; ++ch) {
		Voice v = singleCarrier(3);
		v.op[3].rr = 0;  // would ring forever after a key-off
		writeVoice(chip, ch, v);
		setFrequency(chip, ch, 4, 1040);
		keyOn(chip, ch);
	}
	ASSERT_GT(peak(renderLeft(chip, 1000)), 4000);
	chip.reset();
	const Stereo s = render(chip, 1000);
	EXPECT_EQ(peak(s.left), 0);
	EXPECT_EQ(peak(s.right), 0);
	EXPECT_EQ(chip.adpcmRam()[1234], 0x5A);
	chip.writeAddress(0, 0xB0);
	EXPECT_EQ(chip.readData(), 0);
}

TEST(FmRegisters, AnyWriteOnEitherPortIsSafe)
{
	// Module effects can write any register with any value; nothing may break or overflow.
	emu::Ym2608 chip(kClock, 262144);
	std::mt19937 rng(2608);
	std::uniform_int_distribution<int> byte(0, 255);
	std::vector<int32_t> left(64);
	std::vector<int32_t> right(64);
	for (int round = 0; round < 3000; ++round) {
		for (int k = 0; k < 16; ++k) {
			const int port = byte(rng) & 1;
			// mostly the FM range, sometimes anything, including 0x28 key-ons of every code
			const int reg = (byte(rng) & 3) ? 0x20 + byte(rng) % 0xA0 : byte(rng);
			chip.writeAddress(port, static_cast<uint8_t>(reg));
			chip.writeData(port, static_cast<uint8_t>(byte(rng)));
		}
		if (round % 16 == 0) chip.write(0x28, static_cast<uint8_t>(byte(rng)));
		chip.writeAddress(byte(rng) & 7, static_cast<uint8_t>(byte(rng)));  // out-of-range port numbers
		chip.writeData(-1, static_cast<uint8_t>(byte(rng)));
		chip.write(0xFFFFFFFFu, static_cast<uint8_t>(byte(rng)));
		chip.generateFm(left.data(), right.data(), left.size());
		for (size_t i = 0; i < left.size(); ++i) {
			ASSERT_GE(left[i], -32768);
			ASSERT_LE(left[i], 32767);
			ASSERT_GE(right[i], -32768);
			ASSERT_LE(right[i], 32767);
		}
	}
	// after all that, a reset brings back a clean, playable chip
	chip.reset();
	writeVoice(chip, 0, singleCarrier(3));
	setFrequency(chip, 0, 4, 1040);
	keyOn(chip, 0);
	EXPECT_NEAR(frequency(renderLeft(chip, 20000), 100), 440.1, 0.2);
}
}
