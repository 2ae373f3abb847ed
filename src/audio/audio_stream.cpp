#include "audio/audio_stream.h"

#include <algorithm>
#include <cstring>

const std::string AudioStream::AUDIO_OUT_CLIENT_NAME = "OrrisComposer";

namespace
{
constexpr int CHANNELS = 2;

void fillSilence(int16_t* stream, uint32_t nFrames) noexcept
{
	if (stream && nFrames) std::memset(stream, 0, sizeof(int16_t) * CHANNELS * static_cast<size_t>(nFrames));
}
}

AudioStream::AudioStream(QObject* parent)
	: QObject(parent),
	  streamRate_(0),
	  tickRate_(0),
	  samplesPerTick_(1),
	  countdown_(0),
	  generateFunc_(nullptr),
	  generateUserPtr_(nullptr),
	  tickUpdateFunc_(nullptr),
	  tickUpdateUserPtr_(nullptr),
	  ticksGenerated_(0),
	  ticksEmitted_(0),
	  started_(false),
	  quitNotifier_(false),
	  tickSemaphore_(0)
{
	notifier_ = std::thread(&AudioStream::tickNotifierRun, this);
}

AudioStream::~AudioStream()
{
	quitNotifier_ = true;
	tickSemaphore_.release();
	if (notifier_.joinable()) notifier_.join();
}

uint32_t AudioStream::framesPerTick(uint32_t streamRate, uint32_t tickRate)
{
	return std::max<uint32_t>(1, streamRate / std::max<uint32_t>(1, tickRate));
}

bool AudioStream::initialize(uint32_t rate, uint32_t duration, uint32_t tickRate, const QString& backend,
							 const QString& device, QString* errDetail)
{
	std::lock_guard<std::mutex> lock(mutex_);
	started_ = false;
	streamRate_ = rate;
	tickRate_ = tickRate;
	samplesPerTick_ = framesPerTick(rate, tickRate);
	return true;
}

void AudioStream::start()
{
	std::lock_guard<std::mutex> lock(mutex_);
	started_ = true;
}

void AudioStream::stop()
{
	std::lock_guard<std::mutex> lock(mutex_);
	started_ = false;
}

void AudioStream::setGenerateCallback(GenerateCallback func, void* user)
{
	std::lock_guard<std::mutex> lock(mutex_);
	generateFunc_ = func;
	generateUserPtr_ = user;
}

void AudioStream::setTickUpdateCallback(TickUpdateCallback func, void* user)
{
	std::lock_guard<std::mutex> lock(mutex_);
	tickUpdateFunc_ = func;
	tickUpdateUserPtr_ = user;
}

void AudioStream::setInterruption(uint32_t tickRate)
{
	std::lock_guard<std::mutex> lock(mutex_);
	tickRate_ = tickRate;
	samplesPerTick_ = framesPerTick(streamRate_, tickRate);
}

uint32_t AudioStream::getStreamRate() const
{
	return streamRate_;
}

bool AudioStream::generate(int16_t* stream, uint32_t nFrames) noexcept
{
	bool failed = false;
	{
		// The GUI thread may be replacing a callback or a rate: play silence
		// rather than wait, and leave the countdown alone so no tick is lost.
		std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
		if (!lock.owns_lock() || !generateFunc_ || !tickUpdateFunc_ || !started_) {
			fillSilence(stream, nFrames);
			return true;
		}

		int16_t* pos = stream;
		uint32_t left = nFrames;
		try {
			while (left > 0) {
				if (countdown_ == 0) {
					countdown_ = samplesPerTick_;
					generateTick();
				}
				const uint32_t n = std::min(countdown_, left);
				countdown_ -= n;
				if (!generateFunc_(pos, n, generateUserPtr_)) {
					failed = true;
					break;
				}
				pos += static_cast<size_t>(n) * CHANNELS;
				left -= n;
			}
		}
		catch (...) {
			// An exception must not unwind into the audio library's thread.
			failed = true;
		}
		if (failed) fillSilence(pos, left);
	}
	// Only with the lock released: a slot connected directly may call stop()
	// or any other operation of the stream.
	if (failed) signalErrorInCallback();
	return !failed;
}

void AudioStream::signalErrorInCallback() noexcept
{
	try {
		emit streamErrorInCallback(QVariant());
	}
	catch (...) {
	}
}

void AudioStream::generateTick()
{
	const int result = tickUpdateFunc_(tickUpdateUserPtr_);
	// Counted before it can be signalled, so that emitted never runs ahead of generated.
	++ticksGenerated_;
	const int ready = tickResults_.push(result);
	if (ready > 0) tickSemaphore_.release(ready);
}

bool AudioStream::ticksSignalled() const
{
	// Emitted never runs ahead of generated, so equal counts read in this order mean that
	// every tick generated before the call has been signalled.
	const uint64_t emitted = ticksEmitted_.load();
	return emitted == ticksGenerated_.load();
}

void AudioStream::tickNotifierRun()
{
	while (true) {
		tickSemaphore_.acquire();
		if (quitNotifier_) break;
		TickQueue::Entry tick;
		// Each release but the destructor's comes with its entry.
		if (!tickResults_.pop(tick)) continue;
		emit streamInterrupted(tick.result);
		ticksEmitted_ += tick.ticks;
	}
}
