#include <QDir>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <gtest/gtest.h>
#include "configuration/configuration.h"
#include "gui/main_window/instrument_selection_dialog.h"
#include "gui/main_window/module_save_check_dialog.h"
#include "gui/support/screenshot.h"
#include "io/oc_bank.h"
#include "resources/resources.h"

TEST(DialogsScreenshotTest, InstrumentSelectionOverABankOfManyInstruments)
{
	const char* names[] = { "Brass lead", "Slap bass", "Bell", "Electric piano", "Square pluck", "Strings",
							"Synth pad", "Marimba", "Organ", "Flute", "Clav", "Harp" };
	std::vector<int> ids;
	std::vector<std::string> bankNames;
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

TEST(DialogsScreenshotTest, EveryIconAtToolbarAndDoubleSize)
{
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
		grid->addWidget(small, row % 11, (row / 11) * 3);
		grid->addWidget(large, row % 11, (row / 11) * 3 + 1);
		grid->addWidget(new QLabel(name), row % 11, (row / 11) * 3 + 2);
		EXPECT_FALSE(icon.pixmap(16, 16).isNull()) << name.toStdString();
		++row;
	}
	gui_test::saveScreenshot(sheet, "icons");
}
