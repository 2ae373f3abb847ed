#include "chip/linear_resampler.h"
#include <algorithm>

namespace chip
{
namespace
{
int64_t floorDiv(int64_t a, int64_t b)
{
	int64_t q = a / b;
	if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
	return q;
}
}

void LinearResampler::init(int srcRate, int destRate, size_t maxDuration)
{
	AbstractResampler::init(srcRate, destRate, maxDuration);
	clearState();
}

void LinearResampler::reset()
{
	clearState();
}

void LinearResampler::clearState()
{
	position_ = 0;
	for (auto& h : history_) h[0] = h[1] = 0;
}

size_t LinearResampler::calculateInternalSampleSize(size_t nSamples, bool& isValid)
{
	isValid = ratesUsable();
	if (!isValid) return 0;
	if (srcRate_ == destRate_) return nSamples;
	if (nSamples == 0) return 0;
	// Every frame needs the internal sample at or after its position.
	const int64_t last = position_ + int64_t(nSamples - 1) * srcRate_;
	const int64_t index = floorDiv(last, destRate_);
	const bool onSample = (last - index * destRate_) == 0;
	const int64_t need = onSample ? index + 1 : index + 2;
	return static_cast<size_t>(std::max<int64_t>(need, 0));
}

int** LinearResampler::interpolate(int** src, size_t nSamples, size_t intrSize)
{
	if (srcRate_ == destRate_ || !ratesUsable()) return src;
	const size_t n = std::min(nSamples, kMaxBlock);
	const int64_t dest = destRate_;
	for (int ch = 0; ch < 2; ++ch) {
		const int* in = src[ch];
		const int* h = history_[ch];
		// Sample i of the stream seen by this block: the kept ones at -2 and -1, and never
		// past the last one rendered.
		auto at = [&](int64_t i) -> int {
			if (i < 0) return (i <= -2) ? h[0] : h[1];
			if (intrSize == 0) return h[1];
			return in[std::min<int64_t>(i, int64_t(intrSize) - 1)];
		};
		int* out = destPtr_[ch];
		int64_t pos = position_;
		for (size_t j = 0; j < n; ++j, pos += srcRate_) {
			const int64_t i = floorDiv(pos, dest);
			const int64_t frac = pos - i * dest;
			const int a = at(i);
			if (frac == 0) {
				out[j] = a;
			}
			else {
				const int b = at(i + 1);
				out[j] = static_cast<int>(double(a) + double(b - a) * double(frac) / double(dest));
			}
		}
	}
	position_ += int64_t(n) * srcRate_ - int64_t(intrSize) * dest;
	// Keep the newest two samples for the next block.
	for (int ch = 0; ch < 2; ++ch) {
		if (intrSize >= 2) {
			history_[ch][0] = src[ch][intrSize - 2];
			history_[ch][1] = src[ch][intrSize - 1];
		}
		else if (intrSize == 1) {
			history_[ch][0] = history_[ch][1];
			history_[ch][1] = src[ch][0];
		}
	}
	// A caller that renders more than asked must not push the position out of the kept range.
	position_ = std::max<int64_t>(position_, -2 * dest);
	return destPtr_;
}
}
