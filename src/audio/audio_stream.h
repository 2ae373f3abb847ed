#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <QObject>
#include <QSemaphore>
#include <QString>
#include <QVariant>
#include "audio/tick_queue.h"

// The audio output and, while it runs, the playback clock. The audio library
// asks for frames on its own thread; the stream cuts each request at tick
// boundaries, calls the tick callback when a tick falls due and the generate
// callback for the frames between ticks. A notifier thread turns each tick
// into the streamInterrupted signal so that no GUI work runs on the audio
// thread; each signal carries its own tick's result, however late the
// notifier runs (see TickQueue for a notifier more than its capacity behind).
class AudioStream : public QObject
{
	Q_OBJECT

public:
	using GenerateCallback = bool (*)(int16_t* stream, size_t nFrames, void* user);
	using TickUpdateCallback = int (*)(void* user);

	// The stream name given to the audio library.
	static const std::string AUDIO_OUT_CLIENT_NAME;

	explicit AudioStream(QObject* parent = nullptr);
	~AudioStream() override;

	AudioStream(const AudioStream&) = delete;
	AudioStream& operator=(const AudioStream&) = delete;

	virtual bool initialize(uint32_t rate, uint32_t duration, uint32_t tickRate, const QString& backend,
							const QString& device, QString* errDetail = nullptr);
	virtual void shutdown() = 0;
	virtual std::vector<QString> getAvailableBackends() const = 0;
	virtual QString getCurrentBackend() const = 0;
	virtual std::vector<QString> getAvailableDevices() const = 0;
	virtual std::vector<QString> getAvailableDevices(const QString& backend) const = 0;
	virtual QString getDefaultOutputDevice() const = 0;
	virtual QString getDefaultOutputDevice(const QString& backend) const = 0;
	virtual void start();
	virtual void stop();

	void setGenerateCallback(GenerateCallback func, void* user);
	void setTickUpdateCallback(TickUpdateCallback func, void* user);
	void setInterruption(uint32_t tickRate);
	uint32_t getStreamRate() const;

	// Frames between two ticks. Never 0, so the audio thread always makes
	// progress: a tick rate of 0 counts as 1 Hz, and a tick rate above the
	// stream rate gives one tick per frame.
	static uint32_t framesPerTick(uint32_t streamRate, uint32_t tickRate);

signals:
	void streamInterrupted(int tickResult);
	void streamErrorInCallback(const QVariant& unused);

protected:
	// Fills one device buffer of nFrames stereo frames; called on the audio
	// thread. Never blocks and never throws. Returns false when the generate
	// callback failed; the rest of the buffer is silence then.
	bool generate(int16_t* stream, uint32_t nFrames) noexcept;
	void generateTick();
	// Whether streamInterrupted has been emitted for every tick generated so far. A stream
	// that its owner's thread feeds by hand waits on it to see the ticks' signals queued.
	bool ticksSignalled() const;

private:
	std::atomic<uint32_t> streamRate_;
	uint32_t tickRate_;
	uint32_t samplesPerTick_;
	uint32_t countdown_;
	mutable std::mutex mutex_;
	GenerateCallback generateFunc_;
	void* generateUserPtr_;
	TickUpdateCallback tickUpdateFunc_;
	void* tickUpdateUserPtr_;
	// Each tick's result on its way to the notifier; one release of tickSemaphore_ per entry.
	TickQueue tickResults_;
	std::atomic<uint64_t> ticksGenerated_;
	std::atomic<uint64_t> ticksEmitted_;
	bool started_;
	std::atomic<bool> quitNotifier_;
	QSemaphore tickSemaphore_;
	std::thread notifier_;

	void tickNotifierRun();
	// Emits streamErrorInCallback; never called with mutex_ held.
	void signalErrorInCallback() noexcept;
};
