#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chip/emu/rhythm_engine.h"
#include "chip/emu/rhythm_rom.h"

namespace
{
constexpr double FM_RATE = 7987200.0 / 144.0;
constexpr double PI = 3.141592653589793;

enum Drum { BassDrum, Snare, TopCymbal, HiHat, Tom, RimShot };
const char* const NAMES[6] = { "bass drum", "snare", "top cymbal", "hi-hat", "tom", "rim shot" };

struct Stereo
{
	std::vector<double> left, right;
};

emu::RhythmEngine makeEngine(uint8_t total = 63, uint8_t drumReg = 0xDF)
{
	emu::RhythmEngine r(emu::RhythmRom::data(), emu::RhythmRom::size());
	r.write(0x11, total);
	for (uint8_t d = 0; d < 6; ++d) {
		r.write(uint8_t(0x18 + d), drumReg);
	}
	return r;
}

Stereo render(emu::RhythmEngine& r, double seconds)
{
	const size_t n = size_t(seconds * FM_RATE);
	Stereo s{ std::vector<double>(n), std::vector<double>(n) };
	for (size_t i = 0; i < n; ++i) {
		int32_t l = 0, rr = 0;
		r.generate(l, rr);
		s.left[i] = l;
		s.right[i] = rr;
	}
	return s;
}

Stereo playDrum(int drum, double seconds, uint8_t total = 63, uint8_t drumReg = 0xDF)
{
	auto r = makeEngine(total, drumReg);
	r.write(0x10, uint8_t(1 << drum));
	return render(r, seconds);
}

double rms(const std::vector<double>& v, double fromSec, double toSec)
{
	const size_t a = size_t(fromSec * FM_RATE);
	const size_t b = std::min(v.size(), size_t(toSec * FM_RATE));
	double sum = 0;
	for (size_t i = a; i < b; ++i) {
		sum += v[i] * v[i];
	}
	return b > a ? std::sqrt(sum / (b - a)) : 0.0;
}

// The strongest frequency between lo and hi Hz in a Hann-windowed stretch of the output.
double dominantFrequency(const std::vector<double>& v, double fromSec, double lenSec, double lo, double hi)
{
	const size_t a = size_t(fromSec * FM_RATE);
	const size_t n = size_t(lenSec * FM_RATE);
	double best = 0, bestF = 0;
	for (double f = lo; f <= hi; f *= 1.005) {
		double re = 0, im = 0;
		for (size_t i = 0; i < n; ++i) {
			const double w = 0.5 - 0.5 * std::cos(2 * PI * i / n);
			re += v[a + i] * w * std::cos(2 * PI * f * i / FM_RATE);
			im += v[a + i] * w * std::sin(2 * PI * f * i / FM_RATE);
		}
		if (re * re + im * im > best) {
			best = re * re + im * im;
			bestF = f;
		}
	}
	return bestF;
}

// Sign changes per second: a rough measure of brightness.
double crossingRate(const std::vector<double>& v, double fromSec, double toSec)
{
	const size_t a = size_t(fromSec * FM_RATE);
	const size_t b = size_t(toSec * FM_RATE);
	long c = 0;
	for (size_t i = a + 1; i < b; ++i) {
		c += (v[i - 1] < 0) != (v[i] < 0);
	}
	return c / 2.0 / (toSec - fromSec);
}

double db(double a, double b)
{
	return 20.0 * std::log10(a / b);
}
}

TEST(RhythmEngine, EachDrumSoundsDecaysAndEnds)
{
	struct Case
	{
		Drum drum;
		double length;  // seconds after which the drum is over
	};
	const Case cases[] = { { BassDrum, 0.17 }, { Snare, 0.14 }, { TopCymbal, 0.34 }, { HiHat, 0.06 }, { Tom, 0.17 },
		{ RimShot, 0.03 } };
	for (const auto& c : cases) {
		SCOPED_TRACE(NAMES[c.drum]);
		auto r = makeEngine();
		r.write(0x10, uint8_t(1 << c.drum));
		EXPECT_TRUE(r.isPlaying(c.drum));
		const auto s = render(r, 0.5);
		const double start = rms(s.left, 0.0, 0.01);
		EXPECT_GT(start, 400.0) << "audible";  // at the chip's scale: a full FM channel peaks at 4094
		EXPECT_GT(start, 3.0 * rms(s.left, c.length * 0.6, c.length * 0.8)) << "decays";
		EXPECT_EQ(rms(s.left, c.length, 0.5), 0.0) << "ends";
		EXPECT_FALSE(r.isPlaying(c.drum));
	}
}

TEST(RhythmEngine, DrumsHaveTheirCharacter)
{
	// Bass drum and tom: pitched sweeps falling toward their resting pitch.
	auto bd = playDrum(BassDrum, 0.2);
	EXPECT_NEAR(dominantFrequency(bd.left, 0.0, 0.03, 40, 400), 100.0, 25.0);
	EXPECT_NEAR(dominantFrequency(bd.left, 0.08, 0.06, 30, 400), 52.0, 8.0);
	auto tom = playDrum(Tom, 0.2);
	EXPECT_NEAR(dominantFrequency(tom.left, 0.0, 0.03, 60, 600), 190.0, 15.0);
	EXPECT_NEAR(dominantFrequency(tom.left, 0.1, 0.06, 60, 600), 125.0, 8.0);
	// Snare: a 180 Hz body under bright noise.
	auto sd = playDrum(Snare, 0.2);
	EXPECT_NEAR(dominantFrequency(sd.left, 0.0, 0.05, 60, 400), 180.0, 8.0);
	EXPECT_GT(crossingRate(sd.left, 0.0, 0.1), 1000.0);
	// Rim shot: a short click near 1.7 kHz.
	auto rim = playDrum(RimShot, 0.05);
	EXPECT_NEAR(dominantFrequency(rim.left, 0.0, 0.015, 300, 5000), 1700.0, 60.0);
	// Cymbal and hi-hat: bright noise; the cymbal rings far longer.
	auto top = playDrum(TopCymbal, 0.4);
	auto hh = playDrum(HiHat, 0.4);
	EXPECT_GT(crossingRate(top.left, 0.0, 0.2), 3000.0);
	EXPECT_GT(crossingRate(hh.left, 0.0, 0.03), 3000.0);
	EXPECT_GT(rms(top.left, 0.2, 0.25), 50.0);
	EXPECT_EQ(rms(hh.left, 0.2, 0.25), 0.0);
}

TEST(RhythmEngine, DumpBitStopsOnlyTheNamedDrums)
{
	auto r = makeEngine();
	auto tomOnly = makeEngine();
	r.write(0x10, 0x11);  // bass drum and tom
	tomOnly.write(0x10, 0x10);
	render(r, 0.01);
	render(tomOnly, 0.01);
	r.write(0x10, 0x81);  // stop the bass drum
	EXPECT_FALSE(r.isPlaying(BassDrum));
	EXPECT_TRUE(r.isPlaying(Tom));
	// What is left is exactly the tom.
	EXPECT_EQ(render(r, 0.05).left, render(tomOnly, 0.05).left);
	r.write(0x10, 0xBF);
	EXPECT_EQ(rms(render(r, 0.02).left, 0.0, 0.02), 0.0);
}

TEST(RhythmEngine, TotalAndInstrumentLevelsAttenuateInThreeQuarterDecibelSteps)
{
	struct Case
	{
		const char* name;
		uint8_t total;
		uint8_t level;
		double attenuationDb;
	};
	const Case cases[] = {
		{ "instrument level 30", 63, 30, 0.75 },
		{ "instrument level 23", 63, 23, 6.0 },
		{ "instrument level 11", 63, 11, 15.0 },
		{ "total level 55", 55, 31, 6.0 },
		{ "total level 43", 43, 31, 15.0 },
		{ "both", 59, 27, 6.0 },
	};
	const double full = rms(playDrum(BassDrum, 0.05).left, 0.0, 0.05);
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		const auto s = playDrum(BassDrum, 0.05, c.total, uint8_t(0xC0 | c.level));
		EXPECT_NEAR(db(full, rms(s.left, 0.0, 0.05)), c.attenuationDb, 0.05);
	}
}

TEST(RhythmEngine, PanRoutesEachDrum)
{
	struct Case
	{
		uint8_t pan;
		bool left, right;
	};
	const Case cases[] = { { 0xC0, true, true }, { 0x80, true, false }, { 0x40, false, true }, { 0x00, false, false } };
	for (const auto& c : cases) {
		SCOPED_TRACE("pan bits " + std::to_string(c.pan));
		auto r = makeEngine();
		r.write(0x18 + Snare, uint8_t(c.pan | 31));
		r.write(0x10, uint8_t(1 << Snare | 1 << BassDrum));
		const auto s = render(r, 0.05);
		const auto bd = playDrum(BassDrum, 0.05);
		// The bass drum keeps both outputs; the snare adds only where it is routed.
		EXPECT_EQ(rms(s.left, 0, 0.05) != rms(bd.left, 0, 0.05), c.left);
		EXPECT_EQ(rms(s.right, 0, 0.05) != rms(bd.right, 0, 0.05), c.right);
	}
}

TEST(RhythmEngine, KeyOnRestartsAndAnyWriteIsSafe)
{
	// The rhythm clock runs at a third of the FM rate; restart on the same phase of it.
	const double span = 1500.5 / FM_RATE;  // 1500 samples
	auto r = makeEngine();
	r.write(0x10, 0x02);
	const auto first = render(r, span);
	r.write(0x10, 0x02);
	const auto again = render(r, span);
	EXPECT_EQ(first.left, again.left);

	for (int reg = 0; reg < 256; ++reg) {
		for (int v = 0; v < 256; v += 7) {
			r.write(uint8_t(reg), uint8_t(v));
			int32_t l = 0, rr = 0;
			r.generate(l, rr);
			ASSERT_LE(std::abs(l), 6 * 8192);
		}
	}
	// A ROM too small for some drums leaves those silent; no ROM at all leaves all silent.
	std::vector<uint8_t> small(emu::RhythmRom::data(), emu::RhythmRom::data() + 2000);
	emu::RhythmEngine part(small.data(), small.size());
	part.write(0x11, 63);
	part.write(0x18, 0xDF);
	part.write(0x1A, 0xDF);
	part.write(0x10, 0x3F);
	EXPECT_TRUE(part.isPlaying(BassDrum));
	EXPECT_FALSE(part.isPlaying(TopCymbal));
	emu::RhythmEngine none(nullptr, 8192);
	none.write(0x10, 0x3F);
	int32_t l = 0, rr = 0;
	for (int i = 0; i < 1000; ++i) {
		none.generate(l, rr);
	}
	EXPECT_EQ(l, 0);
}
