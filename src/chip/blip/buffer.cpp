#include "chip/blip/buffer.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <tuple>

namespace blip
{
namespace
{
// Modified Bessel function of the first kind, order 0, by its power series.
double besselI0(double x)
{
	double sum = 1.0;
	double term = 1.0;
	const double q = x * x / 4.0;
	for (int k = 1; k < 64; ++k) {
		term *= q / (double(k) * double(k));
		sum += term;
		if (term < sum * 1e-17) break;
	}
	return sum;
}

// Pass band edge as a fraction of the lower of the two rates.
constexpr double kCutoffOfLowerRate = 0.45;
constexpr int kMaxHalfWidth = 96;
}

Buffer::Buffer(size_t size)
	: size_(size)
{
	buf_.assign(size_ + 2, 0);
}

void Buffer::clear()
{
	std::fill(buf_.begin(), buf_.end(), 0);
	integrator_ = 0;
	offset_ = 0;
}

bool Buffer::setRates(double clockRate, double sampleRate)
{
	if (!(clockRate > 0.0) || !(sampleRate > 0.0) || sampleRate / clockRate > 1e6) {
		factor_ = 0;
		clear();
		return false;
	}
	factor_ = static_cast<uint64_t>(std::llround(sampleRate / clockRate * double(kOne)));
	if (factor_ == 0) factor_ = 1;
	// Cut-off in cycles per output sample: below half the lower rate, so downsampling does
	// not alias and upsampling does not pass the images of the input's sample steps.
	const double cutoff = kCutoffOfLowerRate * std::min(clockRate, sampleRate) / sampleRate;
	normal_ = sharedKernel(cutoff, 10.0, 8.0);
	fast_ = sharedKernel(cutoff, 6.0, 6.0);
	maxHalfWidth_ = std::max(normal_->halfWidth, fast_->halfWidth);
	buf_.assign(size_ + 2 * size_t(maxHalfWidth_) + 2, 0);
	clear();
	return true;
}

std::shared_ptr<const Buffer::Kernel> Buffer::sharedKernel(double cutoff, double zeroCrossings, double beta)
{
	struct Entry
	{
		double cutoff, zeroCrossings, beta;
		std::weak_ptr<const Kernel> kernel;
	};
	static std::mutex mutex;
	static std::vector<Entry> cache;
	std::lock_guard<std::mutex> lock(mutex);
	for (auto it = cache.begin(); it != cache.end();) {
		auto k = it->kernel.lock();
		if (!k) {
			it = cache.erase(it);
			continue;
		}
		if (std::tie(it->cutoff, it->zeroCrossings, it->beta) == std::tie(cutoff, zeroCrossings, beta)) return k;
		++it;
	}
	auto k = std::make_shared<Kernel>();
	buildKernel(*k, cutoff, zeroCrossings, beta);
	cache.push_back({cutoff, zeroCrossings, beta, k});
	return k;
}

void Buffer::buildKernel(Kernel& k, double cutoff, double zeroCrossings, double beta)
{
	// h(t) = 2fc sinc(2fc t) * kaiser(t / H), t in output samples, |t| <= H
	const double kPi = 3.14159265358979323846;
	int h = static_cast<int>(std::ceil(zeroCrossings / (2.0 * cutoff)));
	k.halfWidth = std::clamp(h, 1, kMaxHalfWidth);
	const int width = 2 * k.halfWidth;
	k.taps.assign(size_t(kPhases) * size_t(width), 0);
	const double i0Beta = besselI0(beta);
	std::vector<double> row(static_cast<size_t>(width));
	for (int p = 0; p < kPhases; ++p) {
		const double phase = double(p) / kPhases;
		double sum = 0.0;
		for (int m = 0; m < width; ++m) {
			const double t = 1.0 + m - phase - k.halfWidth;
			const double u = t / k.halfWidth;
			const double x = 2.0 * cutoff * t;
			const double sinc = (x == 0.0) ? 1.0 : std::sin(kPi * x) / (kPi * x);
			const double w = (std::abs(u) >= 1.0) ? 0.0 : besselI0(beta * std::sqrt(1.0 - u * u)) / i0Beta;
			row[size_t(m)] = 2.0 * cutoff * sinc * w;
			sum += row[size_t(m)];
		}
		// Each row sums to exactly one kernel unit, so a step settles to exactly its height.
		int32_t* out = &k.taps[size_t(p) * size_t(width)];
		int64_t total = 0;
		int peak = 0;
		for (int m = 0; m < width; ++m) {
			out[m] = static_cast<int32_t>(std::lround(row[size_t(m)] / sum * kKernelUnit));
			total += out[m];
			if (out[m] > out[peak]) peak = m;
		}
		out[peak] += static_cast<int32_t>(kKernelUnit - total);
	}
}

namespace
{
// The kernel loop, built for the wider vector units where the processor has them. Not under
// ThreadSanitizer: the clone resolver runs while the program is being loaded, before the
// sanitizer's runtime is ready, and crashes there.
#if defined(__SANITIZE_THREAD__)
#define BLIP_NO_CLONES
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define BLIP_NO_CLONES
#endif
#endif
#if defined(__GNUC__) && defined(__x86_64__) && defined(__ELF__) && !defined(BLIP_NO_CLONES)
__attribute__((target_clones("avx2", "default")))
#endif
void addScaled(int32_t* dst, const int32_t* row, size_t width, int32_t d)
{
	for (size_t m = 0; m < width; ++m) dst[m] += d * row[m];
}
}

void Buffer::add(const Kernel& k, uint32_t time, int32_t delta)
{
	if (delta == 0 || factor_ == 0 || k.taps.empty()) return;
	const uint64_t t = time;
	if (t > (std::numeric_limits<uint64_t>::max() - offset_) / factor_) return;
	const uint64_t x = offset_ + t * factor_;
	uint64_t index = x >> kFracBits;
	constexpr int kShift = kFracBits - kPhaseBits;
	uint64_t phase = ((x & (kOne - 1)) + (uint64_t(1) << (kShift - 1))) >> kShift;
	if (phase == uint64_t(kPhases)) {
		phase = 0;
		++index;
	}
	const size_t width = size_t(2 * k.halfWidth);
	const uint64_t base = index + 1;
	if (base + width > buf_.size()) return;
	const int32_t* row = &k.taps[size_t(phase) * width];
	int32_t* dst = &buf_[size_t(base)];
	const int32_t d = std::clamp(delta, -65535, 65535);
	addScaled(dst, row, width, d);
}

int16_t Buffer::addSteps(const int* samples, size_t n, int16_t last, bool fast)
{
	const Kernel* k = fast ? fast_.get() : normal_.get();
	const bool usable = k && factor_ != 0 && !k->taps.empty();
	const size_t width = usable ? size_t(2 * k->halfWidth) : 0;
	constexpr int kShift = kFracBits - kPhaseBits;
	int previous = last;  // the raw sample before: equal samples are skipped without clamping
	for (size_t j = 0; j < n; ++j) {
		if (samples[j] == previous) continue;
		previous = samples[j];
		const int16_t v = static_cast<int16_t>(std::clamp(previous, -32768, 32767));
		if (v == last) continue;
		const int32_t d = int32_t(v) - int32_t(last);
		last = v;
		if (!usable) continue;
		const uint64_t x = offset_ + uint64_t(j) * factor_;
		uint64_t index = x >> kFracBits;
		uint64_t phase = ((x & (kOne - 1)) + (uint64_t(1) << (kShift - 1))) >> kShift;
		if (phase == uint64_t(kPhases)) {
			phase = 0;
			++index;
		}
		const uint64_t base = index + 1;
		if (base + width > buf_.size()) continue;
		addScaled(&buf_[size_t(base)], &k->taps[size_t(phase) * width], width, d);
	}
	return last;
}

void Buffer::addDelta(uint32_t time, int32_t delta)
{
	if (normal_) add(*normal_, time, delta);
}

void Buffer::addDeltaFast(uint32_t time, int32_t delta)
{
	if (fast_) add(*fast_, time, delta);
}

void Buffer::endFrame(uint32_t clocks)
{
	if (factor_ == 0) return;
	const uint64_t limit = uint64_t(size_) << kFracBits;
	const uint64_t step = uint64_t(clocks) * factor_;
	offset_ = (step > limit - std::min(offset_, limit)) ? limit : offset_ + step;
}

size_t Buffer::samplesAvail() const
{
	return static_cast<size_t>(offset_ >> kFracBits);
}

int64_t Buffer::clocksNeeded(int64_t samples) const
{
	if (factor_ == 0) return -1;
	if (samples < 0) samples = 0;
	const uint64_t target = uint64_t(samplesAvail()) + uint64_t(samples);
	if (target > size_) return -1;
	const uint64_t goal = target << kFracBits;
	if (goal <= offset_) return 0;
	const uint64_t need = goal - offset_;
	return static_cast<int64_t>((need + factor_ - 1) / factor_);
}

size_t Buffer::readSamples(int16_t* out, size_t count, bool stereo)
{
	const size_t avail = samplesAvail();
	const size_t n = std::min(count, avail);
	const size_t step = stereo ? 2 : 1;
	constexpr int64_t kHalf = kKernelUnit / 2;
	for (size_t i = 0; i < n; ++i) {
		integrator_ += buf_[i];
		// Floor division by the kernel unit with rounding, also for negative levels.
		int64_t v = integrator_ + kHalf;
		v = (v >= 0) ? v / kKernelUnit : -((-v + kKernelUnit - 1) / kKernelUnit);
		out[i * step] = static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767));
	}
	if (n == 0) return 0;
	// Only the samples up to the reach of the newest kernel hold anything: move those.
	const size_t live = std::min(buf_.size(), avail + 2 * size_t(maxHalfWidth_) + 2);
	std::copy(buf_.begin() + std::ptrdiff_t(n), buf_.begin() + std::ptrdiff_t(live), buf_.begin());
	std::fill(buf_.begin() + std::ptrdiff_t(live - n), buf_.begin() + std::ptrdiff_t(live), 0);
	offset_ -= uint64_t(n) << kFracBits;
	return n;
}
}
