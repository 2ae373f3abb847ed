#include "chip/emu/rhythm_rom.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "chip/emu/rhythm_adpcma_decoder.h"

namespace emu
{
namespace
{
// The rhythm section plays at master clock / 432.
constexpr double RATE = 7987200.0 / 432.0;
constexpr double TWO_PI = 6.283185307179586;

// Deterministic white noise in -1..1, so the image is the same on every start.
class Noise
{
public:
	explicit Noise(uint32_t seed) : s_(seed) {}
	double next()
	{
		s_ ^= s_ << 13;
		s_ ^= s_ >> 17;
		s_ ^= s_ << 5;
		return static_cast<double>(s_) / 2147483648.0 - 1.0;
	}

private:
	uint32_t s_;
};

double decay(double t, double tau)
{
	return std::exp(-t / tau);
}

// A sine whose frequency falls exponentially from f0 to f1 with time constant tau.
class Sweep
{
public:
	Sweep(double f0, double f1, double tau) : f0_(f0), f1_(f1), tau_(tau) {}
	double next(double t)
	{
		const double s = std::sin(phase_);
		phase_ += TWO_PI * (f1_ + (f0_ - f1_) * decay(t, tau_)) / RATE;
		return s;
	}

private:
	double f0_, f1_, tau_;
	double phase_ = 0.0;
};

// Sum of square waves at inharmonic frequencies: the metallic core of cymbals and hats.
double metallic(double t)
{
	static constexpr double FREQS[] = { 587.0, 845.0, 1088.0, 1457.0, 1820.0, 2376.0 };
	double s = 0.0;
	for (double f : FREQS) {
		s += std::fmod(t * f, 1.0) < 0.5 ? 1.0 : -1.0;
	}
	return s / 6.0;
}

std::vector<double> bassDrum(size_t n)
{
	std::vector<double> v(n);
	Sweep body(120.0, 50.0, 0.035);
	Noise noise(0x1234567u);
	for (size_t i = 0; i < n; ++i) {
		const double t = i / RATE;
		const double click = (noise.next() * 0.5 + std::sin(TWO_PI * 1500.0 * t) * 0.5) * decay(t, 0.0012);
		v[i] = body.next(t) * decay(t, 0.075) + 0.6 * click;
	}
	return v;
}

std::vector<double> snare(size_t n)
{
	std::vector<double> v(n);
	Noise noise(0x2468ACEu);
	double prev = 0.0;
	double lp = 0.0;
	for (size_t i = 0; i < n; ++i) {
		const double t = i / RATE;
		const double x = noise.next();
		// A gentle band: first difference for brightness, one-pole low pass to tame the top.
		lp += 0.6 * ((x - prev) - lp);
		prev = x;
		const double body = std::sin(TWO_PI * 180.0 * t) + 0.4 * std::sin(TWO_PI * 330.0 * t);
		v[i] = 0.5 * body * decay(t, 0.03) + 1.2 * lp * decay(t, 0.055);
	}
	return v;
}

std::vector<double> topCymbal(size_t n)
{
	std::vector<double> v(n);
	Noise noise(0x13579BDu);
	double prevM = 0.0;
	double prevN = 0.0;
	for (size_t i = 0; i < n; ++i) {
		const double t = i / RATE;
		const double m = metallic(t) * metallic(t * 1.4142);
		const double x = noise.next();
		// First differences keep only the bright part of both sources.
		const double s = 0.7 * (m - prevM) + 0.45 * (x - prevN);
		prevM = m;
		prevN = x;
		v[i] = s * (0.8 * decay(t, 0.11) + 0.2 * decay(t, 0.02));
	}
	return v;
}

std::vector<double> hiHat(size_t n)
{
	std::vector<double> v(n);
	Noise noise(0x0FEDCBAu);
	double prevN = 0.0;
	double prevM = 0.0;
	for (size_t i = 0; i < n; ++i) {
		const double t = i / RATE;
		const double x = noise.next();
		const double m = metallic(t * 1.7);
		const double s = 0.7 * (x - prevN) + 0.4 * (m - prevM);
		prevN = x;
		prevM = m;
		v[i] = s * decay(t, 0.012);
	}
	return v;
}

std::vector<double> tom(size_t n)
{
	std::vector<double> v(n);
	Sweep body(200.0, 120.0, 0.06);
	Noise noise(0x7654321u);
	for (size_t i = 0; i < n; ++i) {
		const double t = i / RATE;
		v[i] = body.next(t) * decay(t, 0.09) + 0.25 * noise.next() * decay(t, 0.002);
	}
	return v;
}

std::vector<double> rimShot(size_t n)
{
	std::vector<double> v(n);
	Noise noise(0x5A5A5A5u);
	for (size_t i = 0; i < n; ++i) {
		const double t = i / RATE;
		v[i] = std::sin(TWO_PI * 1700.0 * t) * decay(t, 0.006) + 0.35 * std::sin(TWO_PI * 480.0 * t) * decay(t, 0.004)
			+ 0.3 * noise.next() * decay(t, 0.0007);
	}
	return v;
}

// Scales to the wanted peak, fades the last tenth to silence and encodes into out,
// one byte per two samples, high nibble first.
void encode(std::vector<double> v, double peak, uint8_t* out)
{
	double max = 1e-9;
	for (double x : v) {
		max = std::max(max, std::abs(x));
	}
	const size_t n = v.size();
	const size_t fade = n / 10;
	RhythmAdpcmADecoder dec;
	dec.reset();
	for (size_t i = 0; i < n; ++i) {
		double g = peak / max;
		if (i >= n - fade) {
			g *= static_cast<double>(n - i) / fade;
		}
		const int32_t target = static_cast<int32_t>(std::lround(v[i] * g));
		const int32_t d = target - dec.value();
		const int32_t m = std::min<int32_t>(4 * std::abs(d) / dec.stepSize(), 7);
		const uint8_t code = static_cast<uint8_t>(m | (d < 0 ? 8 : 0));
		dec.decode(code);
		if (i % 2 == 0) {
			out[i / 2] = static_cast<uint8_t>(code << 4);
		}
		else {
			out[i / 2] |= code;
		}
	}
}

std::array<uint8_t, RhythmRom::SIZE> build()
{
	std::array<uint8_t, RhythmRom::SIZE> rom{};
	using Synth = std::vector<double> (*)(size_t);
	static constexpr Synth SYNTHS[6] = { bassDrum, snare, topCymbal, hiHat, tom, rimShot };
	static constexpr double PEAKS[6] = { 1900.0, 1700.0, 1300.0, 1200.0, 1700.0, 1500.0 };
	for (size_t d = 0; d < 6; ++d) {
		const RhythmRom::Range r = RhythmRom::RANGES[d];
		encode(SYNTHS[d]((r.end - r.start) * 2), PEAKS[d], rom.data() + r.start);
	}
	return rom;
}
}

const uint8_t* RhythmRom::data()
{
	static const std::array<uint8_t, SIZE> ROM = build();
	return ROM.data();
}
}
