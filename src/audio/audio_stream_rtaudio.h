#pragma once

#include <atomic>
#include <memory>
#include "audio/audio_stream.h"

class RtAudio;

// The audio stream on RtAudio. Back ends (RtAudio's APIs) and output devices
// are chosen by their display names.
class AudioStreamRtAudio final : public AudioStream
{
	Q_OBJECT

public:
	explicit AudioStreamRtAudio(QObject* parent = nullptr);
	~AudioStreamRtAudio() override;

	bool initialize(uint32_t rate, uint32_t duration, uint32_t tickRate, const QString& backend,
					const QString& device, QString* errDetail = nullptr) override;
	void shutdown() override;
	std::vector<QString> getAvailableBackends() const override;
	// The back ends this build of the audio library has, in its order; no device is probed.
	static std::vector<QString> compiledBackends();
	QString getCurrentBackend() const override;
	std::vector<QString> getAvailableDevices() const override;
	std::vector<QString> getAvailableDevices(const QString& backend) const override;
	QString getDefaultOutputDevice() const override;
	QString getDefaultOutputDevice(const QString& backend) const override;
	void start() override;
	void stop() override;

	// The version the linked audio library reports ("5.2.0").
	static QString libraryVersion();

	// Device buffers the audio library reported as underflowed since the stream was made.
	unsigned int getUnderflowCount() const { return underflows_.load(); }

private:
	std::unique_ptr<RtAudio> audio_;
	std::atomic<unsigned int> underflows_{ 0 };

	void setBackend(const QString& name);
	static int streamCallback(void* outputBuffer, void* inputBuffer, unsigned int nFrames, double streamTime,
							  unsigned int status, void* userData);
};
