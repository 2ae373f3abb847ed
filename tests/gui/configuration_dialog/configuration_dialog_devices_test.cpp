// The Sound page against this machine's real audio back ends and MIDI APIs;
// test.sh starts a private PulseAudio server (null sinks) and a JACK server.
#include <QComboBox>
#include <gtest/gtest.h>
#include "audio/audio_stream_rtaudio.h"
#include "configuration/color_palette.h"
#include "gui/configuration_dialog/configuration_dialog.h"
#include "midi/midi.h"

namespace
{
// Copies the entries in their shown order, so they can be searched and printed when a check fails.
QStringList items(QComboBox* box)
{
	QStringList l;
	for (int i = 0; i < box->count(); ++i) l << box->itemText(i);
	return l;
}

TEST(ConfigurationDialogDevicesTest, lists_the_real_back_ends_devices_and_midi_apis)
{
	auto config = std::make_shared<Configuration>();
	auto palette = std::make_shared<ColorPalette>();
	auto stream = std::make_shared<AudioStreamRtAudio>();
	// Set before the dialog is built, so that it starts from a saved choice; the last check
	// expects this device to be selected.
	config->setSoundAPI("Pulse");
	config->setSoundDevice("orris_other");
	ConfigurationDialog d(config, palette, stream);
	auto api = d.findChild<QComboBox*>("audioApiComboBox");
	const QStringList apis = items(api);
	EXPECT_TRUE(apis.contains("Pulse")) << apis.join(",").toStdString();
	EXPECT_TRUE(apis.contains("ALSA")) << apis.join(",").toStdString();
	EXPECT_TRUE(apis.contains("Jack")) << apis.join(",").toStdString();

	QStringList midiApis = items(d.findChild<QComboBox*>("midiApiComboBox"));
	// Each API the MIDI layer reports must be offered, though the box may hold further entries.
	for (const std::string& a : MidiInterface::getInstance().getAvailableApis())
		EXPECT_TRUE(midiApis.contains(QString::fromStdString(a))) << a;

	const char* server = std::getenv("PULSE_SERVER");
	// An unset and an empty variable both skip the rest. The checks above have already run, and
	// their failures still count.
	if (!server || !*server) GTEST_SKIP() << "no private PulseAudio server; test.sh starts one";
	// The device list depends on the chosen API, so Pulse is selected before the devices are read.
	api->setCurrentText("Pulse");
	auto dev = d.findChild<QComboBox*>("audioDeviceComboBox");
	EXPECT_TRUE(items(dev).contains("orris_null")) << items(dev).join(",").toStdString();
	EXPECT_EQ(dev->currentText(), "orris_other") << "the configured device is chosen";
}
}
