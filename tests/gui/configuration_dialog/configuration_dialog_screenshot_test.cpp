/*
 * Renders each page of the configuration dialog, and then the envelope set editor, to named
 * screenshots. There are no expectations: the images are meant to be looked at. Settings and
 * selections are made first, so that the pages show filled lists and non-default mixer values.
 */
#include <vector>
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
	// Widgets are found by object name, so renaming one in the dialog gives a null pointer here.
	d.findChild<QListWidget*>("generalSettingsListWidget")->setCurrentRow(4);
	d.findChild<QTreeWidget*>("colorsTreeWidget")->expandItem(d.findChild<QTreeWidget*>("colorsTreeWidget")->topLevelItem(0));
	d.findChild<QListWidget*>("envelopeTypeListWidget")->setCurrentRow(0);
	auto tabs = d.findChild<QTabWidget*>("tabWidget");
	// Must follow the tab order and hold a name for each tab, as the loop indexes it by tab
	// number.
	const char* const names[] = {"general", "sound", "mixer", "appearance", "formats", "keys"};
	for (int i = 0; i < tabs->count(); ++i) {
		tabs->setCurrentIndex(i);
		gui_test::saveScreenshot(d, QString("configuration_dialog_") + names[i]);
	}

	using T = FMEnvelopeTextType;
	// A whole voice as a driver's text lists it: algorithm, feedback, then nine values per operator.
	std::vector<T> set = {T::AL, T::FB};
	// Relies on nine consecutive enum values per operator, starting at AR1: the last is AR1 + 9 *
	// 3 + 8 = AR1 + 35, which makes 38 entries with AL and FB.
	for (int op = 0; op < 4; ++op) {
		for (int k = 0; k < 9; ++k) set.push_back(static_cast<T>(static_cast<int>(T::AR1) + 9 * op + k));
	}
	FMEnvelopeSetEditDialog editor(set);
	gui_test::saveScreenshot(editor, "fm_envelope_set_edit_dialog");
}
}
