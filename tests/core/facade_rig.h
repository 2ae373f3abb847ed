/*
 * Renders a composer tick by tick in memory, measures the sound, and copies modules out to bytes
 * and bytes into containers. The rate set in makeConfiguration is the one the other helpers count
 * in. playTicks collects the left channel, window cuts a stretch of it by seconds, and rms or
 * toneFrequency measures that stretch, with noteFrequency giving a pitch to compare.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>
#include "chip/signal_measure.h"
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "io/binary_container.h"

namespace facade_rig
{
constexpr int kRate = 44100;
// 44100 / 60 is exactly 735, so 60 ticks make one second without drift.
constexpr int kFramesPerTick = kRate / 60;

inline std::shared_ptr<Configuration> makeConfiguration()
{
	auto config = std::make_shared<Configuration>();
	config->setSampleRate(kRate);
	config->setBufferLength(40);
	config->setMixerVolumeMaster(100);
	config->setMixerVolumeFM(0.0);
	config->setMixerVolumeSSG(0.0);
	return config;
}

// What the audio stream does: one tick, then the frames up to the next tick.
struct Render
{
	std::vector<double> left;
	std::vector<int> playingOrders;
	std::vector<int> playingSteps;
	bool renderFailed = false;
};

inline Render playTicks(OrrisComposer& oc, int ticks)
{
	Render r;
	std::vector<int16_t> buf(2 * kFramesPerTick);
	for (int t = 0; t < ticks; ++t) {
		// Order and step are read after the tick and before its frames, so entry t belongs to the
		// samples from t * 735.
		oc.streamCountUp();
		r.playingOrders.push_back(oc.getPlayingOrderNumber());
		r.playingSteps.push_back(oc.getPlayingStepNumber());
		if (!oc.getStreamSamples(buf.data(), kFramesPerTick)) r.renderFailed = true;
		// Frames are interleaved left and right; even indices are the left channel.
		for (int i = 0; i < kFramesPerTick; ++i) r.left.push_back(buf[2 * static_cast<size_t>(i)]);
	}
	return r;
}

inline std::vector<double> window(const std::vector<double>& s, double fromSec, double toSec)
{
	const size_t from = std::min(s.size(), static_cast<size_t>(fromSec * kRate));
	const size_t to = std::min(s.size(), static_cast<size_t>(toSec * kRate));
	std::vector<double> w(s.begin() + static_cast<std::ptrdiff_t>(from), s.begin() + static_cast<std::ptrdiff_t>(to));
	double mean = 0.0;
	for (double x : w) mean += x;
	if (!w.empty()) mean /= static_cast<double>(w.size());
	// Without its mean, a constant offset adds nothing to rms.
	for (double& x : w) x -= mean;
	return w;
}

inline double rms(const std::vector<double>& s)
{
	double e = 0.0;
	for (double x : s) e += x * x;
	return s.empty() ? 0.0 : std::sqrt(e / static_cast<double>(s.size()));
}

// The strongest tone over the largest power-of-two stretch from the start of s.
inline double toneFrequency(const std::vector<double>& s)
{
	// One second, 44100 samples, gives n = 32768, about 0.74 s.
	size_t n = 1;
	while (n * 2 <= s.size()) n *= 2;
	return signal_measure::analyse(std::vector<double>(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n)), kRate)
		.frequency;
}

// Equal temperament from A4 = 440 Hz; note numbers run octave * 12 + name from C of octave 0.
inline double noteFrequency(int octave, int name)
{
	// Octave 4, name 9 gives 57, hence 440 Hz; name 0 gives about 261.6 Hz.
	return 440.0 * std::pow(2.0, (octave * 12 + name - 57) / 12.0);
}

inline std::vector<uint8_t> saved(OrrisComposer& oc)
{
	io::BinaryContainer c;
	oc.saveModule(c);
	std::vector<uint8_t> bytes;
	for (size_t i = 0; i < c.size(); ++i) bytes.push_back(c.readUint8(i));
	return bytes;
}

inline io::BinaryContainer containerOf(const std::vector<uint8_t>& bytes)
{
	io::BinaryContainer c;
	for (uint8_t b : bytes) c.appendUint8(b);
	return c;
}
}
