// The main window and the FM editor on a 1280 x 720 screen (the test runs on an Xvfb of that
// size of its own): on the first start with a fresh settings folder, and after settings that
// were saved on a 1920 x 1080 screen. Every window must lie inside the screen.
#include <QApplication>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include "configuration/configuration.h"
#include "configuration/configuration_handler.h"
#include "gui/main_window/main_window.h"
#include "gui/support/screenshot.h"
#include "ui_main_window.h"
#include "window_test_support.h"

namespace
{
std::string text(const QRect& r)
{
	return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x"
		   + std::to_string(r.height());
}

class SmallScreenTest : public testing::Test
{
protected:
	void SetUp() override
	{
		const QRect screen = QGuiApplication::primaryScreen()->geometry();
		if (screen.size() != QSize(1280, 720)) GTEST_SKIP() << "needs a 1280x720 screen, has " << text(screen);
		// The settings the window reads are those of the settings folder, as at a real start.
		fx.config = std::make_shared<Configuration>();
		fx.config->setWorkingDirectory(fx.tempPath("").toStdString());
	}

	// Every visible window of the program lies inside the screen's available area.
	void expectEveryWindowInside(const char* when)
	{
		const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
		int windows = 0;
		for (QWidget* w : QApplication::topLevelWidgets()) {
			if (!w->isVisible() || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup) continue;
			++windows;
			EXPECT_TRUE(avail.contains(w->frameGeometry()))
				<< when << ": " << w->metaObject()->className() << " at " << text(w->frameGeometry())
				<< " is not inside " << text(avail);
		}
		EXPECT_GE(windows, 2) << when << ": the main window and the FM editor";
	}

	// Shows the window and the editor of its first (FM) instrument and takes both pictures.
	void showWindowAndEditor(MainWindow& window, const QString& name)
	{
		gui_test::saveScreenshot(window, name + "_main_window");
		window.form()->instrumentList->setCurrentRow(0);
		window.form()->actionEdit->trigger();
		QWidget* editor = nullptr;
		for (QWidget* w : QApplication::topLevelWidgets()) {
			if (QString(w->metaObject()->className()) == "FmInstrumentEditor" && w->isVisible()) editor = w;
		}
		ASSERT_NE(editor, nullptr) << "no FM editor opened";
		gui_test::saveScreenshot(*editor, name + "_fm_editor");
		// The fourth operator shows whole: the editor is tall enough for all of it on this screen.
		QWidget* op4 = editor->findChild<QWidget*>("op4Table");
		ASSERT_NE(op4, nullptr);
		const QRect shown = op4->visibleRegion().boundingRect();
		EXPECT_EQ(shown, op4->rect()) << name.toStdString() << ": the fourth operator shows only " << text(shown)
									  << " of " << text(op4->rect());
		expectEveryWindowInside(name.toUtf8().constData());
	}

	window_test::WindowFixture fx;
};

TEST_F(SmallScreenTest, first_start_with_a_fresh_settings_folder)
{
	ASSERT_FALSE(io::loadConfiguration(fx.config)) << "the settings folder is not fresh";
	auto window = fx.makeWindow(QString(), true);
	showWindowAndEditor(*window, "small_screen_first_start");
	// The welcome box of the first start lies inside too.
	gui_test::settle(100);
	expectEveryWindowInside("with the welcome box");
	for (QWidget* w : QApplication::topLevelWidgets()) {
		if (w != window.get() && w->isVisible()) w->close();
	}
}

TEST_F(SmallScreenTest, settings_saved_on_a_1920x1080_screen)
{
	// What a window maximised in all but name on the large screen leaves in the settings file.
	{
		auto large = std::make_shared<Configuration>();
		large->setMainWindowX(0);
		large->setMainWindowY(0);
		large->setMainWindowWidth(1920);
		large->setMainWindowHeight(1080);
		large->setMainWindowVerticalSplit(700);
		large->setInstrumentFMWindowWidth(1100);
		large->setInstrumentFMWindowHeight(1050);
		ASSERT_TRUE(io::saveConfiguration(large));
	}
	ASSERT_TRUE(io::loadConfiguration(fx.config));
	ASSERT_EQ(fx.config->getMainWindowWidth(), 1920);
	auto window = fx.makeWindow();
	showWindowAndEditor(*window, "small_screen_after_1920x1080");
	EXPECT_LE(fx.config->getMainWindowHeight(), 720) << "the clamped size is what the settings keep";
	for (QWidget* w : QApplication::topLevelWidgets()) {
		if (w != window.get() && w->isVisible()) w->close();
	}
}

TEST_F(SmallScreenTest, every_dialog_and_tool_window_opens_inside_the_screen)
{
	auto window = fx.makeWindow();
	window->show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
	const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
	// Modal dialogs are run by the window's services: shown here as exec would show them.
	fx.services->onDialog = [&avail](QDialog& dialog) {
		dialog.show();
		EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
		gui_test::settle(30);
		EXPECT_TRUE(avail.contains(dialog.frameGeometry()))
			<< dialog.metaObject()->className() << " at " << text(dialog.frameGeometry());
		dialog.hide();
		return static_cast<int>(QDialog::Rejected);
	};
	Ui::MainWindow* ui = window->form();
	for (QAction* action : { ui->actionConfiguration, ui->actionModule_Properties, ui->actionGroove_Settings,
							 ui->action_Go_To, ui->action_Transpose_Song, ui->action_Swap_Tracks, ui->action_Hide_Tracks,
							 ui->actionAbout, ui->actionWAV, ui->actionVGM, ui->actionS98, ui->actionComments,
							 ui->action_Effect_List, ui->actionShortcuts, ui->action_Bookmark_Manager,
							 ui->action_Key_Signature_Manager, ui->action_Welcome }) {
		SCOPED_TRACE(action->objectName().toStdString());
		action->setEnabled(true);
		action->trigger();
		gui_test::settle(50);
		for (QWidget* w : QApplication::topLevelWidgets()) {
			if (!w->isVisible() || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup) continue;
			EXPECT_TRUE(avail.contains(w->frameGeometry()))
				<< w->metaObject()->className() << " at " << text(w->frameGeometry());
			if (w != window.get()) w->close();
		}
	}
}
}
