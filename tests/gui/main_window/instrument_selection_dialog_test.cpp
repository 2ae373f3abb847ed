/*
 * Runs the instrument selection dialog over a three-entry bank and checks that filtering hides
 * rows without changing what is selected, and that typed keys and MIDI notes come out as signals
 * about the current row. The fixture finds the list and the search box by object name, so renaming
 * either widget leaves a null pointer here.
 */
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include "configuration/configuration.h"
#include "gui/main_window/instrument_selection_dialog.h"
#include "io/oc_bank.h"

namespace
{
class SelectionDialogTest : public testing::Test
{
protected:
	// Members are built in this order: the dialog's constructor takes the bank and the
	// configuration, so both must come first.
	std::shared_ptr<Configuration> config = std::make_shared<Configuration>();
	OcBank bank{ { 3, 7, 12 }, { "Brass LEAD", "Slap bass", "" } };
	InstrumentSelectionDialog dialog{ bank, "Select instruments to load:", config };
	QListWidget* list = dialog.findChild<QListWidget*>("listWidget");
	QLineEdit* search = dialog.findChild<QLineEdit*>("searchLineEdit");
};
}

TEST_F(SelectionDialogTest, ListsTheBankAndSearchesWithoutTouchingTheSelection)
{
	ASSERT_EQ(list->count(), 3);
	EXPECT_EQ(list->item(0)->text().toStdString(), "3 Brass LEAD");
	EXPECT_EQ(list->item(2)->text().toStdString(), "12 ");
	list->item(1)->setSelected(true);
	// Lower-case "lead" has to match "Brass LEAD", so the search ignores case.
	search->setText("lead");
	EXPECT_FALSE(list->item(0)->isHidden());
	EXPECT_TRUE(list->item(1)->isHidden());
	EXPECT_TRUE(list->item(2)->isHidden());
	// The result is the list position 1, not the bank identifier 7, and it still counts the row
	// the filter has hidden.
	EXPECT_EQ(dialog.currentInstrumentSelection(), std::vector<size_t>{ 1 });
	search->setText("12");
	EXPECT_FALSE(list->item(2)->isHidden()) << "the identifier is searched too";
	search->clear();
	for (int i = 0; i < 3; ++i) EXPECT_FALSE(list->item(i)->isHidden());
}

TEST_F(SelectionDialogTest, KeysAndMidiNotesBecomePreviewSignalsForTheCurrentItem)
{
	// QSignalSpy records arguments as QVariant, so these types are registered before the spies are
	// created.
	qRegisterMetaType<size_t>("size_t");
	qRegisterMetaType<JamKey>("JamKey");
	QSignalSpy on(&dialog, &InstrumentSelectionDialog::jamKeyOnEvent);
	QSignalSpy off(&dialog, &InstrumentSelectionDialog::jamKeyOffEvent);
	QSignalSpy midiOn(&dialog, &InstrumentSelectionDialog::jamKeyOnMidiEvent);
	dialog.show();
	list->setFocus();
	list->setCurrentItem(nullptr);
	dialog.onJamKeyOnByMidi(60);
	EXPECT_EQ(midiOn.count(), 0) << "no current item";

	// Find a key the layout maps and one it does not.
	Qt::Key mapped = Qt::Key_unknown;
	// The lookup throws for a key outside the layout, so the loop ends at the first letter that
	// returns normally.
	for (int k = Qt::Key_A; k <= Qt::Key_Z && mapped == Qt::Key_unknown; ++k) {
		try {
			getJamKeyFromLayoutMapping(static_cast<Qt::Key>(k), config);
			mapped = static_cast<Qt::Key>(k);
		}
		catch (const std::exception&) {
		}
	}
	ASSERT_NE(mapped, Qt::Key_unknown);
	// NoUpdate moves the current item without selecting it, so the preview has to follow the
	// current item.
	list->setCurrentRow(1, QItemSelectionModel::NoUpdate);
	QTest::keyPress(list, mapped);
	QTest::keyRelease(list, mapped);
	ASSERT_EQ(on.count(), 1);
	EXPECT_EQ(on.at(0).at(0).value<size_t>(), 1u);
	EXPECT_EQ(off.count(), 1);
	QTest::keyPress(list, Qt::Key_F9);
	EXPECT_EQ(on.count(), 1) << "an unmapped key plays nothing";
	dialog.onJamKeyOnByMidi(62);
	ASSERT_EQ(midiOn.count(), 1);
	EXPECT_EQ(midiOn.at(0).at(1).toInt(), 62);
}
