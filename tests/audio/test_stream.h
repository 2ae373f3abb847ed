/*
 * Gives the tests an audio back end without a device: the device queries return fixed or empty
 * answers, and generate and ticksSignalled are made public so that a test can render buffers
 * itself and see how far signalling has come.
 */
#pragma once

#include <vector>
#include <QString>
#include "audio/audio_stream.h"

namespace audio_test
{
// A back end that plays nothing: the test itself asks for device buffers.
class TestStream final : public AudioStream
{
public:
	using AudioStream::generate;
	using AudioStream::ticksSignalled;

	// No device is opened here, so there is nothing to close.
	void shutdown() override {}
	std::vector<QString> getAvailableBackends() const override { return {"Test"}; }
	QString getCurrentBackend() const override { return "Test"; }
	std::vector<QString> getAvailableDevices() const override { return {}; }
	std::vector<QString> getAvailableDevices(const QString&) const override { return {}; }
	QString getDefaultOutputDevice() const override { return {}; }
	QString getDefaultOutputDevice(const QString&) const override { return {}; }
};
}
