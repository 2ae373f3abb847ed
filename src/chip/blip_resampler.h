#pragma once
#include <cstdint>
#include <memory>
#include "chip/resampler.h"

namespace blip
{
class Buffer;
}

namespace chip
{
// Band-limited resampling: each internal sample's change is added as a band-limited step
// to a step buffer whose clock is the internal rate and whose sample rate is the output rate.
class BlipResampler final : public AbstractResampler
{
public:
	explicit BlipResampler(bool fast = false);
	~BlipResampler() override;

	void init(int srcRate, int destRate, size_t maxDuration) override;
	void reset() override;
	void setDestributionRate(int destRate) override;
	int** interpolate(int** src, size_t nSamples, size_t intrSize) override;
	size_t calculateInternalSampleSize(size_t nSamples, bool& isValid) override;

private:
	blip::Buffer* buf_[2];
	int16_t lastSample_[2] = {0, 0};
	int lastOut_[2] = {0, 0};  // held when a block reads fewer samples than asked
	bool fast_;
	std::unique_ptr<int16_t[]> scratch_;
	// While both channels have had the same input since the last clear, only the left buffer
	// is run and the right one stands for a copy of it (the SSG part is mono, FM often centred).
	bool mono_ = true;

	void clearBuffers();
	void renderChannel(int ch, const int* in, size_t n, size_t intrSize);
};
}
