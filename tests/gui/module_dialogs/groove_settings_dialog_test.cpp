/*
 * Drives the groove dialog through its child widgets, looked up by object name, and reads the
 * outcome back from getGrooveSequences or from the texts shown. Grooves go in as a list; the
 * buttons and the line edit then change the selected one, and the groove list, speed list and line
 * edit follow. The arithmetic has its own tests, so these cover the wiring, the row numbering and
 * the limits on the number of grooves.
 */
#include "gui/module_dialogs/groove_settings_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include "gui/support/widget_lookup.h"

namespace
{
using gui_test::child;

using Grooves = std::vector<std::vector<int>>;

TEST(GrooveSettingsDialogTest, shows_the_grooves_and_their_speeds)
{
	GrooveSettingsDialog d;
	d.setGrooveSquences({{6, 6}, {4, 3}});
	auto list = child<QListWidget>(d, "grooveListWidget");
	EXPECT_EQ(list->item(0)->text(), "00: 6 6 ");
	EXPECT_EQ(list->item(1)->text(), "01: 4 3 ");
	// No row is selected by the test, so these three widgets show that setting the grooves selects
	// the first one.
	EXPECT_EQ(child<QListWidget>(d, "seqListWidget")->item(1)->text(), "01: 6");
	EXPECT_EQ(child<QLineEdit>(d, "lineEdit")->text(), "6 6 ");
	EXPECT_EQ(child<QLabel>(d, "speedLabel")->text(), "Speed: 6.000");
	EXPECT_TRUE(child<QPushButton>(d, "removeButton")->isEnabled());
}

TEST(GrooveSettingsDialogTest, keeps_between_one_and_128_grooves)
{
	GrooveSettingsDialog d;
	// Starting one short of the limit lets a single click reach it. The new groove gets index 127,
	// shown in hexadecimal as 7F.
	d.setGrooveSquences(Grooves(127, {6, 6}));
	auto add = child<QPushButton>(d, "addButton");
	ASSERT_TRUE(add->isEnabled());
	add->click();
	EXPECT_EQ(child<QListWidget>(d, "grooveListWidget")->item(127)->text(), "7F: 6 6");
	EXPECT_FALSE(add->isEnabled());
	child<QPushButton>(d, "removeButton")->click();
	EXPECT_TRUE(add->isEnabled());
	EXPECT_EQ(d.getGrooveSequences().size(), 127u);

	d.setGrooveSquences({{6, 6}});
	EXPECT_FALSE(child<QPushButton>(d, "removeButton")->isEnabled());
}

TEST(GrooveSettingsDialogTest, renumbers_rows_after_a_removal)
{
	GrooveSettingsDialog d;
	Grooves g;
	// The grooves are {1} to {12}. Removing row 1 drops {2}, so row 1 must then show 3 and row 10,
	// numbered 0A, must show 12.
	for (int i = 0; i < 12; ++i) g.push_back({i + 1});
	d.setGrooveSquences(g);
	auto list = child<QListWidget>(d, "grooveListWidget");
	list->setCurrentRow(1);
	child<QPushButton>(d, "removeButton")->click();
	ASSERT_EQ(list->count(), 11);
	EXPECT_EQ(list->item(1)->text(), "01: 3 ");
	EXPECT_EQ(list->item(10)->text(), "0A: 12 ");
}

TEST(GrooveSettingsDialogTest, takes_typed_speeds_and_refuses_what_cannot_be_stored)
{
	GrooveSettingsDialog d;
	d.setGrooveSquences({{6, 6}});
	// The dialog has to be shown, or the visibility check after Return would mean nothing.
	d.show();
	auto edit = child<QLineEdit>(d, "lineEdit");
	edit->setFocus();
	edit->setText("3  4 5");
	QTest::keyClick(edit, Qt::Key_Return);
	EXPECT_EQ(d.getGrooveSequences(), (Grooves{{3, 4, 5}}));
	EXPECT_EQ(edit->text(), "3 4 5 ");
	EXPECT_TRUE(d.isVisible()) << "Return must not close the dialog";

	// A refused text leaves the groove from the last accepted one in place; the message label
	// gives the user the reason.
	for (const char* bad : {"3,4", "-1", "0 3", "300", ""}) {
		edit->setText(bad);
		QTest::keyClick(edit, Qt::Key_Return);
		EXPECT_EQ(d.getGrooveSequences(), (Grooves{{3, 4, 5}})) << bad;
	}
	EXPECT_FALSE(child<QLabel>(d, "messageLabel")->text().isEmpty());
}

TEST(GrooveSettingsDialogTest, generates_shrinks_expands_pads_and_reorders)
{
	GrooveSettingsDialog d;
	d.setGrooveSquences({{6, 6}});
	// The denominator stays at its initial value, and the result 7, 6 shows that it is 2. Every
	// step below works on the groove left by the one before, so their order matters.
	child<QSpinBox>(d, "numeratorSpinBox")->setValue(13);
	child<QPushButton>(d, "genPushButton")->click();
	EXPECT_EQ(d.getGrooveSequences()[0], (std::vector<int>{7, 6}));
	child<QPushButton>(d, "expandPushButton")->click();
	EXPECT_EQ(d.getGrooveSequences()[0], (std::vector<int>{4, 3, 3, 3}));
	child<QPushButton>(d, "shrinkPushButton")->click();
	EXPECT_EQ(d.getGrooveSequences()[0], (std::vector<int>{7, 6}));
	// Padding by 2 turns 7 into 5, 2 and 6 into 4, 2.
	child<QSpinBox>(d, "padSpinBox")->setValue(2);
	child<QPushButton>(d, "padPushButton")->click();
	EXPECT_EQ(d.getGrooveSequences()[0], (std::vector<int>{5, 2, 4, 2}));
	auto seq = child<QListWidget>(d, "seqListWidget");
	seq->setCurrentRow(0);
	// The first speed cannot move up, so the groove stays as it is. Moving down swaps 5 and 2, and
	// the selection follows the moved speed to row 1.
	child<QToolButton>(d, "upToolButton")->click();
	EXPECT_EQ(d.getGrooveSequences()[0], (std::vector<int>{5, 2, 4, 2}));
	child<QToolButton>(d, "downToolButton")->click();
	EXPECT_EQ(d.getGrooveSequences()[0], (std::vector<int>{2, 5, 4, 2}));
	EXPECT_EQ(seq->currentRow(), 1);
}

TEST(GrooveSettingsDialogTest, copies_the_groove_as_speed_effects)
{
	GrooveSettingsDialog d;
	d.setGrooveSquences({{5, 4, 3}});
	child<QPushButton>(d, "copyPushButton")->click();
	EXPECT_EQ(QApplication::clipboard()->text(), "PATTERN_COPY:3,2,3,0F,5,0F,4,0F,3,");
}
}
