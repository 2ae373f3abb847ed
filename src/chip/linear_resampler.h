#pragma once
#include <cstdint>
#include "chip/resampler.h"

namespace chip
{
// Linear interpolation between neighbouring internal samples. The position of the next
// output frame and the last two input samples carry from block to block, so the part runs
// at exactly its rate and block edges are seamless.
class LinearResampler final : public AbstractResampler
{
public:
	void init(int srcRate, int destRate, size_t maxDuration) override;
	void reset() override;
	int** interpolate(int** src, size_t nSamples, size_t intrSize) override;
	size_t calculateInternalSampleSize(size_t nSamples, bool& isValid) override;

private:
	// Position of the next output frame in internal samples from the start of the next
	// block, times destRate_; between -2 and 0 the frame falls among the kept samples.
	int64_t position_ = 0;
	int history_[2][2] = {{0, 0}, {0, 0}};  // per channel: the second last and the last input sample

	void clearState();
};
}
