/*
 * Tests the bookmark and key signature forms, which, unlike a dialog with an OK button, write to
 * the song at once. Each test changes the form through its widgets or slots, then compares the
 * list shown with the entries in the core and counts the modified signals. The two lists have
 * different rules: bookmarks may share a position and be empty in number, while key signatures
 * hold one entry per position and keep the one at the start. Both stop at 127 entries.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include "gui/support/widget_lookup.h"
#include "gui/common/note_name_manager.h"
#include "gui/module_dialogs/bookmark_manager_form.h"
#include "gui/module_dialogs/key_signature_manager_form.h"
#include "gui/module_dialogs/module_dialogs_fixture.h"

namespace
{
using gui_test::child;

QStringList texts(QListWidget* list)
{
	QStringList t;
	for (int i = 0; i < list->count(); ++i) t << list->item(i)->text();
	return t;
}

class PositionFormsTest : public ::testing::Test, protected DialogFixture
{
protected:
	void SetUp() override
	{
		// A new song starts with one order. The large order count and the 256 steps make positions
		// such as order 150, step 200 real ones in the song.
		for (int i = 0; i < 199; ++i) core->insertOrderBelow(0, i);  // 200 orders
		core->setDefaultPatternSize(0, 256);
	}
};

TEST_F(PositionFormsTest, bookmarks_are_listed_and_edited_in_step_with_the_song)
{
	core->addBookmark(0, "Intro", 10, 31);
	core->addBookmark(0, "", 10, 31);
	BookmarkManagerForm form(core, true);
	QSignalSpy modified(&form, &BookmarkManagerForm::modified);
	auto list = child<QListWidget>(form, "listWidget");
	// The form opens with hexadecimal positions, so 10 and 31 read 0A and 1F; passing false to
	// onConfigurationChanged switches to three decimal digits. A bookmark without a name is listed
	// as Bookmark but stays empty in the core.
	EXPECT_EQ(texts(list), (QStringList{"Intro (0A,1F)", "Bookmark (0A,1F)"}));
	form.onConfigurationChanged(false);
	EXPECT_EQ(texts(list), (QStringList{"Intro (010,031)", "Bookmark (010,031)"}));

	// Positions past 127 orders and 255 steps reach the song unclamped.
	child<QLineEdit>(form, "nameLineEdit")->setText("Late");
	child<QSpinBox>(form, "orderSpinBox")->setValue(150);
	child<QSpinBox>(form, "stepSpinBox")->setValue(200);
	child<QPushButton>(form, "createPushButton")->click();
	ASSERT_EQ(core->getBookmarkSize(0), 3u);
	EXPECT_EQ(core->getBookmark(0, 2).order, 150);
	EXPECT_EQ(core->getBookmark(0, 2).step, 200);
	list->setCurrentRow(2);
	// Updating without touching the fields must write the same position back, so a value clamped
	// on its way into the spin boxes would show up here.
	child<QPushButton>(form, "updatePushButton")->click();
	EXPECT_EQ(core->getBookmark(0, 2).order, 150);

	list->setCurrentRow(0);
	child<QToolButton>(form, "downToolButton")->click();
	EXPECT_EQ(core->getBookmark(0, 1).name, "Intro");
	EXPECT_EQ(list->currentRow(), 1);
	// Sorting by name puts the empty name first, then Intro and Late. The moves above already left
	// that order, so the selection stays on Intro and the removal below takes that one.
	child<QPushButton>(form, "namePushButton")->click();
	EXPECT_EQ(core->getBookmark(0, 0).name, "");
	EXPECT_EQ(list->currentItem()->text(), "Intro (010,031)");
	child<QPushButton>(form, "removePushButton")->click();
	EXPECT_EQ(core->getBookmarkSize(0), 2u);
	EXPECT_EQ(list->count(), 2);
	child<QPushButton>(form, "clearPushButton")->click();
	EXPECT_EQ(core->getBookmarkSize(0), 0u);
	// Create, update, move, sort, remove and clear give one signal apiece.
	EXPECT_EQ(modified.count(), 6);
}

TEST_F(PositionFormsTest, toggling_and_jumping_between_bookmarks)
{
	BookmarkManagerForm form(core, true);
	QSignalSpy modified(&form, &BookmarkManagerForm::modified);
	QSignalSpy jumps(&form, &BookmarkManagerForm::positionJumpRequested);
	form.onBookmarkJumpRequested(true, 0, 0);
	EXPECT_EQ(jumps.count(), 0);

	// These are added behind the form's back, so it has to be told to reload. One toggle then
	// removes all three at that position and reports a single change.
	for (int i = 0; i < 3; ++i) core->addBookmark(0, "x", 2, 4);
	form.onCurrentSongNumberChanged();
	form.onBookmarkToggleRequested(2, 4);
	EXPECT_EQ(core->getBookmarkSize(0), 0u);
	EXPECT_EQ(modified.count(), 1);
	// The position is empty again, so the same request now adds a bookmark with a generated name.
	form.onBookmarkToggleRequested(2, 4);
	EXPECT_EQ(core->getBookmark(0, 0).name, "Bookmark 0");
	form.onBookmarkToggleRequested(5, 0);
	// The bookmarks are at order 2, step 4 and order 5, step 0. Nothing follows order 5, so the
	// forward jump goes round to order 2.
	form.onBookmarkJumpRequested(true, 5, 0);
	ASSERT_EQ(jumps.count(), 1);
	EXPECT_EQ(jumps.at(0).at(0).toInt(), 2);  // wraps to the earliest
	form.onBookmarkJumpRequested(false, 2, 4);
	EXPECT_EQ(jumps.at(1).at(0).toInt(), 5);  // wraps to the latest
}

TEST_F(PositionFormsTest, bookmarks_stop_at_127_on_every_path)
{
	// The toggle below asks for order 199, step 1, where no bookmark lies, so it would have to add
	// one.
	for (int i = 0; i < 127; ++i) core->addBookmark(0, "b", i, 0);
	BookmarkManagerForm form(core, true);
	child<QPushButton>(form, "createPushButton")->click();
	form.onBookmarkToggleRequested(199, 1);
	EXPECT_EQ(core->getBookmarkSize(0), 127u);
}

TEST_F(PositionFormsTest, key_signatures_merge_and_keep_their_first_entry)
{
	KeySignatureManagerForm form(core, true);
	QSignalSpy modified(&form, &KeySignatureManagerForm::modified);
	auto list = child<QListWidget>(form, "listWidget");
	auto key = child<QComboBox>(form, "keyComboBox");
	auto order = child<QSpinBox>(form, "orderSpinBox");
	auto step = child<QSpinBox>(form, "stepSpinBox");
	ASSERT_EQ(list->count(), 1);
	EXPECT_EQ(list->item(0)->text(), "00,00: E");
	EXPECT_EQ(key->count(), 21);

	// The enum value serves as the combo box index, so the entries must stay in the order of
	// KeySignature.
	key->setCurrentIndex(KeySignature::Bb);
	order->setValue(150);
	step->setValue(16);
	child<QPushButton>(form, "createPushButton")->click();
	ASSERT_EQ(core->getKeySignatureSize(0), 2u);
	EXPECT_EQ(core->getKeySignature(0, 1).order, 150) << "no clamp at 99";
	// 150 and 16 in hexadecimal are 96 and 10.
	EXPECT_EQ(list->item(1)->text(), "96,10: Bb");

	// Creating at a taken position replaces its type.
	key->setCurrentIndex(KeySignature::D);
	child<QPushButton>(form, "createPushButton")->click();
	EXPECT_EQ(list->count(), 2);
	EXPECT_EQ(core->getKeySignature(0, 1).type, KeySignature::D);

	// Moving the first entry adds one; row 0 cannot be removed.
	list->setCurrentRow(0);
	order->setValue(1);
	child<QPushButton>(form, "updatePushButton")->click();
	// The entries are now the start, the new one at order 1 and the one at order 150, which
	// therefore sits in row 2 below.
	EXPECT_EQ(core->getKeySignatureSize(0), 3u);
	list->setCurrentRow(0);
	child<QPushButton>(form, "removePushButton")->click();
	EXPECT_EQ(core->getKeySignatureSize(0), 3u);

	NoteNameManager::getManager().setNotationSystem(NoteNotationSystem::GERMAN);
	form.onConfigurationChanged(false);
	EXPECT_EQ(key->itemText(KeySignature::B), "H");
	EXPECT_EQ(list->item(2)->text(), "150,016: D");
	// The manager is shared by the whole process, so the notation is put back or later tests would
	// see German names.
	NoteNameManager::getManager().setNotationSystem(NoteNotationSystem::ENGLISH);

	child<QPushButton>(form, "clearAllPushButton")->click();
	EXPECT_EQ(core->getKeySignatureSize(0), 1u);
	// Create, replace, move and clear are counted; the refused removal sends no signal.
	EXPECT_EQ(modified.count(), 4);
}

TEST_F(PositionFormsTest, key_signatures_stop_at_127_also_when_the_first_entry_moves)
{
	// Counting starts at 1 because the song's first entry already holds order 0. These 126 bring
	// the total to 127.
	for (int i = 1; i < 127; ++i) core->addKeySignature(0, KeySignature::C, i, 0);
	KeySignatureManagerForm form(core, true);
	ASSERT_EQ(core->getKeySignatureSize(0), 127u);
	auto list = child<QListWidget>(form, "listWidget");
	list->setCurrentRow(0);
	child<QSpinBox>(form, "orderSpinBox")->setValue(0);
	child<QSpinBox>(form, "stepSpinBox")->setValue(5);
	// Moving the first entry keeps it and adds another, so with a full list the update must be
	// refused just like the create after it.
	child<QPushButton>(form, "updatePushButton")->click();
	child<QPushButton>(form, "createPushButton")->click();
	EXPECT_EQ(core->getKeySignatureSize(0), 127u);
}
}
