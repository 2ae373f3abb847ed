/*
 * Opens the module properties dialog on a real module, works its widgets as a user would and
 * checks what reaches the module. The dialog edits its own copy of the settings and the song list,
 * and onAccepted writes them back; before that, changesModule and removedWorkNotice tell what
 * accepting would do. The song rows are edited in two stages: the title and type fields act on the
 * selected row only when Update or Insert is clicked.
 */
#include "gui/module_dialogs/module_properties_dialog.h"

#include <functional>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include "gui/support/widget_lookup.h"
#include "module/note.h"
#include "gui/module_dialogs/module_dialogs_fixture.h"

namespace
{
using gui_test::child;

class ModulePropertiesDialogTest : public ::testing::Test, protected DialogFixture
{
protected:
	// The module is read when the dialog opens, so tests set up the core first. 1.5 and -3.0 are
	// the FM and SSG levels that the Set button offers; they differ from the levels the tests put
	// in the module, so a copied value can be told from a kept one.
	std::unique_ptr<ModulePropertiesDialog> open()
	{
		return std::make_unique<ModulePropertiesDialog>(core, 1.5, -3.0);
	}
	QTreeWidget* tree(ModulePropertiesDialog& d) { return child<QTreeWidget>(d, "songTreeWidget"); }
	void select(ModulePropertiesDialog& d, int row) { tree(d)->setCurrentItem(tree(d)->topLevelItem(row)); }
	// Titles are read from the module and not from the tree, so they show only what has been
	// accepted.
	std::vector<std::string> titles()
	{
		std::vector<std::string> t;
		for (size_t i = 0; i < core->getSongCount(); ++i) t.push_back(core->getSongTitle(static_cast<int>(i)));
		return t;
	}
};

TEST_F(ModulePropertiesDialogTest, shows_the_tick_frequency_by_its_radio_button)
{
	struct Case
	{
		unsigned freq;
		const char* checked;
	};
	// 50 and 60 have radio buttons of their own; 75 matches neither and falls to the custom one.
	// The spin box shows the frequency in all three cases.
	for (const Case& c : {Case{50, "palRadioButton"}, Case{60, "ntscRadioButton"}, Case{75, "customTickFreqRadioButton"}}) {
		core->setModuleTickFrequency(c.freq);
		auto d = open();
		EXPECT_TRUE(child<QRadioButton>(*d, c.checked)->isChecked()) << c.freq;
		EXPECT_EQ(child<QSpinBox>(*d, "customTickFreqSpinBox")->value(), static_cast<int>(c.freq));
	}
	// NTSC writes 60 whatever the spin box holds.
	auto d = open();
	// The loop left the module at 75, so the spin box holds 75 here. Getting 60 back proves that
	// the radio button decides.
	child<QRadioButton>(*d, "ntscRadioButton")->setChecked(true);
	d->onAccepted();
	EXPECT_EQ(core->getModuleTickFrequency(), 60u);
}

TEST_F(ModulePropertiesDialogTest, writes_the_mixer_setting)
{
	// With an unspecified mixer the group is off, yet the combo box still needs some entry and
	// shows index 1. Accepting must write neither that entry nor the custom levels, so 2.0
	// survives.
	core->setModuleMixerType(MixerType::UNSPECIFIED);
	core->setModuleCustomMixerFMLevel(2.0);
	{
		auto d = open();
		EXPECT_FALSE(child<QGroupBox>(*d, "mixerGroupBox")->isChecked());
		EXPECT_EQ(child<QComboBox>(*d, "mixerTypeComboBox")->currentIndex(), 1);
		d->onAccepted();
		EXPECT_EQ(core->getModuleMixerType(), MixerType::UNSPECIFIED);
		EXPECT_DOUBLE_EQ(core->getModuleCustomMixerFMLevel(), 2.0);
	}
	{
		auto d = open();
		child<QGroupBox>(*d, "mixerGroupBox")->setChecked(true);
		// Index 0 is the custom mixer, the choice that enables the level controls.
		child<QComboBox>(*d, "mixerTypeComboBox")->setCurrentIndex(0);
		EXPECT_TRUE(child<QGroupBox>(*d, "mixerCustomGroupBox")->isEnabled());
		child<QPushButton>(*d, "customMixerSetPushButton")->click();
		EXPECT_EQ(child<QLabel>(*d, "customMixerFMLevelLabel")->text(), "+1.5dB");
		EXPECT_EQ(child<QLabel>(*d, "customMixerSSGLevelLabel")->text(), "-3.0dB");
		d->onAccepted();
		EXPECT_EQ(core->getModuleMixerType(), MixerType::CUSTOM);
		EXPECT_DOUBLE_EQ(core->getModuleCustomMixerFMLevel(), 1.5);
		EXPECT_DOUBLE_EQ(core->getModuleCustomMixerSSGLevel(), -3.0);
	}
	{
		auto d = open();
		// Set has put 1.5 into the dialog, but the preset chosen next makes the custom levels
		// irrelevant. The module's level is changed to 0.5 after the dialog opened, so any write
		// of custom levels on acceptance would show.
		child<QPushButton>(*d, "customMixerSetPushButton")->click();
		child<QComboBox>(*d, "mixerTypeComboBox")->setCurrentIndex(3);
		core->setModuleCustomMixerFMLevel(0.5);
		d->onAccepted();
		EXPECT_EQ(core->getModuleMixerType(), MixerType::PC_88VA2);
		EXPECT_DOUBLE_EQ(core->getModuleCustomMixerFMLevel(), 0.5);
	}
}

TEST_F(ModulePropertiesDialogTest, edits_the_song_list_and_applies_it_in_order)
{
	core->setSongTitle(0, "zero");
	core->addSong(SongType::Standard, "one");
	core->addSong(SongType::FM3chExpanded, "two");
	// The rows go from zero, one, two to zero, one, new, two after the insertion. Three moves down
	// give one, new, two, zero, and removing row 0 leaves new, two, zero.
	auto d = open();
	ASSERT_EQ(tree(*d)->topLevelItemCount(), 3);
	EXPECT_EQ(tree(*d)->topLevelItem(2)->text(2), "FM3ch expanded");

	// Insert before row 2, then rename it and move song "zero" to the end.
	select(*d, 2);
	child<QLineEdit>(*d, "sngTitleLineEdit")->setText("new");
	child<QPushButton>(*d, "insertPushButton")->click();
	// Song two was pushed from row 2 to row 3, and its number column must follow.
	EXPECT_EQ(tree(*d)->topLevelItem(3)->text(0), "3");
	select(*d, 0);
	child<QToolButton>(*d, "downToolButton")->click();
	child<QToolButton>(*d, "downToolButton")->click();
	child<QToolButton>(*d, "downToolButton")->click();
	// Song "two" becomes standard.
	select(*d, 2);
	child<QComboBox>(*d, "sngTypeComboBox")->setCurrentIndex(0);
	child<QPushButton>(*d, "updateButton")->click();
	// Remove "one" (now row 0).
	select(*d, 0);
	child<QPushButton>(*d, "removePushButton")->click();
	EXPECT_EQ(core->getSongCount(), 3u) << "nothing reaches the module before acceptance";

	d->onAccepted();
	EXPECT_EQ(titles(), (std::vector<std::string>{"new", "two", "zero"}));
	// Song two kept its identity through the moves: it is now song 1, with the type changed while
	// it was at row 2.
	EXPECT_EQ(core->getSongStyle(1).type, SongType::Standard);
}

TEST_F(ModulePropertiesDialogTest, never_removes_the_last_song)
{
	auto d = open();
	select(*d, 0);
	// A module needs at least one song, so the only row cannot be removed; being first, it cannot
	// move up either.
	EXPECT_FALSE(child<QPushButton>(*d, "removePushButton")->isEnabled());
	EXPECT_FALSE(child<QToolButton>(*d, "upToolButton")->isEnabled());
	// With no row selected Insert appends.
	tree(*d)->setCurrentItem(nullptr);
	child<QPushButton>(*d, "insertPushButton")->click();
	EXPECT_EQ(tree(*d)->topLevelItemCount(), 2);
	// The user role holds the song's number in the module; -1 marks a row that has no song there
	// yet.
	EXPECT_EQ(tree(*d)->topLevelItem(1)->data(0, Qt::UserRole).toInt(), -1);
}

// OK writes only when a value differs from the module's; each kind of edit counts, and one
// taken back does not.
TEST_F(ModulePropertiesDialogTest, tells_whether_accepting_changes_the_module)
{
	// The second song gives the removal and reordering cases something to act on, as a lone song
	// can be neither removed nor moved.
	core->addSong(SongType::FM3chExpanded, "second");
	core->setModuleMixerType(MixerType::CUSTOM);
	// These levels differ from the 1.5 and -3.0 passed by open, so clicking Set counts as a
	// change.
	core->setModuleCustomMixerFMLevel(0.5);
	core->setModuleCustomMixerSSGLevel(-1.0);
	struct Case
	{
		const char* name;
		std::function<void(ModulePropertiesDialog&)> edit;
		bool changes;
	};
	// The row is selected before the field is filled, because selecting a row loads its values
	// into the fields.
	auto retitle = [this](ModulePropertiesDialog& d, int row, const QString& title) {
		select(d, row);
		child<QLineEdit>(d, "sngTitleLineEdit")->setText(title);
		child<QPushButton>(d, "updateButton")->click();
	};
	// Type 0 is the standard layout and 1 the expanded FM3 layout, which the second song has at
	// the start.
	auto retype = [this](ModulePropertiesDialog& d, int row, int type) {
		select(d, row);
		child<QComboBox>(d, "sngTypeComboBox")->setCurrentIndex(type);
		child<QPushButton>(d, "updateButton")->click();
	};
	const Case cases[] = {
		{"nothing", [](ModulePropertiesDialog&) {}, false},
		{"update_with_the_same_values", [&](ModulePropertiesDialog& d) { retitle(d, 1, "second"); }, false},
		{"tick_frequency", [](ModulePropertiesDialog& d) { child<QRadioButton>(d, "palRadioButton")->setChecked(true); }, true},
		{"custom_tick_frequency_same_value", [](ModulePropertiesDialog& d) {
			 // The spin box already holds the module's frequency, so picking the custom button
			 // alone leaves the value the same.
			 child<QRadioButton>(d, "customTickFreqRadioButton")->setChecked(true);
		 }, false},
		{"mixer_off", [](ModulePropertiesDialog& d) { child<QGroupBox>(d, "mixerGroupBox")->setChecked(false); }, true},
		{"mixer_preset", [](ModulePropertiesDialog& d) { child<QComboBox>(d, "mixerTypeComboBox")->setCurrentIndex(2); }, true},
		{"custom_levels_set", [](ModulePropertiesDialog& d) { child<QPushButton>(d, "customMixerSetPushButton")->click(); }, true},
		{"song_title", [&](ModulePropertiesDialog& d) { retitle(d, 0, "renamed"); }, true},
		{"song_type", [&](ModulePropertiesDialog& d) { retype(d, 1, 0); }, true},
		{"song_type_and_back", [&](ModulePropertiesDialog& d) { retype(d, 1, 0); retype(d, 1, 1); }, false},
		{"song_order", [](ModulePropertiesDialog& d) {
			 child<QTreeWidget>(d, "songTreeWidget")->setCurrentItem(child<QTreeWidget>(d, "songTreeWidget")->topLevelItem(1));
			 child<QToolButton>(d, "upToolButton")->click();
		 }, true},
		{"song_inserted", [](ModulePropertiesDialog& d) { child<QPushButton>(d, "insertPushButton")->click(); }, true},
		{"song_removed", [&](ModulePropertiesDialog& d) {
			 select(d, 1);
			 child<QPushButton>(d, "removePushButton")->click();
		 }, true},
	};
	// Each case gets a fresh dialog and none is accepted, so the module is the same at the start
	// of every case.
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		auto d = open();
		c.edit(*d);
		EXPECT_EQ(d->changesModule(), c.changes);
	}
}

// A song going back to the standard layout names the operator tracks that hold work.
TEST_F(ModulePropertiesDialogTest, names_the_tracks_a_change_of_song_type_removes)
{
	// The type is changed before the notes are set, because tracks 3 to 5 are the FM3 operator
	// tracks only in the expanded layout.
	core->changeSongType(0, SongType::FM3chExpanded);
	core->addSong(SongType::FM3chExpanded, "untouched");
	core->addSong(SongType::FM3chExpanded, "third");
	core->setStepNote(0, 3, 0, 0, Note(48));  // FM3-OP2
	core->setStepNote(0, 4, 0, 5, Note(50));  // FM3-OP3
	core->setStepNote(2, 5, 0, 1, Note(52));  // FM3-OP4
	auto retype = [this](ModulePropertiesDialog& d, int row) {
		select(d, row);
		child<QComboBox>(d, "sngTypeComboBox")->setCurrentIndex(0);
		child<QPushButton>(d, "updateButton")->click();
	};
	auto d = open();
	EXPECT_TRUE(d->removedWorkNotice().isEmpty());
	retype(*d, 1);
	EXPECT_TRUE(d->removedWorkNotice().isEmpty()) << "untouched operator tracks go without a word";
	retype(*d, 0);
	// With one song affected the notice leaves out the song number. Once song 2 joins in, the
	// tracks are grouped by song and each group names its number.
	EXPECT_EQ(d->removedWorkNotice(), "The notes of FM3-OP2 and FM3-OP3 will be removed.");
	retype(*d, 2);
	EXPECT_EQ(d->removedWorkNotice(),
			  "The notes of FM3-OP2 and FM3-OP3 in song 0 and of FM3-OP4 in song 2 will be removed.");
	EXPECT_EQ(core->getSongStyle(0).type, SongType::FM3chExpanded) << "asking changes nothing";
}
}
