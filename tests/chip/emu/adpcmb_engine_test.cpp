#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "chip/emu/adpcmb_engine.h"
#include "chip/emu/ymb_codec.h"

namespace
{
constexpr size_t RAM = 262144;
constexpr double FM_RATE = 7987200.0 / 144.0;

void writeWord(emu::AdpcmBEngine& a, uint8_t lowReg, uint32_t v)
{
	a.write(lowReg, uint8_t(v & 0xFF));
	a.write(uint8_t(lowReg + 1), uint8_t(v >> 8));
}

// The controller's sequence for storing one sample into the ADPCM memory.
void store(emu::AdpcmBEngine& a, const std::vector<uint8_t>& bytes, uint32_t start, uint32_t stop,
	uint32_t limit = (RAM - 1) / 32)
{
	a.write(0x10, 0x80);
	a.write(0x00, 0x61);
	a.write(0x00, 0x60);
	a.write(0x01, 0x02);
	writeWord(a, 0x0C, limit);
	writeWord(a, 0x02, start);
	writeWord(a, 0x04, stop);
	for (uint8_t b : bytes) {
		a.write(0x08, b);
	}
	a.write(0x00, 0x00);
	a.write(0x10, 0x80);
}

void play(emu::AdpcmBEngine& a, uint32_t start, uint32_t stop, uint32_t deltaN, bool repeat = false,
	uint8_t pan = 0xC0, uint8_t level = 255)
{
	a.write(0x00, 0x21);
	writeWord(a, 0x02, start);
	writeWord(a, 0x04, stop);
	writeWord(a, 0x09, deltaN);
	a.write(0x0B, level);
	a.write(0x00, repeat ? 0xB0 : 0xA0);
	a.write(0x01, uint8_t(pan | 0x02));
}

struct Stereo
{
	std::vector<int32_t> left, right;
};

Stereo render(emu::AdpcmBEngine& a, size_t n)
{
	Stereo s{ std::vector<int32_t>(n), std::vector<int32_t>(n) };
	for (size_t i = 0; i < n; ++i) {
		a.generate(s.left[i], s.right[i]);
	}
	return s;
}

double rms(const std::vector<int32_t>& v, size_t from, size_t to)
{
	double sum = 0;
	for (size_t i = from; i < to; ++i) {
		sum += double(v[i]) * v[i];
	}
	return std::sqrt(sum / std::max<size_t>(1, to - from));
}

double zeroCrossingFrequency(const std::vector<int32_t>& v, size_t from, size_t to, double rate)
{
	long first = -1, last = -1, count = 0;
	for (size_t i = from + 1; i < to; ++i) {
		if (v[i - 1] < 0 && v[i] >= 0) {
			if (first < 0) {
				first = long(i);
			}
			last = long(i);
			++count;
		}
	}
	return count < 2 ? 0.0 : (count - 1) * rate / (last - first);
}

std::vector<uint8_t> sineSample(size_t samples, double period, double amplitude)
{
	std::vector<int16_t> pcm(samples);
	for (size_t i = 0; i < samples; ++i) {
		pcm[i] = int16_t(amplitude * std::sin(6.283185307179586 * i / period));
	}
	std::vector<uint8_t> out(samples / 2, 0);
	codec::ymb_encode(pcm.data(), pcm.size(), out.data());
	return out;
}

// Samples rendered until the unit stops, or n.
size_t playingLength(emu::AdpcmBEngine& a, size_t n)
{
	for (size_t i = 0; i < n; ++i) {
		int32_t l = 0, r = 0;
		a.generate(l, r);
		if (!(a.status() & emu::AdpcmBEngine::STATUS_BUSY)) {
			return i;
		}
	}
	return n;
}
}

TEST(AdpcmBEngine, StoreSequenceWritesFromTheStartAddress)
{
	struct Case
	{
		const char* name;
		uint32_t start;
		uint32_t stop;
		size_t count;
		size_t firstByte;
		size_t written;
	};
	const Case cases[] = {
		{ "64 bytes at block 0", 0, 1, 64, 0, 64 },
		{ "64 bytes at block 2", 2, 3, 64, 64, 64 },
		{ "past the stop block is dropped", 0, 0, 64, 0, 32 },
		{ "a block past the last one of the memory", 8191, 8200, 100, RAM - 32, 32 },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		emu::AdpcmBEngine a(RAM);
		std::vector<uint8_t> bytes(c.count);
		for (size_t i = 0; i < c.count; ++i) {
			bytes[i] = uint8_t(i + 1);
		}
		store(a, bytes, c.start, c.stop);
		const uint8_t* ram = a.ram();
		for (size_t i = 0; i < RAM; ++i) {
			const bool inside = i >= c.firstByte && i < c.firstByte + c.written;
			const uint8_t expected = inside ? uint8_t(i - c.firstByte + 1) : 0;
			ASSERT_EQ(ram[i], expected) << "byte " << i;
		}
	}
}

TEST(AdpcmBEngine, StoreStopsAtTheLimitAndNeverLeavesTheMemory)
{
	struct Case
	{
		const char* name;
		size_t ram;
		uint32_t start, stop, limit;
		size_t written;
	};
	const Case cases[] = {
		{ "limit before stop", RAM, 0, 10, 3, 128 },
		{ "limit before start", RAM, 5, 10, 3, 0 },
		{ "memory smaller than the addresses", 100, 0, 0xFFFF, 0xFFFF, 100 },
		{ "start beyond a small memory", 100, 50, 60, 0xFFFF, 0 },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		emu::AdpcmBEngine a(c.ram);
		store(a, std::vector<uint8_t>(1000, 0x5A), c.start, c.stop, c.limit);
		EXPECT_EQ(size_t(std::count(a.ram(), a.ram() + a.ramSize(), 0x5A)), c.written);
	}
}

TEST(AdpcmBEngine, EncodedSinePlaysAtItsPitchAndLevel)
{
	struct Case
	{
		double period;     // samples per cycle in the sample
		uint32_t deltaN;
		uint8_t level;
	};
	const Case cases[] = { { 32, 18904, 255 }, { 32, 18904, 128 }, { 20, 65535, 255 }, { 64, 9452, 64 } };
	for (const auto& c : cases) {
		SCOPED_TRACE("period " + std::to_string(c.period) + " delta-N " + std::to_string(c.deltaN) + " level "
			+ std::to_string(c.level));
		emu::AdpcmBEngine a(RAM);
		const auto bytes = sineSample(40000, c.period, 20000);
		store(a, bytes, 0, uint32_t((bytes.size() - 1) / 32));
		play(a, 0, uint32_t((bytes.size() - 1) / 32), c.deltaN, false, 0xC0, c.level);
		const auto out = render(a, 20000);
		const double rate = c.deltaN / 65536.0 * FM_RATE;
		EXPECT_NEAR(zeroCrossingFrequency(out.left, 2000, 20000, FM_RATE), rate / c.period, rate / c.period * 0.005);
		// Full scale at level 256 is half the DAC's range (16384), and the level is linear.
		const double expectedRms = 20000.0 / 32768.0 * 16384.0 * c.level / 256.0 / std::sqrt(2.0);
		EXPECT_NEAR(rms(out.left, 2000, 20000), expectedRms, expectedRms * 0.05);
		EXPECT_EQ(out.left, out.right);
	}
}

TEST(AdpcmBEngine, PlaysToTheLastByteOfTheStopBlockAndHoldsItsValue)
{
	// As on the die, the last byte of the stop block is where the sample ends.
	struct Case
	{
		uint32_t stop;
		size_t nibbles;
	};
	const Case cases[] = { { 0, 62 }, { 1, 126 }, { 7, 510 } };
	for (const auto& c : cases) {
		SCOPED_TRACE("stop " + std::to_string(c.stop));
		emu::AdpcmBEngine a(RAM);
		store(a, std::vector<uint8_t>(1024, 0x77), 0, 31);
		// Half a code per sample: the run lasts two samples per code.
		play(a, 0, c.stop, 0x8000);
		const size_t len = playingLength(a, 10000);
		EXPECT_NEAR(double(len), 2.0 * c.nibbles, 2.0);
		EXPECT_TRUE(a.status() & emu::AdpcmBEngine::STATUS_EOS);
		// Stopped, the output stays at the last value reached.
		const auto after = render(a, 100);
		EXPECT_GT(after.left.front(), 1000);
		EXPECT_EQ(*std::min_element(after.left.begin(), after.left.end()), after.left.front());
		EXPECT_EQ(*std::max_element(after.left.begin(), after.left.end()), after.left.front());
	}
}

TEST(AdpcmBEngine, RepeatLoopsFromTheStartRegisterAsItIsNow)
{
	emu::AdpcmBEngine a(RAM);
	// Block 0: a loud sine; block 1: silence (0x08 codes keep the predictor at rest).
	auto bytes = sineSample(64, 16, 20000);
	bytes.resize(64, 0x08);
	store(a, bytes, 0, 1);
	play(a, 0, 1, 65535, true);
	auto first = render(a, 128 * 5);
	EXPECT_EQ(a.status() & emu::AdpcmBEngine::STATUS_BUSY, emu::AdpcmBEngine::STATUS_BUSY) << "still playing";
	EXPECT_TRUE(a.status() & emu::AdpcmBEngine::STATUS_EOS);
	// Every pass begins loud.
	for (int pass = 0; pass < 4; ++pass) {
		EXPECT_GT(rms(first.left, pass * 128 + 4, pass * 128 + 60), 1000.0) << "pass " << pass;
	}
	// Moving the start register to block 1 makes the next passes play the silent block only.
	writeWord(a, 0x02, 1);
	render(a, 128);
	const auto later = render(a, 64 * 4);
	EXPECT_LT(rms(later.left, 0, later.left.size()), 50.0);
	// Without repeat the same sample plays once.
	play(a, 0, 1, 65535, false);
	EXPECT_NEAR(double(playingLength(a, 10000)), 128.0, 2.0);
}

// On the die every loop of a repeat is the same run of samples, and each restart costs a third
// of a sample: the loops take L, L, L + 1 samples in turn (the longer one has a second silent
// sample).
TEST(AdpcmBEngine, EveryRepeatPlaysAsTheOneBeforeAndEveryThirdHoldsASample)
{
	emu::AdpcmBEngine a(RAM);
	store(a, sineSample(256, 24, 20000), 0, 3);
	play(a, 0, 3, 0x6000, true);
	const auto out = render(a, 20000);
	// A stretch from inside the second loop, found again wherever it recurs.
	const size_t from = 1000, width = 64;
	std::vector<size_t> at;
	for (size_t i = from; i + width <= out.left.size(); ++i) {
		if (std::equal(out.left.begin() + from, out.left.begin() + from + width, out.left.begin() + i)) at.push_back(i);
	}
	ASSERT_GE(at.size(), 7u);
	std::vector<size_t> lengths;
	for (size_t i = 1; i < at.size(); ++i) lengths.push_back(at[i] - at[i - 1]);
	const size_t shortest = *std::min_element(lengths.begin(), lengths.end());
	// 254 codes at 3/8 of a code per sample, less the restart's own sample: ceil(677.33 - 1).
	EXPECT_EQ(shortest, 677u);
	size_t longer = 0;
	for (size_t i = 0; i < lengths.size(); ++i) {
		SCOPED_TRACE("loop " + std::to_string(i));
		EXPECT_TRUE(lengths[i] == shortest || lengths[i] == shortest + 1);
		if (lengths[i] > shortest) ++longer;
		if (i >= 3) { EXPECT_EQ(lengths[i], lengths[i - 3]); }
	}
	EXPECT_EQ(longer, lengths.size() / 3);
}

// The die puts out silence on the sample before each loop's first code, then the loop starts
// over from 0 as the first play did.
TEST(AdpcmBEngine, EveryRepeatIsSilentForTheSampleBeforeItsFirstCode)
{
	emu::AdpcmBEngine a(RAM);
	auto bytes = sineSample(256, 24, 20000);
	bytes[0] = 0x77;  // a loud start, far from 0
	store(a, bytes, 0, 3);
	play(a, 0, 3, 0x6000, true);
	const auto out = render(a, 5000);
	size_t silences = 0;
	for (size_t i = 100; i + 2 < out.left.size(); ++i) {
		if (out.left[i] != 0) continue;
		SCOPED_TRACE("silent at " + std::to_string(i));
		++silences;
		EXPECT_GT(std::abs(out.left[i - 1]), 200) << "the loop played up to here";
		EXPECT_GT(out.left[i + 1], 0) << "the next loop starts at once";
		EXPECT_LT(out.left[i + 1], out.left[i + 2]) << "and rises from 0";
	}
	EXPECT_EQ(silences, 7u);  // 5000 samples hold seven restarts of 677-678 samples
}

// The die interpolates between the means of each two consecutive decoded values (the first
// with the 0 before it), not between the decoded values: on a rectangle of alternating codes
// the output sits between the two levels. It puts out nothing on the start's own sample and
// decodes the first code on the next, so at two samples a code every odd sample carries a mean.
TEST(AdpcmBEngine, OutputInterpolatesTheMeansOfTwoDecodedValues)
{
	emu::AdpcmBEngine a(RAM);
	std::vector<uint8_t> bytes(64);
	for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = i < 4 ? 0x77 : 0x7F;  // rise, then +7 -7
	store(a, bytes, 0, 1);
	play(a, 0, 1, 0x8000);
	const auto out = render(a, 200);
	std::vector<int16_t> x(2 * bytes.size());
	codec::ymb_decode(bytes.data(), x.size(), x.data());
	auto atLevel = [](int32_t v) { return (v * 255) >> 9; };
	EXPECT_EQ(out.left[0], 0);
	EXPECT_EQ(out.left[1], 0);
	for (size_t k = 0; k < 90; ++k) {
		SCOPED_TRACE("code " + std::to_string(k));
		const int32_t mean = (int32_t(k ? x[k - 1] : 0) + x[k]) >> 1;
		ASSERT_EQ(out.left[2 * k + 3], atLevel(mean));
	}
}

TEST(AdpcmBEngine, PanAndControlBits)
{
	emu::AdpcmBEngine a(RAM);
	const auto bytes = sineSample(2048, 32, 20000);
	store(a, bytes, 0, 31);
	struct Case
	{
		uint8_t pan;
		bool left, right;
	};
	const Case cases[] = { { 0xC0, true, true }, { 0x80, true, false }, { 0x40, false, true }, { 0x00, false, false } };
	for (const auto& c : cases) {
		SCOPED_TRACE("pan " + std::to_string(c.pan));
		play(a, 0, 31, 30000, false, c.pan);
		const auto out = render(a, 1000);
		EXPECT_EQ(rms(out.left, 100, 1000) > 1000, c.left);
		EXPECT_EQ(rms(out.right, 100, 1000) > 1000, c.right);
	}
	// The reset bit stops playing at once.
	play(a, 0, 31, 30000);
	render(a, 100);
	a.write(0x00, 0xA1);
	EXPECT_FALSE(a.status() & emu::AdpcmBEngine::STATUS_BUSY);
	EXPECT_EQ(rms(render(a, 100).left, 0, 100), 0.0);
	// Started without the sample memory selected (CPU-fed playback): nothing plays.
	a.write(0x00, 0x80);
	EXPECT_FALSE(a.status() & emu::AdpcmBEngine::STATUS_BUSY);
	EXPECT_EQ(rms(render(a, 100).left, 0, 100), 0.0);
	// Flag reset clears the end flag; registers read back.
	a.write(0x10, 0x80);
	EXPECT_EQ(a.status() & emu::AdpcmBEngine::STATUS_EOS, 0);
	a.write(0x0B, 0x42);
	EXPECT_EQ(a.read(0x0B), 0x42);
}

TEST(AdpcmBEngine, AnyWriteIsSafe)
{
	emu::AdpcmBEngine a(4096);
	for (int r = 0; r < 256; ++r) {
		for (int v = 0; v < 256; v += 3) {
			a.write(uint8_t(r), uint8_t(v));
			a.write(0x08, uint8_t(v));
			int32_t l = 0, rr = 0;
			a.generate(l, rr);
			ASSERT_LE(std::abs(l), 8192);
		}
	}
	// Playback over a range far past a small memory reads silence, not out of bounds.
	play(a, 0, 0xFFFF, 65535, true);
	render(a, 20000);
}
