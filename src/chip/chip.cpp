/*
 * Keeps a chip's sample buffers, rates, volumes and logger, and passes rate and duration changes
 * on to the FM and SSG resamplers. reset and setRate hold mutex_ for their whole run, while the
 * volume, duration and logger setters do not take it. initResampler needs internalRate_ filled in
 * first, as both entries start at 0.
 */
#include "chip/chip.h"
#include <cmath>
#include "chip/register_write_logger.h"

namespace chip
{
Chip::Chip(int id, int clock, int rate, int autoRate, size_t maxDuration,
		   std::unique_ptr<AbstractResampler> fmResampler, std::unique_ptr<AbstractResampler> ssgResampler,
		   std::shared_ptr<AbstractRegisterWriteLogger> logger)
	: id_(id), rate_(rate), clock_(clock), autoRate_(autoRate), maxDuration_(maxDuration),
	  volumeRatio_{1.0, 1.0}, totalVolumeRatio_{1.0, 1.0},
	  resampler_{std::move(fmResampler), std::move(ssgResampler)}, logger_(std::move(logger))
{
	for (int part = 0; part < 2; ++part) {
		for (int ch = 0; ch < 2; ++ch) {
			bufferStore_[part][ch] = std::make_unique<int[]>(kSmplBufSize);
			buffer_[part][ch] = bufferStore_[part][ch].get();
		}
	}
}

Chip::~Chip() = default;

void Chip::reset()
{
	std::lock_guard<std::mutex> lock(mutex_);
	resampler_[FM]->reset();
	resampler_[SSG]->reset();
	// Runs with mutex_ held, so an override must not lock it again: std::mutex is not recursive.
	resetSpecific();
}

void Chip::setRate(int rate)
{
	std::lock_guard<std::mutex> lock(mutex_);
	funcSetRate(rate);
	// Passes rate_ and not the argument, because funcSetRate has just replaced a rate of 0 by
	// autoRate_.
	resampler_[FM]->setDestributionRate(rate_);
	resampler_[SSG]->setDestributionRate(rate_);
}

int Chip::getRate() const
{
	return rate_;
}

void Chip::funcSetRate(int rate)
{
	rate_ = (rate == 0) ? autoRate_ : rate;
}

void Chip::setMaxDuration(size_t ms)
{
	maxDuration_ = ms;
	resampler_[FM]->setMaxDuration(ms);
	resampler_[SSG]->setMaxDuration(ms);
}

size_t Chip::getMaxDuration() const
{
	return maxDuration_;
}

double Chip::volumeRatioFromDb(double dB)
{
	// 7.5 dB gives 0.5, and 20 dB less divides that by ten: -12.5 dB gives 0.05.
	return 0.5 * std::pow(10.0, (dB - 7.5) / 20.0);
}

void Chip::setMasterVolume(int percent)
{
	masterVolumeRatio_ = percent / 100.0;
	updateVolumeRatio();
}

void Chip::setRegisterWriteLogger(std::shared_ptr<AbstractRegisterWriteLogger> logger)
{
	// A thread that has fetched the old logger keeps it alive through its own shared_ptr until it
	// is done.
	std::atomic_store(&logger_, std::move(logger));
}

std::shared_ptr<AbstractRegisterWriteLogger> Chip::currentLogger() const
{
	return std::atomic_load(&logger_);
}

void Chip::initResampler()
{
	resampler_[FM]->init(internalRate_[FM], rate_, maxDuration_);
	resampler_[SSG]->init(internalRate_[SSG], rate_, maxDuration_);
}

void Chip::updateVolumeRatio()
{
	updateVolumeRatio(FM);
	updateVolumeRatio(SSG);
}

void Chip::updateVolumeRatio(int part)
{
	totalVolumeRatio_[part] = volumeRatio_[part] * masterVolumeRatio_;
}
}
