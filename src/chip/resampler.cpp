/*
 * Holds the rates, their ratio and the zeroed output buffers that a concrete resampler's
 * interpolate() works with, and tells how many source samples a block needs.
 */
#include "chip/resampler.h"
#include <cmath>

namespace chip
{
AbstractResampler::AbstractResampler()
{
	for (int ch = 0; ch < 2; ++ch) {
		destBuf_[ch] = std::make_unique<int[]>(kMaxBlock);  // zero-filled
		destPtr_[ch] = destBuf_[ch].get();
	}
}

AbstractResampler::~AbstractResampler() = default;

void AbstractResampler::init(int srcRate, int destRate, size_t maxDuration)
{
	srcRate_ = srcRate;
	destRate_ = destRate;
	maxDuration_ = maxDuration;
	rateRatio_ = (destRate > 0) ? static_cast<float>(srcRate) / static_cast<float>(destRate) : 0.0f;
}

void AbstractResampler::reset()
{
}

void AbstractResampler::setDestributionRate(int destRate)
{
	// The call is virtual, so a derived class's own init() also runs on a rate change.
	init(srcRate_, destRate, maxDuration_);
}

void AbstractResampler::setMaxDuration(size_t maxDuration)
{
	maxDuration_ = maxDuration;
}

size_t AbstractResampler::calculateInternalSampleSize(size_t nSamples, bool& isValid)
{
	isValid = ratesUsable();
	if (!isValid) return 0;
	// Rounds up so the block never runs short: 441 frames from 55466 to 44100 Hz need 554.66, so
	// 555.
	const float f = std::ceil(static_cast<float>(nSamples) * rateRatio_);
	return static_cast<size_t>(f);
}
}
