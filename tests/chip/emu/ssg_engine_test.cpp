/*
 * Checks the SSG engine on its own by writing registers, rendering samples and measuring the
 * result as pitch, level, duty or number of changes. Expected values come from the clock
 * arithmetic: one sample is 32 master clocks, so periods in registers turn directly into sample
 * counts. Engine state carries over from one render to the next, so tests build a new engine where
 * they need a known start and reuse one where continuity is the point. The last test ties the two
 * ways of generating together, sample by sample and in blocks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "chip/emu/ssg_engine.h"

namespace
{
// 249600 samples per second, so rendering 249600 samples covers exactly one second and counts
// taken over it are already rates.
constexpr double RATE = 7987200.0 / 32.0;
constexpr double CLOCK = 7987200.0;

// Consecutive calls on one engine yield one continuous signal, because nothing is reset between
// them.
std::vector<int32_t> render(emu::SsgEngine& ssg, size_t n)
{
	std::vector<int32_t> v(n);
	for (auto& x : v) {
		x = ssg.generate();
	}
	return v;
}

// Frequency from the rising crossings of the midpoint between the extremes.
double measureFrequency(const std::vector<int32_t>& v, double rate)
{
	// The vector must not be empty, since both iterators are dereferenced. A constant signal never
	// rises above its midpoint and ends up returning 0.
	const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
	const double mid = (*lo + *hi) / 2.0;
	long first = -1;
	long last = -1;
	long count = 0;
	for (size_t i = 1; i < v.size(); ++i) {
		if (v[i - 1] <= mid && v[i] > mid) {
			if (first < 0) {
				first = static_cast<long>(i);
			}
			last = static_cast<long>(i);
			++count;
		}
	}
	if (count < 2) {
		return 0.0;
	}
	// Whole cycles between the first and last crossing are counted, so partial cycles at either
	// end do not skew the result: 5 crossings span 4 cycles.
	return (count - 1) * rate / (last - first);
}

// Share of samples equal to the highest value. A constant signal therefore gives 1.0, which the
// mixer test relies on for "neither".
double fractionHigh(const std::vector<int32_t>& v)
{
	const auto hi = *std::max_element(v.begin(), v.end());
	return std::count(v.begin(), v.end(), hi) / static_cast<double>(v.size());
}

// Writes are applied in list order. Envelope set-ups put 0x0D last because writing it restarts the
// envelope, which then starts with its period already in place.
void setup(emu::SsgEngine& ssg, std::initializer_list<std::pair<uint8_t, uint8_t>> writes)
{
	for (auto [r, v] : writes) {
		ssg.write(r, v);
	}
}
}

TEST(SsgEngine, TonePeriodSetsPitchAtAQuarterOfTheMasterClock)
{
	const uint32_t periods[] = { 142, 1, 500, 0xFFF };
	for (uint32_t p : periods) {
		SCOPED_TRACE("period " + std::to_string(p));
		emu::SsgEngine ssg;
		setup(ssg, { { 0x00, uint8_t(p & 0xFF) }, { 0x01, uint8_t(p >> 8) }, { 0x07, 0x3E }, { 0x08, 15 } });
		// The output toggles every p samples, so a cycle is 2p samples or 64p clocks: period 142
		// gives 7987200 / 9088 = 878.9 Hz.
		const double expected = CLOCK / (64.0 * p);
		EXPECT_NEAR(measureFrequency(render(ssg, 249600), RATE), expected, expected * 0.002);
	}
	emu::SsgEngine ssg;
	setup(ssg, { { 0x00, 142 }, { 0x07, 0x3E }, { 0x08, 15 } });
	EXPECT_NEAR(measureFrequency(render(ssg, 249600), RATE), 878.9, 0.2);
}

TEST(SsgEngine, EachChannelHasItsOwnPeriodAndTheyAdd)
{
	emu::SsgEngine ssg;
	setup(ssg, { { 0x00, 100 }, { 0x02, 200 }, { 0x04, 0x20 }, { 0x05, 0x01 }, { 0x07, 0x38 }, { 0x08, 15 },
				   { 0x09, 15 }, { 0x0A, 15 } });
	const auto v = render(ssg, 249600);
	// All three high together give three times a channel's full level; nothing more.
	EXPECT_EQ(*std::max_element(v.begin(), v.end()), 3 * 4095);
	EXPECT_EQ(*std::min_element(v.begin(), v.end()), 0);
	for (int ch = 0; ch < 3; ++ch) {
		emu::SsgEngine one;
		const uint32_t p[] = { 100, 200, 0x120 };
		one.write(uint8_t(2 * ch), uint8_t(p[ch] & 0xFF));
		one.write(uint8_t(2 * ch + 1), uint8_t(p[ch] >> 8));
		// A clear bit enables a tone, so only this channel's bit is cleared: channel 1 gives 0x3D.
		one.write(0x07, uint8_t(0x3F & ~(1 << ch)));
		one.write(uint8_t(0x08 + ch), 15);
		SCOPED_TRACE("channel " + std::to_string(ch));
		EXPECT_NEAR(measureFrequency(render(one, 249600), RATE), CLOCK / (64.0 * p[ch]), 0.5);
	}
}

TEST(SsgEngine, RepeatingEnvelopesRunAtTheirPeriod)
{
	struct Case
	{
		uint8_t shape;
		uint32_t period;
		double hz;
	};
	// A pass is 32 steps of one period each. Sawtooth shapes 8 and 12 repeat every pass, so period
	// 9 gives 249600 / 288 = 866.7 Hz; triangles 10 and 14 need two passes and run at half that.
	const Case cases[] = {
		{ 12, 9, 866.7 },
		{ 8, 9, 866.7 },
		{ 14, 9, 433.3 },
		{ 10, 9, 433.3 },
		{ 12, 300, CLOCK / (1024.0 * 300) },
		{ 14, 0x1000, CLOCK / (2048.0 * 0x1000) },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE("shape " + std::to_string(c.shape) + " period " + std::to_string(c.period));
		emu::SsgEngine ssg;
		// Tone and noise off: the channel outputs its level, here the envelope.
		setup(ssg, { { 0x07, 0x3F }, { 0x08, 0x10 }, { 0x0B, uint8_t(c.period & 0xFF) },
					   { 0x0C, uint8_t(c.period >> 8) }, { 0x0D, c.shape } });
		// The slowest case runs at about 0.95 Hz. One second could not hold the two rising
		// crossings the measurement needs, so four are rendered.
		const auto v = render(ssg, c.hz < 10 ? 249600 * 4 : 249600);
		EXPECT_NEAR(measureFrequency(v, RATE), c.hz, c.hz * 0.002);
		// 32 steps: 30 audible levels and silence (the chip's DAC gives steps 0 and 1 no level).
		EXPECT_EQ(std::set<int32_t>(v.begin(), v.end()).size(), 31u);
	}
}

TEST(SsgEngine, EveryEnvelopeShapeStartsAndEndsAsTheChipDoes)
{
	// What the output does once the first pass is over: stays silent, stays at full level, or
	// keeps moving between both.
	enum End { Zero, Full, Runs };
	struct Case
	{
		uint8_t shape;
		bool startsLow;
		End end;
	};
	const Case cases[] = {
		{ 0, false, Zero }, { 1, false, Zero }, { 2, false, Zero }, { 3, false, Zero },
		{ 4, true, Zero }, { 5, true, Zero }, { 6, true, Zero }, { 7, true, Zero },
		{ 8, false, Runs }, { 9, false, Zero }, { 10, false, Runs }, { 11, false, Full },
		{ 12, true, Runs }, { 13, true, Full }, { 14, true, Runs }, { 15, true, Zero },
	};
	constexpr uint32_t period = 4;
	for (const auto& c : cases) {
		SCOPED_TRACE("shape " + std::to_string(c.shape));
		emu::SsgEngine ssg;
		setup(ssg, { { 0x07, 0x3F }, { 0x08, 0x10 }, { 0x0B, period }, { 0x0D, c.shape } });
		const auto first = render(ssg, period);
		EXPECT_EQ(first.front() < 100, c.startsLow);
		// Long after the first 32 steps:
		const auto later = render(ssg, period * 32 * 10);
		// At period 4 a pass takes 128 samples, so skipping 256 more leaves the first pass behind.
		// The remaining 1024 samples hold eight passes, enough for a running shape to reach both
		// extremes.
		const auto [lo, hi] = std::minmax_element(later.begin() + period * 64, later.end());
		switch (c.end) {
		case Zero:
			EXPECT_EQ(*hi, 0);
			break;
		case Full:
			EXPECT_EQ(*lo, 4095);
			break;
		case Runs:
			EXPECT_EQ(*lo, 0);
			EXPECT_EQ(*hi, 4095);
			break;
		}
	}
}

TEST(SsgEngine, WritingTheShapeRestartsTheEnvelopeEvenWithTheSameValue)
{
	emu::SsgEngine ssg;
	// Shape 13 climbs once and holds the top.
	setup(ssg, { { 0x07, 0x3F }, { 0x08, 0x10 }, { 0x0B, 2 }, { 0x0D, 13 } });
	// At period 2 the climb takes about 64 samples, so 200 are enough to reach the top and hold
	// there.
	auto v = render(ssg, 200);
	EXPECT_EQ(v.back(), 4095);
	ssg.write(0x0D, 13);
	v = render(ssg, 2);
	EXPECT_EQ(v.front(), 0);
	// Writing any other register leaves it running.
	render(ssg, 200);
	ssg.write(0x0B, 2);
	// A restart would make this sample 0, as it did after the shape write above.
	EXPECT_EQ(render(ssg, 1).front(), 4095);
}

TEST(SsgEngine, FixedLevelsFollowTheChipsDacCurve)
{
	// Measured on the chip, in dB below level 15: not even 3 dB steps.
	const double chipDb[16] = {0, -42.5, -37.65, -34.75, -31.18, -28.71, -25.43, -22.94, -19.52, -17.13, -13.92,
		-11.47, -8.07, -5.69, -2.47, 0};
	std::vector<double> peaks;
	for (uint8_t level = 0; level < 16; ++level) {
		emu::SsgEngine ssg;
		setup(ssg, { { 0x07, 0x3F }, { 0x08, level } });
		peaks.push_back(render(ssg, 4).back());
	}
	EXPECT_EQ(peaks[0], 0.0) << "level 0 is silent";
	EXPECT_EQ(peaks[15], 4095.0);
	// Starts at 1 because level 0 has a peak of 0, whose logarithm is minus infinity; the table's
	// first entry is never compared.
	for (int level = 1; level < 16; ++level) {
		SCOPED_TRACE("level " + std::to_string(level));
		// Integer rounding of the quietest steps costs up to about 0.2 dB.
		EXPECT_NEAR(20.0 * std::log10(peaks[level] / peaks[15]), chipDb[level], 0.25);
	}
}

TEST(SsgEngine, MixerChoosesToneNoiseBothOrNeither)
{
	struct Case
	{
		const char* name;
		uint8_t mixer;
		double highFraction;
		bool periodic;
	};
	// Tone and noise are combined as a logical AND: each is high half the time, so together they
	// are high about a quarter of it. With both disabled the channel stays high, which also counts
	// as periodic.
	const Case cases[] = {
		{ "tone", 0x3E, 0.5, true },
		{ "noise", 0x37, 0.5, false },
		{ "tone and noise", 0x36, 0.25, false },
		{ "neither", 0x3F, 1.0, true },
		// The other channels' bits do not reach channel A.
		{ "tone, others noisy", 0x0E, 0.5, true },
	};
	constexpr uint32_t period = 50;
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		emu::SsgEngine ssg;
		setup(ssg, { { 0x00, period }, { 0x06, 3 }, { 0x07, c.mixer }, { 0x08, 15 } });
		const auto v = render(ssg, 100000);
		EXPECT_NEAR(fractionHigh(v), c.highFraction, 0.02);
		bool periodic = true;
		// A tone cycle is 2 * period = 100 samples, so a pure tone equals itself shifted by that
		// much. The loop stops at the first mismatch.
		for (size_t i = 0; i + 2 * period < v.size() && periodic; ++i) {
			periodic = v[i] == v[i + 2 * period];
		}
		EXPECT_EQ(periodic, c.periodic);
	}
}

TEST(SsgEngine, NoisePeriodSetsTheNoiseRate)
{
	// The generator shifts at clock / (64 * period); its output changes on about half the shifts.
	const uint8_t periods[] = { 1, 4, 31 };
	for (uint8_t p : periods) {
		SCOPED_TRACE("noise period " + std::to_string(p));
		emu::SsgEngine ssg;
		setup(ssg, { { 0x06, p }, { 0x07, 0x37 }, { 0x08, 15 } });
		const auto v = render(ssg, 249600);
		long changes = 0;
		for (size_t i = 1; i < v.size(); ++i) {
			changes += v[i] != v[i - 1];
		}
		// Period 4 gives 31200 shifts a second and about 15600 changes. The 5% margin allows for
		// the randomness of the noise.
		const double expected = CLOCK / (64.0 * p) / 2.0;
		EXPECT_NEAR(changes, expected, expected * 0.05);
	}
}

TEST(SsgEngine, RegistersReadBackMaskedAndAnyWriteIsSafe)
{
	// Bits each register keeps: writing 0xFF to a coarse tone period reads back 0x0F, and to a
	// level 0x1F.
	const uint8_t masks[16] = { 0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0x1F, 0xFF, 0x1F, 0x1F, 0x1F, 0xFF, 0xFF, 0x0F,
		0xFF, 0xFF };
	emu::SsgEngine ssg;
	for (int r = 0; r < 16; ++r) {
		ssg.write(uint8_t(r), 0xFF);
		EXPECT_EQ(ssg.read(uint8_t(r)), masks[r]) << "register " << r;
	}
	// Every register number and value, then rendering: nothing leaves the level range.
	for (int r = 0; r < 256; ++r) {
		for (int v = 0; v < 256; v += 5) {
			ssg.write(uint8_t(r), uint8_t(v));
			const int32_t s = ssg.generate();
			ASSERT_GE(s, 0);
			ASSERT_LE(s, 3 * 4095);
		}
	}
	ssg.reset();
	for (int r = 0; r < 16; ++r) {
		EXPECT_EQ(ssg.read(uint8_t(r)), 0) << "register " << r << " after reset";
	}
}

TEST(SsgEngine, BlockRenderingMatchesSampleBySample)
{
	emu::SsgEngine one;
	emu::SsgEngine block;
	// Mixer 0x1A covers different paths at once: A is a tone under the envelope, B a constant
	// level, C tone and noise under the envelope.
	const std::pair<uint8_t, uint8_t> writes[] = { { 0x00, 37 }, { 0x02, 0x90 }, { 0x03, 0x02 }, { 0x04, 5 },
		{ 0x06, 7 }, { 0x07, 0x1A }, { 0x08, 0x10 }, { 0x09, 11 }, { 0x0A, 0x10 }, { 0x0B, 3 }, { 0x0D, 10 } };
	for (auto [r, v] : writes) {
		one.write(r, v);
		block.write(r, v);
	}
	// Blocks of uneven sizes, with a register change between two of them.
	const size_t sizes[] = { 1, 7, 1000, 333, 4096 };
	for (size_t n : sizes) {
		SCOPED_TRACE("block of " + std::to_string(n));
		std::vector<int32_t> b(n);
		block.generate(b.data(), n);
		EXPECT_EQ(render(one, n), b);
		// Both engines get the same write at the same sample position. Shape 9 restarts the
		// envelope, so the next block begins mid-way for tones and noise but afresh for the
		// envelope.
		one.write(0x0D, 9);
		block.write(0x0D, 9);
	}
}
