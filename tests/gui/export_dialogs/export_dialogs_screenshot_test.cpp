/*
 * Fills the three export settings dialogs with plausible song data and saves a picture of each.
 * Widgets are reached by object name, the text fields through set(), and the state is complete
 * before saveScreenshot() is called. Apart from the field lookup in set(), nothing is asserted
 * here.
 */
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include "gui/export_dialogs/s98_export_settings_dialog.h"
#include "gui/export_dialogs/vgm_export_settings_dialog.h"
#include "gui/export_dialogs/wave_export_settings_dialog.h"
#include "gui/support/screenshot.h"

namespace
{
// ASSERT_TRUE returns from the function it stands in, which must therefore return void. A missing
// field fails the test by name, but the calling test carries on with the next field.
void set(QWidget& d, const char* name, const QString& text)
{
	auto* e = d.findChild<QLineEdit*>(name);
	ASSERT_TRUE(e) << name;
	e->setText(text);
}
}

// The dialogs as a user fills them in for a finished song.
TEST(ExportDialogsScreenshotTest, Vgm)
{
	VgmExportSettingsDialog d;
	set(d, "titleEnLineEdit", "Night Train to Kyoto");
	set(d, "titleJpLineEdit", "\u4eac\u90fd\u884c\u304d\u591c\u884c\u5217\u8eca");
	set(d, "authorEnLineEdit", "Rene Tanaka");
	set(d, "authorJpLineEdit", "\u7530\u4e2d\u30eb\u30cd");
	set(d, "nameEnLineEdit", "Orris Demo Disk");
	set(d, "nameJpLineEdit", "\u30aa\u30ea\u30b9 \u30c7\u30e2\u30c7\u30a3\u30b9\u30af");
	set(d, "systemJpLineEdit", "PC-9801");
	set(d, "releaseDateLineEdit", "1994-07-01");
	set(d, "creatorLineEdit", "OrrisComposer");
	// This field is a multi-line editor and not a QLineEdit, so set() cannot find it.
	d.findChild<QPlainTextEdit*>("notesPlainTextEdit")
		->setPlainText("Arranged for the PC-9801-86 sound board.\nLoops after the second chorus.");
	d.findChild<QRadioButton*>("ym2203RadioButton")->setChecked(true);
	d.findChild<QGroupBox*>("mixGroupBox")->setChecked(true);
	gui_test::saveScreenshot(d, "vgm_export_settings_dialog");
}

TEST(ExportDialogsScreenshotTest, S98)
{
	S98ExportSettingsDialog d;
	set(d, "titleLineEdit", "Night Train to Kyoto");
	set(d, "artistLineEdit", "Rene Tanaka");
	set(d, "gameLineEdit", "Orris Demo Disk");
	set(d, "yearLineEdit", "1994");
	set(d, "genreLineEdit", "Game music");
	set(d, "commentLineEdit", "\u4eac\u90fd\u884c\u304d\u591c\u884c\u5217\u8eca");
	set(d, "copyrightLineEdit", "(c) 1994 Rene Tanaka");
	set(d, "s98byLineEdit", "OrrisComposer");
	d.findChild<QSpinBox*>("resSpinBox")->setValue(1000);
	// The two radio buttons are both set, one for the FM chip and one for the PSG, so the picture
	// shows a choice in each.
	d.findChild<QRadioButton*>("ym2612RadioButton")->setChecked(true);
	d.findChild<QRadioButton*>("ay8910PsgRadioButton")->setChecked(true);
	gui_test::saveScreenshot(d, "s98_export_settings_dialog");
}

TEST(ExportDialogsScreenshotTest, Wav)
{
	// The dialog is given the tracks to offer; gaps in the numbers show a song that does not use
	// them all.
	WaveExportSettingsDialog d({0, 1, 2, 6, 9, 10, 15});
	// The group is switched on so that the track list is pictured in its enabled state.
	d.findChild<QGroupBox*>("tracksGroupBox")->setChecked(true);
	d.findChild<QSpinBox*>("loopSpinBox")->setValue(2);
	gui_test::saveScreenshot(d, "wave_export_settings_dialog");
}
