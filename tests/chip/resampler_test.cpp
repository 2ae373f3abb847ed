/*
 * Holds the linear resampler and both modes of the blip resampler to the same demands on rate,
 * pitch, block edges and silence. drive plays the part of the chip: it asks how many internal
 * samples a block needs, generates exactly that many and passes them to interpolate. The
 * resamplers carry state from block to block, so a test may call drive repeatedly on one object to
 * see what earlier sound leaves behind. Each call to drive restarts its signal at sample 0,
 * however.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>
#include "chip/blip_resampler.h"
#include "chip/linear_resampler.h"
#include "chip/signal_measure.h"

namespace
{
constexpr double kPi = 3.14159265358979323846;

struct Kind
{
	const char* name;
	// A factory rather than an object, so that each test and case starts with a resampler free of
	// earlier state.
	std::function<std::unique_ptr<chip::AbstractResampler>()> make;
};

const Kind kKinds[] = {
	{"linear", [] { return std::make_unique<chip::LinearResampler>(); }},
	{"blip", [] { return std::make_unique<chip::BlipResampler>(false); }},
	{"blip fast", [] { return std::make_unique<chip::BlipResampler>(true); }},
};

// Drives a resampler block by block as the chip does, with a signal given per internal
// sample; every block's input lives in arrays of exactly the size asked for, so reading
// past them is caught by the address sanitizer.
struct Rendered
{
	std::vector<int> out[2];
	size_t internalTotal = 0;
};

Rendered drive(chip::AbstractResampler& r, const std::vector<size_t>& blocks, size_t totalOut,
		  const std::function<int(size_t, int)>& signal)
{
	Rendered run;
	size_t b = 0;
	// Whole blocks are rendered, so the output can be longer than totalOut.
	while (run.out[0].size() < totalOut) {
		const size_t n = blocks[b++ % blocks.size()];
		bool valid = false;
		const size_t k = r.calculateInternalSampleSize(n, valid);
		EXPECT_TRUE(valid);
		// Without this the loop would never end, as no output would be added.
		if (!valid) break;
		std::vector<int> in[2] = {std::vector<int>(k), std::vector<int>(k)};
		for (size_t j = 0; j < k; ++j)
			for (int ch = 0; ch < 2; ++ch) in[ch][j] = signal(run.internalTotal + j, ch);
		int* src[2] = {in[0].data(), in[1].data()};
		int** o = r.interpolate(src, n, k);
		// Copied before in goes out of scope: at equal rates interpolate returns src itself, so o
		// may point into these arrays.
		for (int ch = 0; ch < 2; ++ch) run.out[ch].insert(run.out[ch].end(), o[ch], o[ch] + n);
		run.internalTotal += k;
	}
	return run;
}

std::function<int(size_t, int)> sine(double freq, double rate, double amp)
{
	return [=](size_t i, int ch) {
		// The channel number shifts the phase by one radian, so the two channels carry different
		// samples.
		return int(std::lround(amp * std::sin(2 * kPi * freq * double(i) / rate + ch)));
	};
}
}

TEST(Resampler, EqualRatesPassTheInputThrough)
{
	for (const auto& kind : kKinds) {
		SCOPED_TRACE(kind.name);
		auto r = kind.make();
		r->init(55466, 55466, 100);
		bool valid = false;
		EXPECT_EQ(r->calculateInternalSampleSize(735, valid), 735u);
		EXPECT_TRUE(valid);
		int a[4] = {1, 2, 3, 4}, b[4] = {5, 6, 7, 8};
		int* src[2] = {a, b};
		// Compares the pointers, not the samples: equal rates must hand back the caller's arrays
		// without copying.
		EXPECT_EQ(r->interpolate(src, 4, 4), src);
	}
}

TEST(Resampler, BlockOfOneTickAsksForTheRoundedUpInternalSamples)
{
	// 735 frames of 44100 Hz are 924.17 internal samples of 55466 Hz.
	for (const auto& kind : kKinds) {
		SCOPED_TRACE(kind.name);
		auto r = kind.make();
		r->init(55466, 44100, 100);
		bool valid = false;
		EXPECT_EQ(r->calculateInternalSampleSize(735, valid), 925u);
		EXPECT_TRUE(valid);
	}
}

TEST(Resampler, PartRunsAtExactlyItsRate)
{
	struct Case
	{
		const char* name;
		int src, dest;
		std::vector<size_t> blocks;
	} cases[] = {
		{"fm to 44100", 55466, 44100, {735}},
		{"ssg to 48000", 249600, 48000, {800, 13, 1}},
		{"fm up to 96000", 55466, 96000, {1600, 7}},
		{"ssg to 96000", 249600, 96000, {1}},
	};
	for (const auto& kind : kKinds) {
		for (const auto& c : cases) {
			SCOPED_TRACE(std::string(kind.name) + " " + c.name);
			auto r = kind.make();
			r->init(c.src, c.dest, 100);
			Rendered run = drive(*r, c.blocks, 48000, [](size_t, int) { return 0; });
			// Rounding up must not add up over the blocks. At 249600 to 96000 a frame needs 2.6
			// samples; asking for 3 in each of 48000 one-frame blocks would give 144000 instead of
			// 124800. The tolerance here is 2.6 + 2 samples, however long the run.
			const double exact = double(run.out[0].size()) * c.src / c.dest;
			// No drift: only the look-ahead of the newest frame separates the two.
			EXPECT_NEAR(double(run.internalTotal), exact, double(c.src) / c.dest + 2.0);
		}
	}
}

TEST(Resampler, ToneKeepsItsFrequencyAcrossBlocks)
{
	struct Case
	{
		const char* name;
		int src, dest;
	} cases[] = {
		{"fm to 44100", 55466, 44100},
		{"ssg to 44100", 249600, 44100},
		{"fm up to 96000", 55466, 96000},
	};
	for (const auto& kind : kKinds) {
		for (const auto& c : cases) {
			SCOPED_TRACE(std::string(kind.name) + " " + c.name);
			auto r = kind.make();
			r->init(c.src, c.dest, 100);
			// The extra 1024 frames are cut off before the analysis, so that the start from
			// silence does not count as distortion.
			Rendered run = drive(*r, {735, 100, 1, 882}, 1024 + 16384, sine(1000.0, c.src, 10000.0));
			auto rep = signal_measure::analyse(signal_measure::slice(run.out[0], 1024, 16384), c.dest);
			EXPECT_NEAR(rep.frequency, 1000.0, 0.5);
			EXPECT_NEAR(rep.amplitude, 10000.0, 200.0);
			// Linear interpolation filters poorly and leaves strong aliases and images, so it is
			// held to frequency and amplitude only.
			if (std::string(kind.name) != "linear") {
				EXPECT_LE(rep.spurDb, -50.0);
			}
		}
	}
}

TEST(Resampler, LinearBlockEdgesAreSeamless)
{
	// A ramp stays a ramp of constant slope, whatever the block sizes.
	struct Case
	{
		const char* name;
		int src, dest;
		std::vector<size_t> blocks;
	} cases[] = {
		{"down", 55466, 44100, {735, 3, 1}},
		{"up", 44100, 96000, {7, 1, 2, 300}},
		{"far up", 8000, 96000, {1, 5}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		chip::LinearResampler r;
		r.init(c.src, c.dest, 100);
		// The ramp reaches about 5 million in the first case, so this also requires that the
		// linear resampler does not clamp to 16 bits.
		Rendered run = drive(r, c.blocks, 4000, [](size_t i, int) { return int(i) * 1000; });
		const double slope = 1000.0 * c.src / c.dest;
		EXPECT_EQ(run.out[0][0], 0) << "the first frame is the first sample";
		// Skips the first steps, where the ramp starts out of silence. The margin of 1.5 allows
		// for both frames being rounded to integers.
		for (size_t i = 3; i < run.out[0].size(); ++i) {
			ASSERT_NEAR(run.out[0][i] - run.out[0][i - 1], slope, 1.5) << "frame " << i;
		}
	}
}

TEST(Resampler, BlipClampsLoudInputInsteadOfWrapping)
{
	chip::BlipResampler r(false);
	r.init(55466, 44100, 100);
	Rendered run = drive(r, {735}, 2000, [](size_t i, int ch) { return ch == 0 ? 40000 : -50000; });
	// The first 200 frames are left out because the filter needs time to settle after the jump
	// from 0.
	for (size_t i = 200; i < run.out[0].size(); ++i) {
		ASSERT_EQ(run.out[0][i], 32767) << i;
		ASSERT_EQ(run.out[1][i], -32768) << i;
	}
}

TEST(Resampler, BlipShortBlockHoldsTheNewestLevelNotOldSamples)
{
	chip::BlipResampler r(false);
	r.init(55466, 44100, 100);
	drive(r, {735}, 735 * 4, [](size_t i, int) { return int(i % 100) * 300; });  // leaves old content
	Rendered level = drive(r, {735}, 735 * 2, [](size_t, int) { return 5000; });
	// A block given no internal samples has nothing new to read.
	int* src[2] = {nullptr, nullptr};
	// The null pointers must not be read when the count is 0; each frame repeats the level where
	// the previous block ended.
	int** o = r.interpolate(src, 735, 0);
	for (int ch = 0; ch < 2; ++ch)
		for (size_t i = 0; i < 735; ++i) ASSERT_EQ(o[ch][i], level.out[ch].back()) << i;
}

TEST(Resampler, RateChangeRestartsFromSilence)
{
	for (const auto& kind : kKinds) {
		SCOPED_TRACE(kind.name);
		auto r = kind.make();
		r->init(55466, 44100, 123);
		drive(*r, {735}, 3000, [](size_t, int) { return 7000; });
		r->setDestributionRate(48000);
		EXPECT_EQ(r->getDestributionRate(), 48000);
		EXPECT_EQ(r->getSourceRate(), 55466);
		EXPECT_EQ(r->getMaxDuration(), 123u);
		bool valid = false;
		EXPECT_EQ(r->calculateInternalSampleSize(800, valid), 925u);  // ceil(800 * 1.1555)
		Rendered run = drive(*r, {800}, 800, [](size_t, int) { return 0; });
		// Must be 0 from the very first frame: nothing of the level 7000 may leak through the
		// change of rate.
		for (int v : run.out[0]) ASSERT_EQ(v, 0);
	}
}

TEST(Resampler, BlipChannelsStayIndependentWhenTheyPartWays)
{
	// Both channels alike for a while, then apart: each must come out as if resampled alone.
	auto both = [](size_t i, int ch) { return (ch == 1 && i > 3000) ? int(i % 77) * 200 : int(i % 50) * 300; };
	auto leftOnly = [&](size_t i, int) { return both(i, 0); };
	auto rightOnly = [&](size_t i, int) { return both(i, 1); };
	for (bool fast : {false, true}) {
		SCOPED_TRACE(fast ? "fast" : "normal");
		chip::BlipResampler stereo(fast), left(fast), right(fast);
		for (auto* r : {&stereo, &left, &right}) r->init(249600, 44100, 100);
		Rendered s = drive(stereo, {735, 100}, 4000, both);
		Rendered l = drive(left, {735, 100}, 4000, leftOnly);
		Rendered r = drive(right, {735, 100}, 4000, rightOnly);
		// Exact equality, not closeness: processing two channels together must not change a single
		// sample.
		EXPECT_EQ(s.out[0], l.out[0]);
		EXPECT_EQ(s.out[1], r.out[1]);
		// After a reset both channels start alike again.
		stereo.reset();
		Rendered again = drive(stereo, {735}, 1000, [](size_t, int) { return 1000; });
		EXPECT_EQ(again.out[0], again.out[1]);
	}
}

TEST(Resampler, ResetReturnsToSilence)
{
	// After a reset the chip itself is silent: the output must settle at 0, not at minus the
	// level held before.
	for (const auto& kind : kKinds) {
		SCOPED_TRACE(kind.name);
		auto r = kind.make();
		r->init(249600, 44100, 100);
		drive(*r, {735}, 3000, [](size_t, int) { return 7000; });
		r->reset();
		Rendered run = drive(*r, {735}, 2000, [](size_t, int) { return 0; });
		// A tail of 100 frames is tolerated here, unlike after a rate change; from then on the
		// output must be exactly 0.
		for (size_t i = 100; i < run.out[0].size(); ++i) ASSERT_EQ(run.out[0][i], 0) << i;
	}
}
