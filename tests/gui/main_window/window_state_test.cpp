#include <algorithm>
#include <QApplication>
#include <QScreen>
#include <QMenu>
#include <QToolBar>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/main_window/main_window.h"
#include "ui_main_window.h"
#include "window_test_support.h"

using namespace window_test;

class WindowStateTest : public testing::Test
{
protected:
	WindowFixture fx;
};

TEST_F(WindowStateTest, ClosingStoresTheLayoutAndTheViewState)
{
	fx.config->setMainWindowWidth(1000);
	fx.config->setMainWindowHeight(650);
	auto window = fx.makeWindow();
	window->show();
	QTest::qWait(20);
	window->form()->action_Status_Bar->trigger();  // hide it
	window->form()->actionFollow_Mode->trigger();  // off
	auto& subTb = fx.config->getSubToolbarConfiguration();
	subTb.setNumber(5);
	ASSERT_TRUE(window->close());
	EXPECT_EQ(fx.config->getMainWindowWidth(), 1000);
	EXPECT_EQ(fx.config->getMainWindowHeight(), 650);
	EXPECT_FALSE(fx.config->getMainWindowMaximized());
	EXPECT_FALSE(fx.config->getVisibleStatusBar());
	EXPECT_TRUE(fx.config->getVisibleToolbar());
	EXPECT_FALSE(fx.config->getFollowMode());
	EXPECT_GT(fx.config->getMainWindowVerticalSplit(), 0);
	EXPECT_EQ(fx.config->getMainToolbarConfiguration().getPosition(), Configuration::ToolbarConfiguration::Position::Top);
	// Both toolbars on one line of the top area: the second stands after the main one.
	EXPECT_EQ(fx.config->getMainToolbarConfiguration().getNumber(), 0);
	EXPECT_EQ(subTb.getNumber(), 1);
	EXPECT_FALSE(subTb.getHasBreakBefore());
}

TEST_F(WindowStateTest, SongSwitchesFollowTheSelectorAndStayLockedWhilePlaying)
{
	auto window = fx.makeWindow();
	Ui::MainWindow* ui = window->form();
	window->core()->addSong(SongType::FM3chExpanded, "Second");
	window->core()->setSongTempo(1, 111);
	ui->songComboBox->addItem("#1 Second");
	using SA = Configuration::ShortcutAction;
	window->shortcutAction(static_cast<int>(SA::NextSong))->trigger();
	EXPECT_EQ(window->core()->getCurrentSongNumber(), 1);
	EXPECT_EQ(ui->tempoSpinBox->value(), 111);
	EXPECT_EQ(window->windowTitle().toStdString(), "Untitled[*] [#1 Second] - OrrisComposer");
	window->shortcutAction(static_cast<int>(SA::NextSong))->trigger();
	EXPECT_EQ(window->core()->getCurrentSongNumber(), 1) << "the last song stays";
	ui->actionPlay->trigger();
	window->shortcutAction(static_cast<int>(SA::PrevSong))->trigger();
	EXPECT_EQ(window->core()->getCurrentSongNumber(), 1) << "no switch while a song plays";
	// A single step does nothing while a song plays.
	const int step = window->core()->getCurrentStepNumber();
	window->playStep();
	EXPECT_EQ(window->core()->getCurrentStepNumber(), step);
	ui->actionStop->trigger();
	window->shortcutAction(static_cast<int>(SA::PrevSong))->trigger();
	EXPECT_EQ(window->core()->getCurrentSongNumber(), 0);
	EXPECT_FALSE(window->isWindowModified()) << "switching songs modifies nothing";
}

TEST_F(WindowStateTest, AToolWindowJumpMovesTheCursorOnlyInsideTheSong)
{
	auto window = fx.makeWindow();
	QWidget* bookmarks = nullptr;
	for (QWidget* w : QApplication::topLevelWidgets()) {
		if (QString(w->metaObject()->className()) == "BookmarkManagerForm") bookmarks = w;
	}
	if (!bookmarks) GTEST_SKIP() << "the bookmark manager is not built";
	QMetaObject::invokeMethod(bookmarks, "positionJumpRequested", Q_ARG(int, 0), Q_ARG(int, 5));
	EXPECT_EQ(window->core()->getCurrentStepNumber(), 5);
	QMetaObject::invokeMethod(bookmarks, "positionJumpRequested", Q_ARG(int, 3), Q_ARG(int, 0));
	EXPECT_EQ(window->core()->getCurrentOrderNumber(), 0) << "past the song's orders: ignored";
	QMetaObject::invokeMethod(bookmarks, "positionJumpRequested", Q_ARG(int, 0), Q_ARG(int, 64));
	EXPECT_EQ(window->core()->getCurrentStepNumber(), 5) << "past the pattern: ignored";
	window->form()->actionPlay->trigger();
	QMetaObject::invokeMethod(bookmarks, "positionJumpRequested", Q_ARG(int, 0), Q_ARG(int, 9));
	EXPECT_NE(window->core()->getCurrentStepNumber(), 9) << "ignored while playing";
	window->form()->actionStop->trigger();
}

TEST_F(WindowStateTest, RecentFilesOutliveTheWindow)
{
	const QString path = fx.tempPath("kept.ocm");
	writeDemoModule(path);
	{
		auto window = fx.makeWindow(path);
		EXPECT_TRUE(window->close());
	}
	auto window = fx.makeWindow();
	const QList<QAction*> actions = window->form()->menu_Recent_Files->actions();
	ASSERT_EQ(actions.size(), 3);
	EXPECT_EQ(actions[2]->data().toString(), path);
}

TEST_F(WindowStateTest, TheFirstStartTakesMostOfTheScreenAndLaterStartsKeepTheStoredSize)
{
	const QRect avail = QGuiApplication::screens().front()->availableGeometry();
	{
		auto window = fx.makeWindow(QString(), true);
		EXPECT_EQ(window->width(), std::max(930, std::min(1280, avail.width() * 9 / 10)));
		EXPECT_EQ(window->height(), std::max(780, std::min(880, avail.height() * 9 / 10)));
	}
	fx.config->setMainWindowWidth(1000);
	fx.config->setMainWindowHeight(650);
	auto window = fx.makeWindow();
	EXPECT_EQ(window->size(), QSize(1000, 650));
}
