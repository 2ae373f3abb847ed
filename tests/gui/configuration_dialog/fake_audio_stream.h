/*
 * Answers back-end and device queries from public fields that a test can change before opening the
 * dialog. The overloads without an argument forward to the named ones with current, and an unknown
 * back end gives an empty list or string.
 */
#pragma once

#include <map>
#include "audio/audio_stream.h"

// A stream with fixed back ends and devices, for the dialog's choice rules.
class FakeAudioStream : public AudioStream
{
public:
	std::map<QString, std::vector<QString>> devices = {
		{"PulseAudio", {"orris_null", "orris_other"}}, {"ALSA", {"default", "hw:0"}}, {"JACK", {}}};
	// JACK has no entry, so its default device is an empty string, matching its empty device list.
	std::map<QString, QString> defaults = {{"PulseAudio", "orris_other"}, {"ALSA", "default"}};
	QString current = "ALSA";

	void shutdown() override {}
	std::vector<QString> getAvailableBackends() const override { return {"PulseAudio", "ALSA", "JACK"}; }
	QString getCurrentBackend() const override { return current; }
	std::vector<QString> getAvailableDevices() const override { return getAvailableDevices(current); }
	std::vector<QString> getAvailableDevices(const QString& b) const override
	{
		auto it = devices.find(b);
		return it == devices.end() ? std::vector<QString>() : it->second;
	}
	QString getDefaultOutputDevice() const override { return getDefaultOutputDevice(current); }
	QString getDefaultOutputDevice(const QString& b) const override
	{
		auto it = defaults.find(b);
		return it == defaults.end() ? QString() : it->second;
	}
};
