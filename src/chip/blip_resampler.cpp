/*
 * Turns blocks at the chip's internal rate into blocks at the output rate by feeding the changes
 * between input samples into a step buffer per channel and reading the filtered result back. The
 * caller first asks calculateInternalSampleSize how many input samples an output block needs, then
 * passes that many to interpolate. lastSample_ and lastOut_ carry the levels from block to block,
 * so they are zeroed whenever the buffers are cleared.
 */
#include "chip/blip_resampler.h"
#include <algorithm>
#include "chip/blip/blip.h"

namespace chip
{
BlipResampler::BlipResampler(bool fast)
	: buf_{blip::create(kMaxBlock), blip::create(kMaxBlock)},
	  fast_(fast),
	  scratch_(std::make_unique<int16_t[]>(kMaxBlock))
{
}

BlipResampler::~BlipResampler()
{
	blip::destroy(buf_[0]);
	blip::destroy(buf_[1]);
}

void BlipResampler::clearBuffers()
{
	for (int ch = 0; ch < 2; ++ch) {
		if (!buf_[ch]) continue;
		blip::clear(buf_[ch]);
		blip::setRates(buf_[ch], srcRate_, destRate_);
		lastSample_[ch] = 0;
		lastOut_[ch] = 0;
	}
	mono_ = true;
}

void BlipResampler::init(int srcRate, int destRate, size_t maxDuration)
{
	AbstractResampler::init(srcRate, destRate, maxDuration);
	clearBuffers();
}

void BlipResampler::setDestributionRate(int destRate)
{
	destRate_ = destRate;
	rateRatio_ = (destRate > 0) ? static_cast<float>(srcRate_) / static_cast<float>(destRate) : 0.0f;
	clearBuffers();
}

void BlipResampler::reset()
{
	for (int ch = 0; ch < 2; ++ch) {
		if (buf_[ch]) blip::clear(buf_[ch]);
		// The cleared buffer stands at level 0, so the next delta must be measured from 0.
		lastSample_[ch] = 0;
		lastOut_[ch] = 0;
	}
	mono_ = true;
}

size_t BlipResampler::calculateInternalSampleSize(size_t nSamples, bool& isValid)
{
	// Equal rates bypass the buffers: one input sample per output sample, matching interpolate,
	// which then returns src itself.
	if (srcRate_ == destRate_ && srcRate_ > 0) {
		isValid = true;
		return nSamples;
	}
	if (!buf_[0] || !buf_[1] || !ratesUsable() || nSamples > kMaxBlock) {
		isValid = false;
		return 0;
	}
	// Output left over from earlier blocks counts first: for 512 samples with 3 waiting, clocks
	// are asked for 509 more.
	const int avail = blip::samplesAvail(buf_[0]);
	const int k = blip::clocksNeeded(buf_[0], static_cast<int>(nSamples) - avail);
	isValid = (k >= 0);
	return isValid ? static_cast<size_t>(k) : 0;
}

void BlipResampler::renderChannel(int ch, const int* in, size_t n, size_t intrSize)
{
	blip::Buffer* b = buf_[ch];
	// One call for the whole block: the buffer steps through the clocks itself.
	lastSample_[ch] = b->addSteps(in, intrSize, lastSample_[ch], fast_);
	blip::endFrame(b, static_cast<unsigned int>(intrSize));
	const size_t m = std::min<size_t>(static_cast<size_t>(blip::samplesAvail(b)), n);
	const int got = blip::readSamples(b, scratch_.get(), static_cast<int>(m), 0);
	int* out = destPtr_[ch];
	for (int i = 0; i < got; ++i) out[i] = scratch_[size_t(i)];
	if (got > 0) lastOut_[ch] = out[got - 1];
	// Never hand back samples of an earlier block: hold the newest level instead.
	std::fill(out + got, out + n, lastOut_[ch]);
}

int** BlipResampler::interpolate(int** src, size_t nSamples, size_t intrSize)
{
	if (srcRate_ == destRate_ || !buf_[0] || !buf_[1]) return src;
	const size_t n = std::min(nSamples, kMaxBlock);
	if (mono_ && std::equal(src[0], src[0] + intrSize, src[1])) {
		renderChannel(0, src[0], n, intrSize);
		std::copy(destPtr_[0], destPtr_[0] + n, destPtr_[1]);
		lastSample_[1] = lastSample_[0];
		lastOut_[1] = lastOut_[0];
		return destPtr_;
	}
	// The right buffer has not been run since the last clear, so it must take over the left one's
	// state before the channels part; lastSample_ and lastOut_ are already equal. mono_ then stays
	// false until the next clear or reset.
	if (mono_) {
		*buf_[1] = *buf_[0];  // same sizes: copies without allocating
		mono_ = false;
	}
	renderChannel(0, src[0], n, intrSize);
	renderChannel(1, src[1], n, intrSize);
	return destPtr_;
}
}
