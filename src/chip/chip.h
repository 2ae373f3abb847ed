#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include "chip/resampler.h"

namespace chip
{
class AbstractRegisterWriteLogger;

// Base of a sound chip: output and internal rates, the per-part sample buffers and
// resamplers, volumes, the chip lock and the optional register-write logger.
// Index 0 is the FM part, 1 the SSG part; channel 0 is left, 1 right.
class Chip
{
public:
	// Samples per part and channel that one block can hold at the internal rates.
	static constexpr size_t kSmplBufSize = 65536;

	Chip(int id, int clock, int rate, int autoRate, size_t maxDuration,
		 std::unique_ptr<AbstractResampler> fmResampler, std::unique_ptr<AbstractResampler> ssgResampler,
		 std::shared_ptr<AbstractRegisterWriteLogger> logger);
	virtual ~Chip();
	Chip(const Chip&) = delete;
	Chip& operator=(const Chip&) = delete;

	virtual void setRegister(uint32_t address, uint8_t value) = 0;
	virtual uint8_t getRegister(uint32_t address) const = 0;
	virtual void setRate(int rate);
	// Renders nSamples interleaved stereo frames; false when nothing could be rendered.
	virtual bool mix(int16_t* stream, size_t nSamples) = 0;

	void reset();
	int getRate() const;
	void setMaxDuration(size_t ms);
	size_t getMaxDuration() const;
	void setMasterVolume(int percent);
	void setRegisterWriteLogger(std::shared_ptr<AbstractRegisterWriteLogger> logger);

	// A part's level in dB as a sample factor: 0.5 * 10^((dB - 7.5) / 20).
	static double volumeRatioFromDb(double dB);

protected:
	enum Part : int
	{
		FM = 0,
		SSG = 1,
	};

	const int id_;
	mutable std::mutex mutex_;
	int rate_;
	int clock_;
	int autoRate_;
	int internalRate_[2] = {0, 0};
	// Set from the GUI thread without the chip lock while a render may run: atomics.
	std::atomic<size_t> maxDuration_;
	std::atomic<double> masterVolumeRatio_{1.0};
	std::atomic<double> volumeRatio_[2];
	std::atomic<double> totalVolumeRatio_[2];
	std::unique_ptr<int[]> bufferStore_[2][2];
	int* buffer_[2][2];
	std::unique_ptr<AbstractResampler> resampler_[2];

	virtual void resetSpecific() = 0;

	void funcSetRate(int rate);
	void initResampler();
	void updateVolumeRatio();
	void updateVolumeRatio(int part);
	// The logger as installed right now (it may be swapped from another thread).
	std::shared_ptr<AbstractRegisterWriteLogger> currentLogger() const;

private:
	std::shared_ptr<AbstractRegisterWriteLogger> logger_;
};
}
