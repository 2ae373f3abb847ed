#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "chip/emu/ym2608.h"

// The SSG, rhythm and ADPCM-B parts as the program reaches them: through the chip's ports.

namespace
{
constexpr uint32_t CLOCK = 7987200;
constexpr size_t RAM = 262144;

double rms(const std::vector<int32_t>& v)
{
	double s = 0;
	for (int32_t x : v) {
		s += double(x) * x;
	}
	return std::sqrt(s / std::max<size_t>(1, v.size()));
}
}

TEST(Ym2608Parts, SsgRendersAtAThirtySecondOfTheClockAndReadsBack)
{
	emu::Ym2608 chip(CLOCK, RAM);
	EXPECT_EQ(chip.ssgRate(), 249600u);
	chip.write(0x00, 142);
	chip.write(0x01, 0x10);  // high bits above the 4-bit field are dropped
	chip.write(0x07, 0x3E);
	chip.write(0x08, 15);
	chip.writeAddress(0, 0x01);
	EXPECT_EQ(chip.readData(), 0x00);
	chip.writeAddress(0, 0x07);
	EXPECT_EQ(chip.readData(), 0x3E);

	std::vector<int32_t> out(249600);
	chip.generateSsg(out.data(), out.size());
	long rises = 0;
	for (size_t i = 1; i < out.size(); ++i) {
		rises += out[i - 1] == 0 && out[i] > 0;
	}
	EXPECT_NEAR(rises, 878.9, 1.5);
	EXPECT_EQ(*std::max_element(out.begin(), out.end()), 4095);
}

TEST(Ym2608Parts, RhythmAndAdpcmBReachTheFmOutput)
{
	emu::Ym2608 chip(CLOCK, RAM);
	std::vector<int32_t> l(5000), r(5000);
	chip.generateFm(l.data(), r.data(), l.size());
	EXPECT_EQ(rms(l), 0.0);

	chip.write(0x11, 63);
	chip.write(0x18, 0x9F);  // bass drum, left only
	chip.write(0x10, 0x01);
	chip.generateFm(l.data(), r.data(), l.size());
	EXPECT_GT(rms(l), 500.0);
	EXPECT_EQ(rms(r), 0.0);
	chip.write(0x10, 0x81);

	// Store 64 bytes of a loud pattern through port B, then play it to the right only.
	const uint8_t seq[][2] = { { 0x10, 0x80 }, { 0x00, 0x61 }, { 0x00, 0x60 }, { 0x01, 0x02 }, { 0x0C, 0xFF },
		{ 0x0D, 0x1F }, { 0x02, 0 }, { 0x03, 0 }, { 0x04, 1 }, { 0x05, 0 } };
	for (auto [reg, v] : seq) {
		chip.write(0x100u | reg, v);
	}
	for (int i = 0; i < 64; ++i) {
		chip.write(0x108, i % 4 < 2 ? 0x77 : 0xFF);
	}
	chip.write(0x100, 0x00);
	EXPECT_EQ(chip.adpcmRam()[0], 0x77);
	EXPECT_EQ(chip.adpcmRam()[63], 0xFF);
	EXPECT_EQ(chip.adpcmRam()[64], 0x00);
	EXPECT_EQ(chip.adpcmRamSize(), RAM);

	const uint8_t playSeq[][2] = { { 0x00, 0x21 }, { 0x09, 0x00 }, { 0x0A, 0x80 }, { 0x0B, 0xFF }, { 0x00, 0xA0 },
		{ 0x01, 0x42 } };
	for (auto [reg, v] : playSeq) {
		chip.write(0x100u | reg, v);
	}
	chip.writeAddress(1, 0x10);
	EXPECT_TRUE(chip.readData() & 0x20) << "busy while playing";
	std::vector<int32_t> l2(200), r2(200);
	chip.generateFm(l2.data(), r2.data(), l2.size());
	EXPECT_GT(rms(r2), 500.0);
	// The parts reach the DAC a sample after they are computed: the first sample still has the
	// drum's last one.
	EXPECT_EQ(rms(std::vector<int32_t>(l2.begin() + 1, l2.end())), 0.0);
	chip.generateFm(l2.data(), r2.data(), l2.size());
	chip.writeAddress(1, 0x10);
	EXPECT_EQ(chip.readData() & 0x24, 0x04) << "stopped with the end flag after 128 codes";
}

TEST(Ym2608Parts, AnyWriteOnEitherPortIsSafe)
{
	emu::Ym2608 chip(CLOCK, 4096);
	std::vector<int32_t> l(3), r(3), s(3);
	for (uint32_t addr = 0; addr < 0x200; ++addr) {
		for (int v = 0; v < 256; ++v) {
			chip.write(addr, uint8_t(v));
			chip.readData();
		}
		chip.generateFm(l.data(), r.data(), 3);
		chip.generateSsg(s.data(), 3);
		ASSERT_GE(s[0], 0);
		ASSERT_LE(s[0] * 2, 32767);
	}
	chip.reset();
	for (int i = 0; i < 100; ++i) {
		chip.generateFm(l.data(), r.data(), 3);
		chip.generateSsg(s.data(), 3);
	}
	EXPECT_EQ(s[2], 0);
	EXPECT_EQ(emu::Ym2608::rhythmRomSize(), 8192u);
}
