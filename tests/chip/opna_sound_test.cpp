/*
 * Renders simple tones through the emulated cores and measures what comes out: pitch, side, level
 * and continuity. A test builds a chip, queues the register writes of one FM or SSG tone, and
 * renders in blocks, during which the writes reach the core. The measurements skip the first 4096
 * frames, so the queued writes and the start of the tone stay out of them. Level tests compare two
 * renders with each other, so they do not depend on the absolute loudness of a core.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>
#include "chip/blip_resampler.h"
#include "chip/linear_resampler.h"
#include "chip/opna.h"
#include "chip/signal_measure.h"

namespace
{
constexpr int kClock = 7987200;

std::unique_ptr<chip::OPNA> makeChip(chip::OpnaEmulator emulator, int rate, bool blip = true)
{
	// The constructor prints the emulator choice to cerr; it is caught here to keep the test
	// output quiet.
	std::ostringstream quiet;
	auto* old = std::cerr.rdbuf(quiet.rdbuf());
	std::unique_ptr<chip::AbstractResampler> fm, ssg;
	if (blip) {
		fm = std::make_unique<chip::BlipResampler>();
		ssg = std::make_unique<chip::BlipResampler>();
	}
	else {
		fm = std::make_unique<chip::LinearResampler>();
		ssg = std::make_unique<chip::LinearResampler>();
	}
	auto opna = std::make_unique<chip::OPNA>(emulator, kClock, rate, 100, 262144, std::move(fm), std::move(ssg), nullptr);
	std::cerr.rdbuf(old);
	opna->setMasterVolume(100);
	return opna;
}

// One FM voice on channel 1 that is a plain sine: algorithm 7 with only operator 4 sounding.
void fmSine(chip::OPNA& opna, uint8_t pan, uint8_t block, uint16_t fnum)
{
	opna.setRegister(0xB0, 0x07);
	opna.setRegister(0xB4, pan);
	// The register offsets do not follow the operator numbers: operator 2 sits at 8 and operator 3
	// at 4.
	const uint32_t slots[4] = {0x00, 0x08, 0x04, 0x0C};  // operators 1, 2, 3, 4
	for (int op = 0; op < 4; ++op) {
		const uint32_t s = slots[op];
		opna.setRegister(0x30 + s, 0x01);
		// Total level is an attenuation: 0x00 is loudest, and 0x7F quiets the three other
		// carriers.
		opna.setRegister(0x40 + s, op == 3 ? 0x00 : 0x7F);
		opna.setRegister(0x50 + s, 0x1F);
		opna.setRegister(0x60 + s, 0x00);
		opna.setRegister(0x70 + s, 0x00);
		opna.setRegister(0x80 + s, 0x0F);
	}
	// The high byte goes first, as the chip holds it until the low byte is written. Block 5 with
	// fnum 1182 (0x49E) gives 0x2C, then 0x9E.
	opna.setRegister(0xA4, uint8_t((block << 3) | (fnum >> 8)));
	opna.setRegister(0xA0, uint8_t(fnum & 0xFF));
	// Keys on all four operators of channel 1, last, when the voice is complete.
	opna.setRegister(0x28, 0xF0);
}

// SSG channel A: a square tone at full level.
void ssgTone(chip::OPNA& opna, uint16_t period)
{
	opna.setRegister(0x00, uint8_t(period & 0xFF));
	opna.setRegister(0x01, uint8_t(period >> 8));
	// A set bit turns a source off: 0x3E leaves the tone of channel A alone running.
	opna.setRegister(0x07, 0x3E);
	opna.setRegister(0x08, 0x0F);
}

struct Stereo
{
	std::vector<int> left, right;
};

// Renders in blocks with a shorter last one if needed, and splits the interleaved frames into two
// sides. Frames are added even when mix fails, so the loop still ends and the failure shows as an
// expectation.
Stereo render(chip::OPNA& opna, size_t frames, size_t block = 735)
{
	Stereo s;
	std::vector<int16_t> buf;
	while (s.left.size() < frames) {
		const size_t n = std::min(block, frames - s.left.size());
		buf.assign(2 * n, 0);
		EXPECT_TRUE(opna.mix(buf.data(), n));
		for (size_t i = 0; i < n; ++i) {
			s.left.push_back(buf[2 * i]);
			s.right.push_back(buf[2 * i + 1]);
		}
	}
	return s;
}

double peakOf(const std::vector<int>& v, size_t from)
{
	double p = 0;
	for (size_t i = from; i < v.size(); ++i) p = std::max(p, std::abs(double(v[i])));
	return p;
}

struct EmulatorCase
{
	const char* name;
	chip::OpnaEmulator emulator;
};

// The order matters: the scaling test takes entry 0 as its reference and expects entry 2 to be
// ymfm.
const EmulatorCase kEmulators[] = {
	{"mame", chip::OpnaEmulator::Mame},
	{"nuked", chip::OpnaEmulator::Nuked},
	{"ymfm", chip::OpnaEmulator::Ymfm},
};
}

TEST(OPNASound, FmSineComesOutAtItsPitchOnItsSide)
{
	// f = fnum * (clock / 144) * 2^(block - 1) / 2^20: block 5, fnum 1182 is 1000.4 Hz.
	const double expected = 1182.0 * (kClock / 144) * 16.0 / 1048576.0;
	struct RateCase
	{
		int rate;
		bool blip;
	} rates[] = {{44100, true}, {48000, true}, {96000, true}, {44100, false}};
	for (const auto& e : kEmulators) {
		for (const auto& r : rates) {
			SCOPED_TRACE(std::string(e.name) + " " + std::to_string(r.rate) + (r.blip ? " blip" : " linear"));
			auto opna = makeChip(e.emulator, r.rate, r.blip);
			fmSine(*opna, 0x80, 5, 1182);  // left only
			Stereo s = render(*opna, 4096 + 16384);
			auto rep = signal_measure::analyse(signal_measure::sliceAc(s.left, 4096, 16384), r.rate);
			EXPECT_NEAR(rep.frequency, expected, 0.5);
			EXPECT_GT(rep.amplitude, 1000.0);
			// The linear resampler is held to pitch and level only; the spur limit applies to the
			// band-limited one.
			if (r.blip) {
				EXPECT_LE(rep.spurDb, -50.0);
			}
			EXPECT_LE(peakOf(s.right, 0), 1.0) << "nothing on the right";
		}
	}
}

TEST(OPNASound, SsgToneComesOutAtItsPitchOnBothSides)
{
	// Tone frequency = clock / 4 / (16 * period): period 125 is 998.4 Hz.
	const double expected = kClock / 4.0 / (16.0 * 125.0);
	for (const auto& e : kEmulators) {
		SCOPED_TRACE(e.name);
		auto opna = makeChip(e.emulator, 44100);
		ssgTone(*opna, 125);
		Stereo s = render(*opna, 4096 + 16384);
		auto rep = signal_measure::analyse(signal_measure::sliceAc(s.left, 4096, 16384), 44100);
		EXPECT_NEAR(rep.frequency, expected, 0.5);
		EXPECT_GT(rep.amplitude, 300.0);
		// The SSG tone has no pan setting, so both sides must match sample for sample.
		EXPECT_EQ(s.left, s.right);
	}
}

TEST(OPNASound, EmulatorChoicesScaleThePartsByTheirRules)
{
	// ymfm doubles the FM part where the other choices pass it as it is; its SSG part is at
	// three quarters where theirs is doubled.
	struct Case
	{
		const char* name;
		bool fm;
		// The SSG figure is three quarters over two: 0.75 / 2 = 0.375.
		double ymfmOverMame;
	} cases[] = {{"FM", true, 2.0}, {"SSG", false, 3.0 / 8.0}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		double level[3] = {};
		for (int i = 0; i < 3; ++i) {
			// 55466 is the FM part's own rate (7987200 / 144).
			auto opna = makeChip(kEmulators[i].emulator, 55466);
			opna->setVolumeFM(-12);  // keep the doubled sound clear of clipping
			opna->setVolumeSSG(-12);
			if (c.fm) fmSine(*opna, 0xC0, 5, 1182);
			else ssgTone(*opna, 125);
			Stereo s = render(*opna, 8192);
			level[i] = signal_measure::analyse(signal_measure::sliceAc(s.left, 4096, 4096), 55466).amplitude;
		}
		EXPECT_NEAR(level[1] / level[0], 1.0, 0.02) << "nuked as mame";
		EXPECT_NEAR(level[2] / level[0], c.ymfmOverMame, 0.02 * c.ymfmOverMame);
	}
}

TEST(OPNASound, PartVolumesFollowTheirDecibels)
{
	struct Case
	{
		const char* name;
		bool fm;
		double dB;
	} cases[] = {{"FM -6 dB", true, -6}, {"FM -20 dB", true, -20}, {"SSG -6 dB", false, -6}, {"SSG +3 dB", false, 3}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		auto measure = [&](double dB) {
			auto opna = makeChip(chip::OpnaEmulator::Mame, 44100);
			opna->setVolumeFM(c.fm ? dB : 0);
			opna->setVolumeSSG(c.fm ? 0 : dB);
			if (c.fm) fmSine(*opna, 0xC0, 5, 1182);
			else ssgTone(*opna, 125);
			Stereo s = render(*opna, 8192);
			return signal_measure::analyse(signal_measure::sliceAc(s.left, 4096, 4096), 44100).amplitude;
		};
		// Both renders sit 6 dB under the nominal level, so the +3 dB case is measured at -3
		// against -6. The other part stays at 0 dB but plays nothing.
		const double ref = measure(-6);
		const double got = measure(c.dB - 6);
		EXPECT_NEAR(20 * std::log10(got / ref), c.dB, 0.2);
	}
}

TEST(OPNASound, ToneIsSeamlessWhateverTheBlockSizes)
{
	for (bool blip : {true, false}) {
		SCOPED_TRACE(blip ? "blip" : "linear");
		auto a = makeChip(chip::OpnaEmulator::Mame, 44100, blip);
		auto b = makeChip(chip::OpnaEmulator::Mame, 44100, blip);
		fmSine(*a, 0xC0, 5, 1182);
		fmSine(*b, 0xC0, 5, 1182);
		Stereo whole = render(*a, 20000, 20000);
		// 20000 frames in blocks of 37 make 540 full blocks and one of 20. Equality is exact, so a
		// resampler position lost or rounded at a block edge would fail here.
		Stereo split = render(*b, 20000, 37);
		EXPECT_EQ(whole.left, split.left);
	}
}
