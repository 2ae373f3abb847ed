#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace blip
{
// Band-limited step buffer: input is a stream of amplitude changes (deltas) placed at
// times counted in clocks of the input rate; output is that step signal low-pass filtered
// and sampled at the output rate. Each delta is spread over a windowed-sinc impulse, the
// buffer holds the impulses and reading integrates them, so every step settles exactly.
class Buffer
{
public:
	// size: the most output samples the buffer holds before they must be read.
	explicit Buffer(size_t size);

	void clear();
	// Returns false when the rates cannot be used (not positive); the buffer is then unusable
	// until a valid call.
	bool setRates(double clockRate, double sampleRate);
	// time: clocks from the start of the current frame. Deltas outside the buffer are dropped.
	void addDelta(uint32_t time, int32_t delta);
	// The same with a shorter kernel: cheaper, less attenuation above the cut-off.
	void addDeltaFast(uint32_t time, int32_t delta);
	// A frame's samples from clock 0 on, one a clock: each change from the one before (from
	// `last` for the first) is added as a delta, as addDelta or addDeltaFast would. Samples are
	// held to 16 bits first (clamped, so a loud sum never turns into a step of the other sign).
	// Returns the last sample, held.
	int16_t addSteps(const int* samples, size_t n, int16_t last, bool fast);
	void endFrame(uint32_t clocks);
	size_t samplesAvail() const;
	// Clocks needed to make `samples` more output samples available; negative when that
	// would overflow the buffer or the rates are unset.
	int64_t clocksNeeded(int64_t samples) const;
	// Reads up to `count` samples (mono, or every other slot of `out` when stereo), removing
	// them from the buffer; returns the number read.
	size_t readSamples(int16_t* out, size_t count, bool stereo);

	size_t size() const { return size_; }

private:
	static constexpr int kFracBits = 32;
	static constexpr uint64_t kOne = uint64_t(1) << kFracBits;
	static constexpr int kPhaseBits = 11;
	static constexpr int kPhases = 1 << kPhaseBits;
	// Every phase of a kernel sums to this. With deltas between two 16-bit values a buffer slot
	// stays below 65535 * (peak + total variation of the kernel) < 2^31 at this unit.
	static constexpr int32_t kKernelUnit = 1 << 13;

	struct Kernel
	{
		int halfWidth = 0;              // taps per side, in output samples
		std::vector<int32_t> taps;      // kPhases + 1 rows of 2 * halfWidth taps
	};
	static void buildKernel(Kernel& k, double cutoff, double zeroCrossings, double beta);
	// Buffers at the same rates share one table, so it stays in cache while both channels
	// and both chip parts render.
	static std::shared_ptr<const Kernel> sharedKernel(double cutoff, double zeroCrossings, double beta);
	void add(const Kernel& k, uint32_t time, int32_t delta);

	size_t size_;
	std::vector<int32_t> buf_;  // impulse sums, one per output sample from the read position
	int64_t integrator_ = 0;    // running level of the samples read so far, in kernel units
	uint64_t factor_ = 0;       // output samples per clock, fixed point
	uint64_t offset_ = 0;       // output position of clock 0 of the current frame, fixed point
	std::shared_ptr<const Kernel> normal_;
	std::shared_ptr<const Kernel> fast_;
	int maxHalfWidth_ = 0;
};
}
