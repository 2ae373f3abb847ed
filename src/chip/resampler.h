#pragma once
#include <atomic>
#include <cstddef>
#include <memory>

namespace chip
{
// Converts one block of a chip part's internal-rate samples (left and right) into the same
// stretch of time at the output rate.
class AbstractResampler
{
public:
	// The most samples one block may hold, at either rate.
	static constexpr size_t kMaxBlock = 65536;

	AbstractResampler();
	virtual ~AbstractResampler();
	AbstractResampler(const AbstractResampler&) = delete;
	AbstractResampler& operator=(const AbstractResampler&) = delete;

	virtual void init(int srcRate, int destRate, size_t maxDuration);
	virtual void reset();
	virtual void setDestributionRate(int destRate);
	virtual void setMaxDuration(size_t maxDuration);
	// src: two channel arrays of intrSize internal samples; nSamples output frames wanted.
	// Returns two channel arrays of nSamples output samples (src itself when rates are equal).
	virtual int** interpolate(int** src, size_t nSamples, size_t intrSize) = 0;
	// Internal samples one block of nSamples output frames needs.
	virtual size_t calculateInternalSampleSize(size_t nSamples, bool& isValid);

	int getSourceRate() const { return srcRate_; }
	int getDestributionRate() const { return destRate_; }
	size_t getMaxDuration() const { return maxDuration_.load(); }

protected:
	int srcRate_ = 0;
	int destRate_ = 0;
	std::atomic<size_t> maxDuration_{0};  // set from the GUI thread while a render may run
	float rateRatio_ = 0.0f;
	std::unique_ptr<int[]> destBuf_[2];
	int* destPtr_[2];

	bool ratesUsable() const { return srcRate_ > 0 && destRate_ > 0; }
};
}
