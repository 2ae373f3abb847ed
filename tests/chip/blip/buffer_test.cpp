/*
 * Checks the buffer that turns level changes at clock times into samples at an output rate. Deltas
 * are added at clocks counted from the start of a frame, endFrame makes the samples of that frame
 * available, and readSamples takes them out. renderTone repeats this cycle for a sine, and the
 * tone tests measure pitch, level and unwanted components in the result. The other tests call the
 * buffer directly to check settling, capacity and the stereo layout.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "chip/blip/blip.h"
#include "chip/signal_measure.h"

namespace
{
constexpr double kPi = 3.14159265358979323846;

struct RateCase
{
	const char* name;
	double clockRate;
	double sampleRate;
	// Feeds the tone through addDeltaFast instead of addDelta; both have to meet the same limits.
	bool fast;
};

// Feeds a sine at the clock rate through the buffer in blocks of the given output sizes, the
// way the chip's resampler does, and returns every output sample.
std::vector<int> renderTone(const RateCase& c, double freq, double amp, size_t totalOut,
							const std::vector<int>& blockSizes)
{
	blip::Buffer* b = blip::create(65536);
	blip::setRates(b, c.clockRate, c.sampleRate);
	std::vector<int> out;
	std::vector<short> tmp(65536);
	long long clock = 0;
	int last = 0;
	size_t block = 0;
	while (out.size() < totalOut) {
		int n = blockSizes[block++ % blockSizes.size()];
		// Only the samples still missing are asked for, as some may be waiting from the block
		// before.
		int need = blip::clocksNeeded(b, n - blip::samplesAvail(b));
		EXPECT_GE(need, 0);
		if (need < 0) break;
		// j restarts with each frame because delta times count from its start, while clock runs on
		// so that the sine keeps its phase across blocks.
		for (int j = 0; j < need; ++j, ++clock) {
			int v = static_cast<int>(std::lround(amp * std::sin(2 * kPi * freq * double(clock) / c.clockRate)));
			if (c.fast) blip::addDeltaFast(b, unsigned(j), v - last);
			else blip::addDelta(b, unsigned(j), v - last);
			// The buffer takes changes, not levels, so the last level has to carry over from block
			// to block.
			last = v;
		}
		blip::endFrame(b, unsigned(need));
		EXPECT_GE(blip::samplesAvail(b), n);
		int got = blip::readSamples(b, tmp.data(), n, 0);
		EXPECT_EQ(got, n);
		// Whole blocks are added, so the result may be longer than totalOut.
		out.insert(out.end(), tmp.begin(), tmp.begin() + got);
	}
	blip::destroy(b);
	return out;
}

const RateCase kRateCases[] = {
	{"ssg_to_44100", 249600, 44100, false},
	{"fm_to_44100", 55466, 44100, false},
	{"fm_to_48000", 55466, 48000, false},
	{"ssg_to_48000", 249600, 48000, false},
	{"fm_up_to_96000", 55466, 96000, false},
	{"ssg_to_96000", 249600, 96000, false},
	{"fast_fm_to_44100", 55466, 44100, true},
	{"fast_ssg_to_48000", 249600, 48000, true},
	{"fast_fm_up_to_96000", 55466, 96000, true},
};
}

TEST(BlipBuffer, ToneKeepsFrequencyAndSpursStayFiftyDbDown)
{
	for (const auto& c : kRateCases) {
		SCOPED_TRACE(c.name);
		// The first 512 samples are rendered but not measured, which keeps the onset of the tone
		// out of the analysis.
		auto out = renderTone(c, 1000.0, 12000.0, 512 + 16384, {735, 512, 1001, 64});
		auto r = signal_measure::analyse(signal_measure::slice(out, 512, 16384), c.sampleRate);
		EXPECT_NEAR(r.frequency, 1000.0, 0.5);
		EXPECT_LE(r.spurDb, -50.0);
		EXPECT_NEAR(r.amplitude, 12000.0, 12000.0 * 0.02) << "pass band keeps the level";
	}
}

// A tone above half the output rate would fold back if it were not filtered out: 30000 Hz at 44100
// would appear at 14100 Hz.
TEST(BlipBuffer, ToneAboveOutputNyquistDoesNotAlias)
{
	struct Case
	{
		RateCase rates;
		double freq;
	} cases[] = {
		{{"ssg_30k_to_44100", 249600, 44100, false}, 30000},
		{{"ssg_40k_to_48000", 249600, 48000, false}, 40000},
		{{"fm_26k_to_44100", 55466, 44100, false}, 26000},
		{{"fast_ssg_30k_to_44100", 249600, 44100, true}, 30000},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.rates.name);
		auto out = renderTone(c.rates, c.freq, 12000.0, 512 + 8192, {735});
		double peak = 0.0;
		for (size_t i = 512; i < out.size(); ++i) peak = std::max(peak, std::abs(double(out[i])));
		// 50 dB below 12000 is about 37.9, so a peak of 37 passes and 38 fails. The floor of 1
		// keeps the logarithm away from zero when the output is silent.
		EXPECT_LE(20.0 * std::log10(std::max(peak, 1.0) / 12000.0), -50.0) << "peak " << peak;
	}
}

TEST(BlipBuffer, BlockEdgesLeaveNoTrace)
{
	// Any split into blocks gives the very samples of one continuous run.
	for (const auto& c : kRateCases) {
		SCOPED_TRACE(c.name);
		auto whole = renderTone(c, 1000.0, 12000.0, 9000, {9000});
		auto split = renderTone(c, 1000.0, 12000.0, 9000, {1, 37, 735, 2, 882, 100});
		// Five rounds of the split sizes make 8785 samples, and 1, 37 and 735 more end the run at
		// 9558, so only the first 9000 are compared.
		ASSERT_GE(split.size(), whole.size());
		for (size_t i = 0; i < whole.size(); ++i) {
			ASSERT_EQ(split[i], whole[i]) << "sample " << i;
		}
	}
}

TEST(BlipBuffer, StepSettlesToItsHeight)
{
	struct Case
	{
		const char* name;
		int delta;
	} cases[] = {{"up", 20000}, {"down", -32768}, {"small", 1}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		blip::Buffer* b = blip::create(4096);
		blip::setRates(b, 249600, 44100);
		blip::addDelta(b, 100, c.delta);
		// 20000 clocks give about 3533 samples (20000 * 44100 / 249600), which fits the 4096 and
		// leaves the step at clock 100 ample time to settle.
		blip::endFrame(b, 20000);
		std::vector<short> out(4096);
		int n = blip::readSamples(b, out.data(), 4096, 0);
		ASSERT_GT(n, 3000);
		EXPECT_EQ(out[0], 0);
		EXPECT_EQ(out[size_t(n) - 1], c.delta);
		blip::destroy(b);
	}
}

TEST(BlipBuffer, ClocksNeededRefusesWhatDoesNotFit)
{
	blip::Buffer* b = blip::create(1000);
	EXPECT_LT(blip::clocksNeeded(b, 10), 0) << "rates unset";
	blip::setRates(b, 55466, 44100);
	EXPECT_EQ(blip::clocksNeeded(b, 0), 0);
	int k = blip::clocksNeeded(b, 1000);
	// 1000 samples take 1000 * 55466 / 44100 = 1257.7 clocks, so either neighbouring whole number
	// will do.
	EXPECT_GE(k, 1257);
	EXPECT_LE(k, 1258);
	EXPECT_LT(blip::clocksNeeded(b, 1001), 0);
	blip::endFrame(b, unsigned(k));
	EXPECT_EQ(blip::samplesAvail(b), 1000);
	EXPECT_LT(blip::clocksNeeded(b, 1), 0) << "full";
	std::vector<short> out(2000, 7);
	EXPECT_EQ(blip::readSamples(b, out.data(), 2000, 0), 1000);
	EXPECT_EQ(out[1000], 7) << "nothing written past what was available";
	EXPECT_EQ(blip::samplesAvail(b), 0);
	// A delta far past the buffer's reach is dropped, not written out of bounds.
	blip::addDelta(b, 4000000000u, 1000);
	blip::addDeltaFast(b, 4000000000u, 1000);
	blip::clear(b);
	EXPECT_EQ(blip::samplesAvail(b), 0);
	blip::destroy(b);
}

TEST(BlipBuffer, StereoReadFillsEveryOtherSlot)
{
	blip::Buffer* b = blip::create(256);
	blip::setRates(b, 44100, 44100);
	blip::addDelta(b, 0, 500);
	blip::endFrame(b, 200);
	// The -1 marks slots that were not written; with the stereo flag the samples go to slots 0, 2
	// and so on up to 398.
	std::vector<short> out(400, -1);
	int n = blip::readSamples(b, out.data(), 200, 1);
	ASSERT_EQ(n, 200);
	EXPECT_EQ(out[2 * 199], 500);
	for (int i = 0; i < 200; ++i) EXPECT_EQ(out[size_t(2 * i + 1)], -1);
	blip::destroy(b);
}
