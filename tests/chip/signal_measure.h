#pragma once
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

// Spectrum measurements for sound tests: a windowed FFT, the strongest tone and the
// strongest component anywhere else.
namespace signal_measure
{
struct ToneReport
{
	double frequency = 0.0;  // Hz, peak refined by parabolic interpolation
	double level = 0.0;      // peak magnitude, linear
	double amplitude = 0.0;  // amplitude of the tone in sample units, from its energy
	double spurDb = 0.0;     // strongest component outside the tone, dB relative to the tone
};

inline void fft(std::vector<std::complex<double>>& a)
{
	const size_t n = a.size();
	for (size_t i = 1, j = 0; i < n; ++i) {
		size_t bit = n >> 1;
		for (; j & bit; bit >>= 1) j ^= bit;
		j ^= bit;
		if (i < j) std::swap(a[i], a[j]);
	}
	const double kPi = 3.14159265358979323846;
	for (size_t len = 2; len <= n; len <<= 1) {
		const std::complex<double> wl = std::polar(1.0, -2.0 * kPi / double(len));
		for (size_t i = 0; i < n; i += len) {
			std::complex<double> w(1.0);
			for (size_t k = 0; k < len / 2; ++k) {
				const auto u = a[i + k];
				const auto v = a[i + k + len / 2] * w;
				a[i + k] = u + v;
				a[i + k + len / 2] = u - v;
				w *= wl;
			}
		}
	}
}

// samples.size() must be a power of two. Components within `guardBins` of the peak count as the tone.
inline ToneReport analyse(const std::vector<double>& samples, double rate, size_t guardBins = 8)
{
	const size_t n = samples.size();
	const double kPi = 3.14159265358979323846;
	std::vector<std::complex<double>> a(n);
	double windowEnergy = 0.0;
	for (size_t i = 0; i < n; ++i) {
		// 4-term Blackman-Harris: side lobes near -92 dB, so leakage does not pose as a spur.
		const double x = 2.0 * kPi * double(i) / double(n);
		const double w = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
		a[i] = samples[i] * w;
		windowEnergy += w * w;
	}
	fft(a);
	const size_t half = n / 2;
	std::vector<double> mag(half);
	for (size_t i = 0; i < half; ++i) mag[i] = std::abs(a[i]);
	size_t peak = 1;
	for (size_t i = 1; i < half; ++i)
		if (mag[i] > mag[peak]) peak = i;
	ToneReport r;
	r.level = mag[peak];
	double offset = 0.0;
	if (peak > 0 && peak + 1 < half) {
		const double l = std::log(mag[peak - 1] + 1e-300), c = std::log(mag[peak] + 1e-300),
					 h = std::log(mag[peak + 1] + 1e-300);
		const double d = l - 2 * c + h;
		if (d != 0.0) offset = 0.5 * (l - h) / d;
	}
	r.frequency = (double(peak) + offset) * rate / double(n);
	double spur = 0.0;
	double toneEnergy = 0.0;
	for (size_t i = 0; i < half; ++i) {
		if (i + guardBins >= peak && i <= peak + guardBins) {
			toneEnergy += mag[i] * mag[i];
			continue;
		}
		spur = std::max(spur, mag[i]);
	}
	// Parseval: one side of the spectrum of A sin() holds N A^2 / 4 times the window energy.
	r.amplitude = std::sqrt(4.0 * toneEnergy / (double(n) * windowEnergy));
	r.spurDb = 20.0 * std::log10(std::max(spur, 1e-300) / r.level);
	return r;
}

inline std::vector<double> slice(const std::vector<int>& v, size_t from, size_t count)
{
	std::vector<double> out;
	for (size_t i = from; i < from + count && i < v.size(); ++i) out.push_back(v[i]);
	return out;
}

// The same without its mean, for unipolar sounds such as the SSG's.
inline std::vector<double> sliceAc(const std::vector<int>& v, size_t from, size_t count)
{
	std::vector<double> out = slice(v, from, count);
	double mean = 0.0;
	for (double x : out) mean += x;
	mean /= double(out.empty() ? 1 : out.size());
	for (double& x : out) x -= mean;
	return out;
}
}
