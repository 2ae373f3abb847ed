#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/main_window/main_window.h"
#include "ui_main_window.h"
#include "window_test_support.h"

using namespace window_test;

namespace
{
std::vector<QDialog*> editorsOf(MainWindow& window)
{
	std::vector<QDialog*> found;
	for (QDialog* d : window.findChildren<QDialog*>()) {
		if (d->inherits("InstrumentEditor") && d->isVisible()) found.push_back(d);
	}
	return found;
}
}

TEST(InstrumentEditorsTest, OneEditorPerInstrumentAtItsKindsLastSize)
{
	WindowFixture fx;
	fx.config->setInstrumentFMWindowWidth(520);
	fx.config->setInstrumentFMWindowHeight(430);
	auto window = fx.makeWindow();
	Ui::MainWindow* ui = window->form();
	ui->actionEdit->trigger();
	if (!fx.services->messages.empty()) GTEST_SKIP() << "the instrument editors are not built";
	std::vector<QDialog*> editors = editorsOf(*window);
	ASSERT_EQ(editors.size(), 1u);
	EXPECT_EQ(editors[0]->size(), QSize(520, 430));
	ui->actionEdit->trigger();
	EXPECT_EQ(editorsOf(*window).size(), 1u) << "the open editor is brought forward, not doubled";
	editors[0]->resize(600, 480);
	EXPECT_EQ(fx.config->getInstrumentFMWindowWidth(), 600);
	EXPECT_EQ(fx.config->getInstrumentFMWindowHeight(), 480);

	// An SSG instrument gets an editor of its own kind; activating an editor selects its row.
	window->core()->setCurrentTrack(6);
	ui->actionNew_Instrument->trigger();
	ui->actionEdit->trigger();
	EXPECT_EQ(editorsOf(*window).size(), 2u);
	ui->instrumentList->setCurrentRow(1);
	QEvent activate(QEvent::WindowActivate);
	QApplication::sendEvent(editors[0], &activate);
	EXPECT_EQ(ui->instrumentList->currentRow(), 0);
	EXPECT_EQ(window->core()->getCurrentInstrumentNumber(), 0);

	// Undoing the addition closes its editor.
	ui->actionUndo->trigger();
	QTest::qWait(10);
	EXPECT_EQ(editorsOf(*window).size(), 1u);
	// A load closes them all.
	ui->actionNew->trigger();
	QTest::qWait(10);
	EXPECT_EQ(editorsOf(*window).size(), 0u);
}
