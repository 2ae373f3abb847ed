#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

// Drum and tone recordings made up for the screenshots: what a user would import.
namespace sample_sounds
{
inline int16_t clip(double v)
{
	return static_cast<int16_t>(std::clamp(v, -32767.0, 32767.0));
}

// A bass drum: a sine falling from 150 Hz to 50 Hz under a fast decay.
inline std::vector<int16_t> kick(uint32_t rate)
{
	std::vector<int16_t> s(rate * 3 / 10);
	double phase = 0.0;
	for (size_t i = 0; i < s.size(); ++i) {
		const double t = static_cast<double>(i) / rate;
		phase += 2.0 * M_PI * (50.0 + 100.0 * std::exp(-t * 30.0)) / rate;
		s[i] = clip(30000.0 * std::exp(-t * 9.0) * std::sin(phase));
	}
	return s;
}

// A snare: a 190 Hz body and noise, both decaying.
inline std::vector<int16_t> snare(uint32_t rate)
{
	std::mt19937 gen(7);
	std::uniform_real_distribution<double> noise(-1.0, 1.0);
	std::vector<int16_t> s(rate / 4);
	for (size_t i = 0; i < s.size(); ++i) {
		const double t = static_cast<double>(i) / rate;
		const double body = std::sin(2.0 * M_PI * 190.0 * t) * std::exp(-t * 25.0);
		s[i] = clip(24000.0 * (0.6 * body + 0.5 * noise(gen) * std::exp(-t * 14.0)));
	}
	return s;
}

// A closed hi-hat: bright noise of 60 ms.
inline std::vector<int16_t> hat(uint32_t rate)
{
	std::mt19937 gen(11);
	std::uniform_real_distribution<double> noise(-1.0, 1.0);
	std::vector<int16_t> s(rate * 6 / 100);
	double prev = 0.0;
	for (size_t i = 0; i < s.size(); ++i) {
		const double t = static_cast<double>(i) / rate;
		const double n = noise(gen);
		s[i] = clip(16000.0 * (n - prev) * std::exp(-t * 60.0));
		prev = n;
	}
	return s;
}

// A plucked string chord: three partials of C, E and G fading out.
inline std::vector<int16_t> pluck(uint32_t rate)
{
	std::vector<int16_t> s(rate * 6 / 10);
	const double notes[] = { 261.63, 329.63, 392.0 };
	for (size_t i = 0; i < s.size(); ++i) {
		const double t = static_cast<double>(i) / rate;
		double v = 0.0;
		for (double f : notes) v += std::sin(2.0 * M_PI * f * t) + 0.4 * std::sin(4.0 * M_PI * f * t);
		s[i] = clip(7000.0 * v * std::exp(-t * 4.0) * std::min(1.0, t * 400.0));
	}
	return s;
}
}
