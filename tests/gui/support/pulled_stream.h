#pragma once

#include <cstdint>
#include <thread>
#include <vector>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QString>
#include "audio/audio_stream.h"

namespace gui_test
{
// An audio stream without a device: the test pulls frames through it as a sound card would,
// so ticks and samples come on demand and deterministically.
class PulledStream : public AudioStream
{
public:
	void shutdown() override {}
	std::vector<QString> getAvailableBackends() const override { return { "Test" }; }
	QString getCurrentBackend() const override { return "Test"; }
	std::vector<QString> getAvailableDevices() const override { return { "Test device" }; }
	std::vector<QString> getAvailableDevices(const QString&) const override { return { "Test device" }; }
	QString getDefaultOutputDevice() const override { return "Test device"; }
	QString getDefaultOutputDevice(const QString&) const override { return "Test device"; }

	// Interleaved stereo frames, rendered as the device callback would.
	std::vector<int16_t> pull(size_t frames)
	{
		std::vector<int16_t> out(frames * 2);
		generate(out.data(), static_cast<uint32_t>(frames));
		return out;
	}

	// Hands the window the signal of every tick pulled so far: waits for the notifier thread
	// to emit them and delivers what it queued, so what the window shows is where the core is.
	// False only when the notifier did not emit them within a minute (a hang).
	bool deliverTicks()
	{
		QElapsedTimer timer;
		timer.start();
		while (!ticksSignalled()) {
			if (timer.elapsed() > 60000) return false;
			std::this_thread::yield();
		}
		QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
		return true;
	}
};
}
