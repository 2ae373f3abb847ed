/*
 * Drives four modal dialogs without showing them: a test builds the dialog, finds its inner
 * widgets by name, works them as a user would and reads the outcome through the dialog's getters.
 * The go-to, hide and swap dialogs get their tracks from the fixture's core or a song style taken
 * from it, so the core has to be set up before the dialog is built. The transpose dialog needs no
 * song at all.
 */
#include <QComboBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>
#include "gui/support/widget_lookup.h"
#include "gui/module_dialogs/go_to_dialog.h"
#include "gui/module_dialogs/hide_tracks_dialog.h"
#include "gui/module_dialogs/module_dialogs_fixture.h"
#include "gui/module_dialogs/swap_tracks_dialog.h"
#include "gui/module_dialogs/transpose_song_dialog.h"

namespace
{
using gui_test::child;

class TrackDialogsTest : public ::testing::Test, protected DialogFixture
{
};

TEST_F(TrackDialogsTest, go_to_offers_only_existing_positions)
{
	// Nine insertions after the order the song starts with make ten, numbered 0 to 9, so the spin
	// box has to stop at 9 and not at the count.
	for (int i = 0; i < 9; ++i) core->insertOrderBelow(0, i);
	core->setDefaultPatternSize(0, 128);
	core->setCurrentOrderNumber(3);
	core->setCurrentStepNumber(100);
	core->setCurrentTrack(7);
	GoToDialog d(core);
	auto order = child<QSpinBox>(d, "orderSpinBox");
	auto step = child<QSpinBox>(d, "stepSpinBox");
	EXPECT_EQ(order->maximum(), 9);
	EXPECT_EQ(order->value(), 3);
	EXPECT_EQ(step->maximum(), 127);
	EXPECT_EQ(step->value(), 100);
	EXPECT_EQ(d.getTrack(), 7);
	EXPECT_EQ(child<QComboBox>(d, "trackComboBox")->currentText(), "SSG2");
	EXPECT_EQ(child<QComboBox>(d, "trackComboBox")->count(), 16);
}

TEST_F(TrackDialogsTest, go_to_lists_the_operator_tracks_of_an_expanded_song)
{
	core->changeSongType(0, SongType::FM3chExpanded);
	GoToDialog d(core);
	auto tracks = child<QComboBox>(d, "trackComboBox");
	// The single FM3 entry gives way to four operator entries, 16 - 1 + 4 = 19, which take up
	// indexes 2 to 5.
	ASSERT_EQ(tracks->count(), 19);
	EXPECT_EQ(tracks->itemText(2), "FM3-OP1");
	EXPECT_EQ(tracks->itemText(5), "FM3-OP4");
}

TEST_F(TrackDialogsTest, hide_tracks_keeps_at_least_one_visible)
{
	const SongStyle style = core->getSongStyle(0);
	HideTracksDialog d(style, {0, 2, 9, 15});
	auto ok = child<QDialogButtonBox>(d, "buttonBox")->button(QDialogButtonBox::Ok);
	auto list = child<QListWidget>(d, "listWidget");
	EXPECT_EQ(d.getVisibleTracks(), (std::vector<int>{0, 2, 9, 15}));
	for (int row : {0, 2, 9, 15}) list->item(row)->setCheckState(Qt::Unchecked);
	EXPECT_FALSE(ok->isEnabled());
	list->item(4)->setCheckState(Qt::Checked);
	EXPECT_TRUE(ok->isEnabled());
	// Checking all and then reversing leaves nothing checked, so the OK button must follow the
	// bulk buttons as well as single clicks.
	child<QPushButton>(d, "checkAllPushButton")->click();
	child<QPushButton>(d, "reversePushButton")->click();
	EXPECT_FALSE(ok->isEnabled());
	EXPECT_TRUE(d.getVisibleTracks().empty());
	list->item(0)->setCheckState(Qt::Checked);
	list->item(1)->setText("renamed");  // a change that is no check flip counts nothing
	child<QPushButton>(d, "reversePushButton")->click();
	EXPECT_TRUE(ok->isEnabled());
	// Only row 0 was checked before the reversal, so the other 15 of 16 are checked after it.
	EXPECT_EQ(d.getVisibleTracks().size(), 15u);
}

TEST_F(TrackDialogsTest, swap_tracks_returns_track_numbers)
{
	SwapTracksDialog d(core->getSongStyle(0));
	EXPECT_EQ(d.getTrack1(), 0);
	EXPECT_EQ(d.getTrack2(), 0);
	child<QComboBox>(d, "track2ComboBox")->setCurrentIndex(15);
	EXPECT_EQ(d.getTrack2(), 15);
	EXPECT_EQ(child<QComboBox>(d, "track2ComboBox")->currentText(), "ADPCM");
}

TEST_F(TrackDialogsTest, transpose_collects_semitones_and_left_out_instruments)
{
	TransposeSongDialog d;
	EXPECT_EQ(d.getTransposeSemitones(), 0);
	EXPECT_TRUE(d.getExcludeInstruments().empty());
	child<QPushButton>(d, "reversePushButton")->click();
	EXPECT_EQ(d.getExcludeInstruments().size(), 128u);
	child<QPushButton>(d, "clearPushButton")->click();
	EXPECT_TRUE(d.getExcludeInstruments().empty());
	auto list = child<QListWidget>(d, "listWidget");
	EXPECT_EQ(list->item(0x7F)->text(), "7F");
	list->item(0x7F)->setCheckState(Qt::Checked);
	list->item(0x05)->setCheckState(Qt::Checked);
	child<QSpinBox>(d, "spinBox")->setValue(-12);
	// The boxes were checked as 7F first and 05 second; the result still comes in ascending order.
	EXPECT_EQ(d.getExcludeInstruments(), (std::vector<int>{5, 127}));
	EXPECT_EQ(d.getTransposeSemitones(), -12);
}
}
