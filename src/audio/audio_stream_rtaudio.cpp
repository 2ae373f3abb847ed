/*
 * Plays the base stream's frames through RtAudio: the library's thread enters streamCallback(),
 * which hands each device buffer to the base's generate(). initialize() replaces the RtAudio
 * instance, opens a stream and tells the base the rate in effect; start() and stop() then switch
 * the base and the device together. audio_ is empty when no instance could be made, so the other
 * operations test it first. Queries that name a back end use a short-lived instance, which leaves
 * the open stream alone.
 */
#include "audio/audio_stream_rtaudio.h"

#include <iostream>
#include <RtAudio.h>

namespace
{
// Matches the display name exactly, case included. Without a match api keeps the caller's value,
// which is why callers preset it to UNSPECIFIED.
bool findCompiledApi(const QString& name, RtAudio::Api& api)
{
	std::vector<RtAudio::Api> apis;
	RtAudio::getCompiledApi(apis);
	const std::string target = name.toStdString();
	for (RtAudio::Api a : apis) {
		if (RtAudio::getApiDisplayName(a) == target) {
			api = a;
			return true;
		}
	}
	return false;
}

// A fresh instance for the API of this display name, or none for a name that
// is not compiled in: such a name has no devices (this is what RtAudio's dummy
// API would answer, but an uncompiled dummy request would silently pick a
// real API instead).
std::unique_ptr<RtAudio> makeQueryInstance(const QString& backend)
{
	RtAudio::Api api = RtAudio::UNSPECIFIED;
	if (!findCompiledApi(backend, api)) return nullptr;
	try {
		return std::make_unique<RtAudio>(api);
	}
	catch (const RtAudioError& e) {
		e.printMessage();
		return nullptr;
	}
}

std::vector<QString> outputDevices(RtAudio* audio)
{
	std::vector<QString> names;
	if (!audio) return names;
	try {
		const unsigned int count = audio->getDeviceCount();
		for (unsigned int id = 0; id < count; ++id) {
			const RtAudio::DeviceInfo info = audio->getDeviceInfo(id);
			// The stream is opened with two channels, so inputs and mono outputs are left out.
			if (info.outputChannels > 1) names.push_back(QString::fromStdString(info.name));
		}
	}
	catch (const RtAudioError& e) {
		e.printMessage();
	}
	// After an error this still holds the names gathered before it.
	return names;
}

QString defaultOutputDevice(RtAudio* audio)
{
	if (!audio) return QString();
	try {
		// With no device there is no valid id to look up, so the answer is an empty name.
		if (audio->getDeviceCount() == 0) return QString();
		return QString::fromStdString(audio->getDeviceInfo(audio->getDefaultOutputDevice()).name);
	}
	catch (const RtAudioError& e) {
		e.printMessage();
		return QString();
	}
}
}

QString AudioStreamRtAudio::libraryVersion()
{
	return QString::fromStdString(RtAudio::getVersion());
}

AudioStreamRtAudio::AudioStreamRtAudio(QObject* parent) : AudioStream(parent)
{
	try {
		audio_ = std::make_unique<RtAudio>();
	}
	catch (const RtAudioError& e) {
		// No usable API: every operation then reports failure or nothing.
		e.printMessage();
	}
}

AudioStreamRtAudio::~AudioStreamRtAudio()
{
	// The audio thread calls back into the base: end it before the base goes.
	audio_.reset();
}

// Unlike makeQueryInstance(), an unknown name is accepted here: api stays UNSPECIFIED and RtAudio
// picks an API itself. A throwing constructor leaves audio_ empty; initialize() catches the
// exception.
void AudioStreamRtAudio::setBackend(const QString& name)
{
	RtAudio::Api api = RtAudio::UNSPECIFIED;
	findCompiledApi(name, api);
	audio_.reset();
	audio_ = std::make_unique<RtAudio>(api);
}

bool AudioStreamRtAudio::initialize(uint32_t rate, uint32_t duration, uint32_t tickRate, const QString& backend,
									const QString& device, QString* errDetail)
{
	uint32_t rateInEffect = rate;
	bool opened = false;
	try {
		if (audio_ && audio_->isStreamOpen()) audio_->closeStream();
		setBackend(backend);

		const std::string wanted = device.toStdString();
		bool found = false;
		unsigned int chosen = 0;
		const unsigned int count = audio_->getDeviceCount();
		for (unsigned int id = 0; id < count; ++id) {
			const RtAudio::DeviceInfo info = audio_->getDeviceInfo(id);
			if (info.outputChannels > 1 && info.name == wanted) {
				chosen = id;  // the last match wins
				found = true;
			}
		}
		// A device that is unknown or no longer present falls back to the default instead of
		// failing.
		if (!found) chosen = audio_->getDefaultOutputDevice();

		RtAudio::StreamParameters params;
		params.deviceId = chosen;
		params.nChannels = 2;
		params.firstChannel = 0;

		RtAudio::StreamOptions opts;
		opts.flags = RTAUDIO_SCHEDULE_REALTIME;
		opts.numberOfBuffers = 2;
		opts.streamName = AUDIO_OUT_CLIENT_NAME;
		opts.priority = 0;

		// The duration is in milliseconds: 48000 Hz and 40 ms give 1920 frames. openStream() may
		// change this to the size the device uses.
		unsigned int bufferFrames = rate * duration / 1000;
		audio_->openStream(&params, nullptr, RTAUDIO_SINT16, rate, &bufferFrames, &streamCallback, this, &opts);
		rateInEffect = audio_->getStreamSampleRate();
		opened = true;
		if (errDetail) errDetail->clear();
	}
	catch (const RtAudioError& e) {
		if (errDetail) *errDetail = QString::fromStdString(e.getMessage());
	}
	catch (const std::exception& e) {
		if (errDetail) *errDetail = QString::fromUtf8(e.what());
	}

	// Runs after a failed open too, then with the requested rate. Ticks must be cut by the rate in
	// effect: at 60 Hz, 44100 gives 735 frames per tick, while 48000 gives 800. The base also
	// clears its started flag, so generate() yields silence until start().
	AudioStream::initialize(rateInEffect, duration, tickRate, backend, device, errDetail);
	return opened;
}

void AudioStreamRtAudio::shutdown()
{
	try {
		if (audio_ && audio_->isStreamOpen()) audio_->closeStream();
	}
	catch (const RtAudioError& e) {
		e.printMessage();
	}
}

std::vector<QString> AudioStreamRtAudio::getAvailableBackends() const
{
	return compiledBackends();
}

std::vector<QString> AudioStreamRtAudio::compiledBackends()
{
	std::vector<RtAudio::Api> apis;
	RtAudio::getCompiledApi(apis);
	std::vector<QString> names;
	for (RtAudio::Api a : apis) names.push_back(QString::fromStdString(RtAudio::getApiDisplayName(a)));
	return names;
}

QString AudioStreamRtAudio::getCurrentBackend() const
{
	if (!audio_) return QString();
	return QString::fromStdString(RtAudio::getApiDisplayName(audio_->getCurrentApi()));
}

std::vector<QString> AudioStreamRtAudio::getAvailableDevices() const
{
	return outputDevices(audio_.get());
}

std::vector<QString> AudioStreamRtAudio::getAvailableDevices(const QString& backend) const
{
	// The temporary instance lives until the end of this full expression, long enough for the
	// query. A null one gives an empty list.
	return outputDevices(makeQueryInstance(backend).get());
}

QString AudioStreamRtAudio::getDefaultOutputDevice() const
{
	return defaultOutputDevice(audio_.get());
}

QString AudioStreamRtAudio::getDefaultOutputDevice(const QString& backend) const
{
	return defaultOutputDevice(makeQueryInstance(backend).get());
}

void AudioStreamRtAudio::start()
{
	// The base goes first, so the device's first buffer already holds generated frames rather than
	// silence.
	AudioStream::start();
	try {
		if (audio_ && audio_->isStreamOpen() && !audio_->isStreamRunning()) audio_->startStream();
	}
	catch (const RtAudioError& e) {
		e.printMessage();
	}
}

void AudioStreamRtAudio::stop()
{
	// The base goes first: any buffer requested while the device drains is then silent and
	// advances no tick. Its lock is released before stopStream() is called.
	AudioStream::stop();
	try {
		if (audio_ && audio_->isStreamRunning()) audio_->stopStream();
	}
	catch (const RtAudioError& e) {
		e.printMessage();
	}
}

int AudioStreamRtAudio::streamCallback(void* outputBuffer, void* inputBuffer, unsigned int nFrames,
									   double streamTime, unsigned int status, void* userData)
{
	// generate() itself never throws; 1 asks RtAudio to drain and stop.
	auto* self = static_cast<AudioStreamRtAudio*>(userData);
	if (!self || !outputBuffer) return 0;
	// A lone counter that orders no other data, so relaxed is enough.
	if (status & RTAUDIO_OUTPUT_UNDERFLOW) self->underflows_.fetch_add(1, std::memory_order_relaxed);
	return self->generate(static_cast<int16_t*>(outputBuffer), nFrames) ? 0 : 1;
}
