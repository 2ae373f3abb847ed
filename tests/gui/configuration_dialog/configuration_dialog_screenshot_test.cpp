#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include "audio/audio_stream_rtaudio.h"
#include "configuration/color_palette.h"
#include "gui/configuration_dialog/configuration_dialog.h"
#include "gui/configuration_dialog/fm_envelope_set_edit_dialog.h"
#include "gui/support/screenshot.h"
#include "resources/resources.h"

namespace
{
TEST(ConfigurationDialogScreenshotTest, every_page_and_the_set_editor)
{
	orris_resources::initialize();  // the program's icons, as the main window registers them
	auto config = std::make_shared<Configuration>();
	auto palette = std::make_shared<ColorPalette>();
	auto stream = std::make_shared<AudioStreamRtAudio>();
	config->setMidiEnabled(true);
	config->setMixerVolumeFM(1.5);
	config->setMixerVolumeSSG(-3.0);
	ConfigurationDialog d(config, palette, stream);
	d.resize(640, 560);
	d.findChild<QListWidget*>("generalSettingsListWidget")->setCurrentRow(4);
	d.findChild<QTreeWidget*>("colorsTreeWidget")->expandItem(d.findChild<QTreeWidget*>("colorsTreeWidget")->topLevelItem(0));
	d.findChild<QListWidget*>("envelopeTypeListWidget")->setCurrentRow(0);
	auto tabs = d.findChild<QTabWidget*>("tabWidget");
	const char* const names[] = {"general", "sound", "mixer", "appearance", "formats", "keys"};
	for (int i = 0; i < tabs->count(); ++i) {
		tabs->setCurrentIndex(i);
		gui_test::saveScreenshot(d, QString("configuration_dialog_") + names[i]);
	}

	using T = FMEnvelopeTextType;
	FMEnvelopeSetEditDialog editor({T::AL, T::FB, T::AR1, T::DR1, T::SR1, T::RR1, T::SL1, T::TL1, T::KS1, T::ML1, T::DT1});
	gui_test::saveScreenshot(editor, "fm_envelope_set_edit_dialog");
}
}
