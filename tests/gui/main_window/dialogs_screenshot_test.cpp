/*
 * Builds dialogs and an icon sheet with fixed content and hands each to the screenshot helper
 * under its own name, checking texts and buttons along the way. The song type test is the only one
 * that goes through the whole window: a scripted handler plays the user in Module Properties, and
 * the question the window then asks is rebuilt as a real message box. The other tests construct
 * their widget directly, so they need no module or running window.
 */
#include <QDir>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/instrument_selection_dialog.h"
#include "gui/main_window/module_save_check_dialog.h"
#include "gui/support/screenshot.h"
#include "io/oc_bank.h"
#include "module/note.h"
#include "resources/resources.h"
#include "ui_main_window.h"
#include "window_test_support.h"

TEST(DialogsScreenshotTest, InstrumentSelectionOverABankOfManyInstruments)
{
	const char* names[] = { "Brass lead", "Slap bass", "Bell", "Electric piano", "Square pluck", "Strings",
							"Synth pad", "Marimba", "Organ", "Flute", "Clav", "Harp" };
	std::vector<int> ids;
	std::vector<std::string> bankNames;
	// The twelve names are used four times over, and rounds after the first get a number so that
	// entries stay distinct: 0 is "Brass lead", 12 is "Brass lead 2" and 47 is "Harp 4".
	for (int i = 0; i < 48; ++i) {
		ids.push_back(i);
		bankNames.push_back(std::string(names[i % 12]) + (i >= 12 ? " " + std::to_string(i / 12 + 1) : ""));
	}
	OcBank bank(ids, bankNames);
	auto config = std::make_shared<Configuration>();
	InstrumentSelectionDialog dialog(bank, "Select instruments to load:", config);
	auto* list = dialog.findChild<QListWidget*>("listWidget");
	list->item(1)->setSelected(true);
	list->item(4)->setSelected(true);
	// NoUpdate moves the current row without touching the selection, so rows 1 and 4 both stay
	// selected in the picture.
	list->setCurrentRow(4, QItemSelectionModel::NoUpdate);
	gui_test::saveScreenshot(dialog, "instrument_selection_dialog");
}

TEST(DialogsScreenshotTest, SaveQuestion)
{
	ModuleSaveCheckDialog dialog("Morning Orris");
	EXPECT_EQ(dialog.text().toStdString(), "Save changes to Morning Orris?");
	EXPECT_EQ(dialog.windowTitle().toStdString(), "OrrisComposer");
	EXPECT_EQ(dialog.standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
	gui_test::saveScreenshot(dialog, "module_save_check_dialog");
	EXPECT_EQ(ModuleSaveCheckDialog("").text().toStdString(), "Save changes to Untitled?");
}

// The question Module Properties asks before going back to the standard song type removes
// operator tracks that hold notes, as the window words it and as its message box shows it.
TEST(DialogsScreenshotTest, SongTypeChangeQuestionNamesTheTracks)
{
	window_test::WindowFixture fx;
	auto window = fx.makeWindow();
	OrrisComposer& core = *window->core();
	int type = 1;
	// The handler holds type by reference, so the same script serves both visits to the dialog:
	// index 1 on the first, index 0 once type is changed below.
	fx.services->onDialog = [&type](QDialog& dialog) {
		auto* tree = dialog.findChild<QTreeWidget*>("songTreeWidget");
		tree->setCurrentItem(tree->topLevelItem(0));
		dialog.findChild<QComboBox*>("sngTypeComboBox")->setCurrentIndex(type);
		dialog.findChild<QPushButton*>("updateButton")->click();
		return static_cast<int>(QDialog::Accepted);
	};
	window->form()->actionModule_Properties->trigger();
	ASSERT_EQ(core.getSongStyle(0).type, SongType::FM3chExpanded);
	core.setStepNote(0, 3, 0, 0, Note(48));  // FM3-OP2
	core.setStepNote(0, 4, 0, 4, Note(52));  // FM3-OP3
	type = 0;
	// Only what the second visit asks may be counted, so messages from the first are dropped. The
	// notes must already be set by then, as the question names only tracks that hold some.
	fx.services->messages.clear();
	fx.services->questionAnswer = QMessageBox::No;
	window->form()->actionModule_Properties->trigger();
	ASSERT_EQ(fx.services->messages.size(), 1u);
	const window_test::ScriptedServices::Message& asked = fx.services->messages[0];
	EXPECT_EQ(asked.icon, QMessageBox::Warning);
	EXPECT_TRUE(asked.text.startsWith("The notes of FM3-OP2 and FM3-OP3 will be removed. ")) << asked.text.toStdString();
	// The box the program's services build for it.
	QMessageBox box(asked.icon, asked.title, asked.text, QMessageBox::Yes | QMessageBox::No, window.get());
	box.setDefaultButton(QMessageBox::No);
	gui_test::saveScreenshot(box, "song_type_change_question");
}

TEST(DialogsScreenshotTest, EveryIconAtToolbarAndDoubleSize)
{
	// The icons are read from the resource path ":/icon", so the resources are initialized before
	// the directory is listed.
	orris_resources::initialize();
	const QStringList names = QDir(":/icon").entryList();
	ASSERT_GE(names.size(), 30);
	QWidget sheet;
	auto* grid = new QGridLayout(&sheet);
	int row = 0;
	for (const QString& name : names) {
		const QIcon icon(":/icon/" + name);
		auto* small = new QLabel;
		small->setPixmap(icon.pixmap(16, 16));
		auto* large = new QLabel;
		large->setPixmap(icon.pixmap(32, 32));
		// Eleven icons go down the sheet, then the next group starts three columns to the right
		// (small, large, name). Icon 25 lands in row 3, columns 6 to 8.
		grid->addWidget(small, row % 11, (row / 11) * 3);
		grid->addWidget(large, row % 11, (row / 11) * 3 + 1);
		grid->addWidget(new QLabel(name), row % 11, (row / 11) * 3 + 2);
		EXPECT_FALSE(icon.pixmap(16, 16).isNull()) << name.toStdString();
		++row;
	}
	gui_test::saveScreenshot(sheet, "icons");
}
