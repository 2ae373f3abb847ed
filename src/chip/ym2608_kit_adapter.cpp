/*
 * Owns the emulation core between startDevice() and stopDevice(), passes port accesses to it and
 * renders its FM and SSG parts into the caller's buffers. Samples are scaled in place after the
 * core writes them, so that each adapter keeps its own output level. While no core exists, writes
 * are ignored, reads give 0 and rendering gives silence.
 */
#include "chip/ym2608_kit_adapter.h"
#include <algorithm>
#include <new>
#include "chip/emu/ym2608.h"

namespace chip
{
namespace
{
constexpr int kFmDivider = 144;
constexpr int kSsgDivider = 32;
// The kit's FM part is at the chip's DAC scale; the adapters' scalings were made for twice that,
// so the kit's samples are doubled before them and every adapter keeps its output level.
constexpr int kKitFmToAdapter = 2;
}

Ym2608KitAdapter::Ym2608KitAdapter(Scaling scaling)
	: scaling_(scaling)
{
}

int Ym2608KitAdapter::scaleSsg(const Scaling& s, int32_t coreSample)
{
	// The product is taken in 64 bits so it cannot overflow before the division. With 3 / 2, a
	// sample of -5 gives -15 / 2 = -7.
	const int64_t v = int64_t(coreSample) * s.ssgNumerator / s.ssgDenominator;
	return static_cast<int>(std::clamp<int64_t>(v, -32768, 32767));
}

Ym2608KitAdapter::~Ym2608KitAdapter() = default;

int Ym2608KitAdapter::startDevice(int clock, int& rateSsg, uint32_t dramSize)
{
	// Set before any failure return, so the caller gets an SSG rate even then. A clock of 7987200
	// gives 249600 here and 55466 for FM.
	rateSsg = clock / kSsgDivider;
	// A lower clock would divide to an FM rate of 0, the value that signals failure.
	if (clock < kFmDivider) return 0;
	try {
		core_ = std::make_unique<emu::Ym2608>(static_cast<uint32_t>(clock), dramSize);
	}
	catch (const std::bad_alloc&) {
		// Running out of memory is reported as a failed start, and no earlier core is left in use.
		core_.reset();
		return 0;
	}
	return clock / kFmDivider;
}

void Ym2608KitAdapter::stopDevice()
{
	core_.reset();
}

void Ym2608KitAdapter::resetDevice()
{
	if (core_) core_->reset();
}

void Ym2608KitAdapter::writeAddressToPortA(uint8_t address)
{
	if (core_) core_->writeAddress(0, address);
}

void Ym2608KitAdapter::writeAddressToPortB(uint8_t address)
{
	if (core_) core_->writeAddress(1, address);
}

void Ym2608KitAdapter::writeDataToPortA(uint8_t data)
{
	if (core_) core_->writeData(0, data);
}

void Ym2608KitAdapter::writeDataToPortB(uint8_t data)
{
	if (core_) core_->writeData(1, data);
}

uint8_t Ym2608KitAdapter::readData()
{
	return core_ ? core_->readData() : 0;
}

void Ym2608KitAdapter::updateStream(int** buffers, int nSamples)
{
	if (nSamples <= 0) return;
	const size_t n = static_cast<size_t>(nSamples);
	int* left = buffers[0];
	int* right = buffers[1];
	if (!core_) {
		// The buffers are cleared rather than skipped, so no samples of an earlier block are heard
		// again.
		std::fill(left, left + n, 0);
		std::fill(right, right + n, 0);
		return;
	}
	core_->generateFm(left, right, n);
	// With fmFactor 1 a core sample of 100 comes out as 200; unlike the SSG part, the result is
	// not clamped.
	const int f = kKitFmToAdapter * scaling_.fmFactor;
	if (f != 1) {
		for (size_t i = 0; i < n; ++i) {
			left[i] *= f;
			right[i] *= f;
		}
	}
}

void Ym2608KitAdapter::updateSsgStream(int** buffers, int nSamples)
{
	if (nSamples <= 0) return;
	const size_t n = static_cast<size_t>(nSamples);
	int* left = buffers[0];
	int* right = buffers[1];
	if (!core_) {
		std::fill(left, left + n, 0);
		std::fill(right, right + n, 0);
		return;
	}
	// The SSG part is mono: it is rendered into the left buffer, scaled there and then copied to
	// the right.
	core_->generateSsg(left, n);
	const Scaling s = scaling_;
	// A denominator of 1 gives the same result as scaleSsg() while sparing a division per sample.
	if (s.ssgDenominator == 1) {
		const int64_t k = s.ssgNumerator;
		for (size_t i = 0; i < n; ++i) {
			left[i] = static_cast<int>(std::clamp<int64_t>(left[i] * k, -32768, 32767));
			right[i] = left[i];
		}
	}
	else {
		for (size_t i = 0; i < n; ++i) {
			left[i] = scaleSsg(s, left[i]);
			right[i] = left[i];
		}
	}
}

uint8_t* Ym2608KitAdapter::adpcmRam()
{
	return core_ ? core_->adpcmRam() : nullptr;
}

size_t Ym2608KitAdapter::adpcmRamSize() const
{
	return core_ ? core_->adpcmRamSize() : 0;
}
}
