/*
 * Fills a module with believable content, opens each module dialog on it in turn and saves a
 * picture through saveScreenshot. It has no expectations of its own: the pictures are the result.
 * Each dialog lives in its own block, so it is destroyed before the next one is built. All of them
 * share one module, so a change made to it in one block would show in the pictures that follow.
 */
#include <QComboBox>
#include <QListWidget>
#include <gtest/gtest.h>
#include "gui/module_dialogs/bookmark_manager_form.h"
#include "gui/module_dialogs/comment_edit_dialog.h"
#include "gui/module_dialogs/effect_list_dialog.h"
#include "gui/module_dialogs/go_to_dialog.h"
#include "gui/module_dialogs/groove_settings_dialog.h"
#include "gui/module_dialogs/hide_tracks_dialog.h"
#include "gui/module_dialogs/key_signature_manager_form.h"
#include "gui/module_dialogs/keyboard_shortcut_list_dialog.h"
#include "gui/module_dialogs/module_dialogs_fixture.h"
#include "gui/module_dialogs/module_properties_dialog.h"
#include "gui/module_dialogs/swap_tracks_dialog.h"
#include "gui/module_dialogs/transpose_song_dialog.h"
#include "gui/support/screenshot.h"

namespace
{
// A module as a user has it half-way through a piece: three songs, a custom
// mixer, bookmarks at the sections, a key change.
class ModuleDialogsScreenshotTest : public ::testing::Test, protected DialogFixture
{
protected:
	void SetUp() override
	{
		core->setSongTitle(0, "Opening theme");
		core->addSong(SongType::FM3chExpanded, "Battle");
		core->addSong(SongType::Standard, "Ending");
		core->setModuleMixerType(MixerType::CUSTOM);
		core->setModuleCustomMixerFMLevel(1.5);
		core->setModuleCustomMixerSSGLevel(-2.0);
		// A new song has one order, so this makes 16. The bookmarks and key signatures below reach
		// order 14 and need these orders to exist.
		for (int i = 0; i < 15; ++i) core->insertOrderBelow(0, i);
		core->addBookmark(0, "Intro", 0, 0);
		core->addBookmark(0, "Verse", 2, 0);
		core->addBookmark(0, "Chorus", 6, 0);
		// An empty name makes the list show its fallback label.
		core->addBookmark(0, "", 10, 32);
		core->addBookmark(0, "Coda", 14, 48);
		core->addKeySignature(0, KeySignature::D, 6, 0);
		core->addKeySignature(0, KeySignature::Bb, 12, 16);
		// Order 6 is also where the Chorus bookmark and the change to D lie.
		core->setCurrentOrderNumber(6);
		core->setCurrentStepNumber(16);
		core->setCurrentTrack(3);
	}
};

TEST_F(ModuleDialogsScreenshotTest, every_module_dialog)
{
	{
		// The two levels are what the Set button would copy into the custom mixer; the module's
		// own are 1.5 and -2.0.
		ModulePropertiesDialog d(core, 0.0, -3.0);
		gui_test::saveScreenshot(d, "module_properties_dialog");
	}
	{
		GrooveSettingsDialog d;
		// The second and third grooves are related: expanding 7, 6 gives 4, 3, 3, 3.
		d.setGrooveSquences({{6, 6}, {7, 6}, {4, 3, 3, 3}, {5, 1, 5, 1}});
		gui_test::saveScreenshot(d, "groove_settings_dialog");
	}
	{
		GoToDialog d(core);
		gui_test::saveScreenshot(d, "go_to_dialog");
	}
	{
		HideTracksDialog d(core->getSongStyle(0), {0, 1, 2, 6, 7, 15});
		gui_test::saveScreenshot(d, "hide_tracks_dialog");
	}
	{
		SwapTracksDialog d(core->getSongStyle(0));
		d.findChild<QComboBox*>("track1ComboBox")->setCurrentIndex(1);  // FM2 with SSG1
		d.findChild<QComboBox*>("track2ComboBox")->setCurrentIndex(6);
		gui_test::saveScreenshot(d, "swap_tracks_dialog");
	}
	{
		BookmarkManagerForm f(core, true);
		// Row 2 is Chorus, as bookmarks are listed in the order they were added.
		f.findChild<QListWidget*>("listWidget")->setCurrentRow(2);
		gui_test::saveScreenshot(f, "bookmark_manager_form");
	}
	{
		KeySignatureManagerForm f(core, true);
		// Row 0 is the entry at the song's start that every song keeps, so row 1 is the change to
		// D.
		f.findChild<QListWidget*>("listWidget")->setCurrentRow(1);
		gui_test::saveScreenshot(f, "key_signature_manager_form");
	}
	{
		TransposeSongDialog d;
		auto list = d.findChild<QListWidget*>("listWidget");
		// Two ticked rows far apart make the checked state visible in the picture.
		list->item(3)->setCheckState(Qt::Checked);
		list->item(0x10)->setCheckState(Qt::Checked);
		gui_test::saveScreenshot(d, "transpose_song_dialog");
	}
	{
		CommentEditDialog d("Composed for the OPNA.\nFM 1-3 lead, SSG arpeggios, ADPCM drums.\nLoop at order 02.");
		gui_test::saveScreenshot(d, "comment_edit_dialog");
	}
	{
		EffectListDialog d;  // at its own default size, as a user first sees it
		gui_test::saveScreenshot(d, "effect_list_dialog");
	}
	{
		KeyboardShortcutListDialog d;
		gui_test::saveScreenshot(d, "keyboard_shortcut_list_dialog");
	}
}
}
