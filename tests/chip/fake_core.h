/*
 * Stands in for the sound core and the resamplers, so tests can see when the chip writes
 * registers, how much it renders and which rates it passes on. The chip owns the fakes, so they
 * report into logs held by shared pointer, which the test keeps. A register write takes two calls:
 * the address call latches register and port, then the data call stores the value and logs it with
 * the sample counts reached so far. Rendering fills in constant levels and advances those counts.
 */
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>
#include "chip/resampler.h"
#include "chip/ym2608_interface.h"

// A core adapter that records what the chip asks of it, for tests of the chip's timing.
struct CoreLog
{
	struct Write
	{
		int port;
		uint8_t reg;
		uint8_t value;
		size_t fmAt;   // FM samples rendered before the write
		size_t ssgAt;  // SSG samples rendered before the write
	};
	std::vector<Write> writes;
	size_t fmRendered = 0;
	size_t ssgRendered = 0;
	int resets = 0;
	int stops = 0;
	int fmValue = 0;   // every FM sample, both channels
	int ssgValue = 0;  // every SSG sample
};

class FakeCore : public chip::Ym2608Interface
{
public:
	explicit FakeCore(std::shared_ptr<CoreLog> log) : log_(std::move(log)) {}
	int startDevice(int clock, int& rateSsg, uint32_t) override
	{
		// At 7987200 Hz this gives 249600 SSG and 55466 FM samples a second (55466.67 cut down),
		// so about 4.5 SSG samples pass per FM sample.
		rateSsg = clock / 32;
		return clock / 144;
	}
	void stopDevice() override { ++log_->stops; }
	void resetDevice() override { ++log_->resets; }
	void writeAddressToPortA(uint8_t a) override { latch(0, a); }
	void writeAddressToPortB(uint8_t a) override { latch(1, a); }
	void writeDataToPortA(uint8_t d) override { data(0, d); }
	void writeDataToPortB(uint8_t d) override { data(1, d); }
	// Reads the port whose address was latched last, so a caller must latch again after touching
	// the other port.
	uint8_t readData() override { return regs_[size_t(lastPort_ * 256 + address_[size_t(lastPort_)])]; }
	void updateStream(int** b, int n) override
	{
		for (int i = 0; i < n; ++i) b[0][i] = b[1][i] = log_->fmValue;
		log_->fmRendered += size_t(n);
	}
	void updateSsgStream(int** b, int n) override
	{
		for (int i = 0; i < n; ++i) b[0][i] = b[1][i] = log_->ssgValue;
		log_->ssgRendered += size_t(n);
	}
	uint8_t* adpcmRam() override { return nullptr; }
	size_t adpcmRamSize() const override { return 0; }

private:
	std::shared_ptr<CoreLog> log_;
	std::array<uint8_t, 2> address_{};
	std::array<uint8_t, 512> regs_{};
	int lastPort_ = 0;

	void latch(int port, uint8_t a)
	{
		address_[size_t(port)] = a;
		lastPort_ = port;
	}
	void data(int port, uint8_t d)
	{
		regs_[size_t(port * 256 + address_[size_t(port)])] = d;
		log_->writes.push_back({port, address_[size_t(port)], d, log_->fmRendered, log_->ssgRendered});
	}
};

// A resampler that records the rates it is given and can refuse to size a block.
struct ResamplerLog
{
	int inits = 0;
	int lastSrc = 0;
	int lastDest = 0;
	bool refuse = false;
};

class SpyResampler : public chip::AbstractResampler
{
public:
	explicit SpyResampler(std::shared_ptr<ResamplerLog> log) : log_(std::move(log)) {}
	void init(int srcRate, int destRate, size_t maxDuration) override
	{
		// The base call goes first because note() reads the rates it stores.
		AbstractResampler::init(srcRate, destRate, maxDuration);
		++log_->inits;
		note();
	}
	void setDestributionRate(int destRate) override
	{
		AbstractResampler::setDestributionRate(destRate);
		note();
	}
	size_t calculateInternalSampleSize(size_t n, bool& isValid) override
	{
		size_t k = AbstractResampler::calculateInternalSampleSize(n, isValid);
		// The size stays as the base class worked it out; the refusal shows in the flag alone.
		if (log_->refuse) isValid = false;
		return k;
	}
	// Nearest earlier internal sample; enough for level checks.
	int** interpolate(int** src, size_t n, size_t intrSize) override
	{
		if (srcRate_ == destRate_) return src;
		for (int ch = 0; ch < 2; ++ch)
			for (size_t j = 0; j < n; ++j) {
				// Going from 249600 to 44100, frame 3 falls at 16.98 and takes sample 16. Past the
				// end the last sample is held, and an empty block gives silence.
				size_t i = size_t(double(j) * srcRate_ / destRate_);
				destPtr_[ch][j] = intrSize ? src[ch][i < intrSize ? i : intrSize - 1] : 0;
			}
		return destPtr_;
	}

private:
	std::shared_ptr<ResamplerLog> log_;
	void note()
	{
		log_->lastSrc = srcRate_;
		log_->lastDest = destRate_;
	}
};
