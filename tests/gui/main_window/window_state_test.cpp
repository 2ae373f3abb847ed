/*
 * Drives a real main window through its actions and shortcuts and compares what it leaves in the
 * configuration, in the settings folder and in the recorded message boxes. The fixture hands one
 * configuration to the windows a test makes, so a value set before a window is made acts as a
 * stored setting, and a value read after the close is what the window wrote back. The later tests
 * go through the disk instead: they put a file or a folder at the settings path, load it and pass
 * the outcome on as the first-launch flag. Window sizes are worked out from the screen the tests
 * run on, since frames must fit inside it.
 */
#include <algorithm>
#include <QApplication>
#include <QScreen>
#include <QMenu>
#include <QToolBar>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include "configuration/configuration.h"
#include "configuration/configuration_handler.h"
#include "configuration/file_history.h"
#include "core/orris_composer.h"
#include "gui/main_window/main_window.h"
#include "ui_main_window.h"
#include "window_test_support.h"

using namespace window_test;

// The test framework builds a new object for each test, so each one starts with default settings,
// no recorded messages and an emptied settings folder.
class WindowStateTest : public testing::Test
{
protected:
	WindowFixture fx;
};

// The size goes into the configuration before the window exists, because the window takes its
// geometry from there. The view actions are then toggled once, and the expectations after the
// close show that both started switched on.
TEST_F(WindowStateTest, ClosingStoresTheLayoutAndTheViewState)
{
	// A size that fits the test screen, so it comes back as it was.
	fx.config->setMainWindowWidth(700);
	fx.config->setMainWindowHeight(500);
	auto window = fx.makeWindow();
	window->show();
	QTest::qWait(20);
	window->form()->action_Status_Bar->trigger();  // hide it
	window->form()->actionFollow_Mode->trigger();  // off
	auto& subTb = fx.config->getSubToolbarConfiguration();
	// A deliberately wrong position: with two toolbars on one line the second one is number 1.
	// Reading 1 through the same reference after the close proves that closing rewrote the stored
	// layout.
	subTb.setNumber(5);
	ASSERT_TRUE(window->close());
	EXPECT_EQ(fx.config->getMainWindowWidth(), 700);
	EXPECT_EQ(fx.config->getMainWindowHeight(), 500);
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

// Walks from song 0 to song 1 and back. The lock is tried from song 1 towards song 0, a move that
// is possible when stopped, so staying put there comes from the playing state and not from the end
// of the list.
TEST_F(WindowStateTest, SongSwitchesFollowTheSelectorAndStayLockedWhilePlaying)
{
	auto window = fx.makeWindow();
	Ui::MainWindow* ui = window->form();
	window->core()->addSong(SongType::FM3chExpanded, "Second");
	window->core()->setSongTempo(1, 111);
	// The song was added on the core directly, so the test gives the selector its matching entry
	// by hand.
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
	// The step is read after playback has started and compared right after the call, so the check
	// covers what this one call does.
	window->playStep();
	EXPECT_EQ(window->core()->getCurrentStepNumber(), step);
	ui->actionStop->trigger();
	window->shortcutAction(static_cast<int>(SA::PrevSong))->trigger();
	EXPECT_EQ(window->core()->getCurrentSongNumber(), 0);
	EXPECT_FALSE(window->isWindowModified()) << "switching songs modifies nothing";
}

// The jump is sent as the bookmark manager's own signal, called by name, so the test covers the
// connection to the window as well as the range check. The accepted jump to step 5 comes first,
// because the later checks need a position that differs from the start.
TEST_F(WindowStateTest, AToolWindowJumpMovesTheCursorOnlyInsideTheSong)
{
	auto window = fx.makeWindow();
	QWidget* bookmarks = nullptr;
	for (QWidget* w : QApplication::topLevelWidgets()) {
		if (QString(w->metaObject()->className()) == "BookmarkManagerForm") bookmarks = w;
	}
	if (!bookmarks) GTEST_SKIP() << "the bookmark manager is not built";
	// Order 0 and step 5 exist in a new module. The next calls break one limit each: order 3 lies
	// past the song's orders, and step 64 lies past the pattern because steps count from 0.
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

// The forms are found by class name among the top-level widgets, so they must already exist once
// the main window is made. A missing form skips the rest of the test, including the forms after it
// in the table.
TEST_F(WindowStateTest, ToolWindowsOpenCentredOnTheWindowAndEscapeClosesThem)
{
	auto window = fx.makeWindow();
	window->resize(600, 450);
	// With 600 by 450 at (120, 80) the window's centre lies near (420, 305), which is where both
	// forms have to open.
	window->move(120, 80);
	window->show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
	struct Case
	{
		const char* className;
		QAction* action;
	};
	const Case cases[] = { { "BookmarkManagerForm", window->form()->action_Bookmark_Manager },
						   { "KeySignatureManagerForm", window->form()->action_Key_Signature_Manager } };
	for (const Case& c : cases) {
		QWidget* form = nullptr;
		for (QWidget* w : QApplication::topLevelWidgets()) {
			if (QString(w->metaObject()->className()) == c.className) form = w;
		}
		if (!form) GTEST_SKIP() << "the tool windows are not built";
		c.action->trigger();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(form)) << c.className;
		const QPoint offset = form->frameGeometry().center() - window->frameGeometry().center();
		// Within a border's width: before its first showing the form's frame is only a guess.
		EXPECT_LE(offset.manhattanLength(), 6) << c.className << " opens " << offset.x() << "," << offset.y()
											   << " off the window's centre";
		// Real key presses arrive at the widget with the focus and climb to the form if that
		// widget ignores them. Sending the key there also catches a child that swallows Escape.
		QTest::keyClick(form->focusWidget() ? form->focusWidget() : form, Qt::Key_Escape);
		EXPECT_FALSE(form->isVisible()) << c.className << " stays open on Escape";
	}
}

// The first window is closed and destroyed in its own block before the second one is made, so the
// second can know the path only from what outlived the first.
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
	// The size has to be asserted before the index is used. The file's entry is the third action,
	// after two others.
	ASSERT_EQ(actions.size(), 3);
	EXPECT_EQ(actions[2]->data().toString(), path);
}

// The first block checks the computed start geometry; the table then feeds stored geometries to
// ordinary starts. In all of them the whole frame, and not just the client area, must lie in the
// available part of the screen.
TEST_F(WindowStateTest, TheFirstStartTakesMostOfTheScreenAndLaterStartsKeepTheStoredSizeInsideIt)
{
	const QRect avail = QGuiApplication::screens().front()->availableGeometry();
	const auto inside = [&avail](const QWidget& w) { return avail.contains(w.frameGeometry()); };
	{
		auto window = fx.makeWindow(QString(), true);
		// Nine tenths of the screen, with a ceiling: an available area of 1920 by 1080 gives 1280
		// by 880, because 1728 and 972 exceed the limits, while 800 by 600 gives 720 by 540.
		EXPECT_EQ(window->width(), std::min(1280, avail.width() * 9 / 10));
		EXPECT_EQ(window->height(), std::min(880, avail.height() * 9 / 10));
		EXPECT_TRUE(inside(*window));
		EXPECT_EQ(window->geometry().center(), avail.center()) << "centred on the screen";
	}
	struct Case
	{
		const char* name;
		QRect stored;
		bool fillsTheScreen;  // else the stored size comes back as it was
	};
	// The cases depend on the test screen. The first leaves a margin for the frame, the second
	// needs a screen no larger than 1920 by 1080, and the third needs room for a window of 700 by
	// 500 once it is moved back.
	const Case cases[] = {
		{ "a size that fits stays", { 20, 30, avail.width() - 100, avail.height() - 100 }, false },
		{ "a size saved on a larger screen shrinks", { 0, 0, 1920, 1080 }, true },
		{ "a window hanging past the corner moves back", { avail.right() - 50, avail.bottom() - 50, 700, 500 }, false },
	};
	for (const Case& c : cases) {
		// All four values are set anew for each case, since the window before wrote its own
		// geometry into the same configuration.
		fx.config->setMainWindowX(c.stored.x());
		fx.config->setMainWindowY(c.stored.y());
		fx.config->setMainWindowWidth(c.stored.width());
		fx.config->setMainWindowHeight(c.stored.height());
		auto window = fx.makeWindow();
		// The frame's borders are known only once the window is shown, so the frame checks have to
		// come after this.
		window->show();
		// A shrunk window's frame, borders included, fills the screen.
		if (c.fillsTheScreen) EXPECT_EQ(window->frameGeometry().size(), avail.size()) << c.name;
		else EXPECT_EQ(window->size(), c.stored.size()) << c.name;
		EXPECT_TRUE(inside(*window)) << c.name;
		EXPECT_EQ(fx.config->getMainWindowWidth(), window->width()) << c.name << ": the setting follows";
	}
}

// The window starts from the settings file as the program does: a file that holds no whole,
// valid geometry of the window gives the first-start geometry, as a missing file does; a
// stored geometry comes back.
TEST_F(WindowStateTest, ASettingsFileWithoutAValidGeometryOpensTheFirstStartGeometry)
{
	const QRect avail = QGuiApplication::screens().front()->availableGeometry();
	// The same rule as for a first launch: nine tenths of the available area, at most 1280 by 880.
	const QSize firstStart(std::min(1280, avail.width() * 9 / 10), std::min(880, avail.height() * 9 / 10));
	// Half the screen, placed near its top left corner. It fits inside and is off the centre, so
	// it can't be confused with the first-start geometry.
	const QRect stored(avail.x() + 10, avail.y() + 20, avail.width() / 2, avail.height() / 2);
	// The factor 151 is odd, so every run of 256 bytes holds each byte value once, starting 7,
	// 158, 53. The parser therefore meets line breaks, brackets and zero bytes, and the same ones
	// in each run.
	const QByteArray junk = [] {
		QByteArray b;
		for (int i = 0; i < 4096; ++i) b.append(static_cast<char>((i * 151 + 7) % 256));
		return b;
	}();
	struct Case
	{
		const char* name;
		QByteArray file;  // null: no file
		bool storedGeometry;
	};
	// The geometry counts only as a whole. The nonsense case mixes a negative number, a word, a
	// number too large for 32 bits and an empty value, and the case with a good size but no
	// position must fall back as well.
	const Case cases[] = {
		{ "no file", QByteArray(), false },
		{ "an empty file", "", false },
		{ "binary junk", junk, false },
		{ "a geometry of nonsense values", "[Internal]\nmainWindowWidth=-5\nmainWindowHeight=abc\n"
										  "mainWindowX=99999999999\nmainWindowY=\n", false },
		{ "a size of nothing", "[Internal]\nmainWindowWidth=0\nmainWindowHeight=0\nmainWindowX=10\nmainWindowY=10\n", false },
		{ "a size without a place", "[Internal]\nmainWindowWidth=700\nmainWindowHeight=500\n", false },
		{ "other settings only", "[WaveView]\nframeRate=60\n[Sound]\nemulator=2\n", false },
		{ "a stored geometry",
		  QString("[Internal]\nmainWindowWidth=%1\nmainWindowHeight=%2\nmainWindowX=%3\nmainWindowY=%4\n")
			  .arg(stored.width()).arg(stored.height()).arg(stored.x()).arg(stored.y()).toUtf8(), true },
	};
	// Asking the settings library for the path keeps the test and the program on the same file.
	// The fixture has already pointed the library at a temporary folder, so the user's own
	// settings stay untouched.
	const QString file = QSettings(QSettings::IniFormat, QSettings::UserScope, "OrrisComposer", "OrrisComposer").fileName();
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		// The file of the case before must go, or the case without a file would read it.
		QFile::remove(file);
		// A null array and an empty one both have length 0, but only the null one leaves the file
		// missing; the empty one creates a file of 0 bytes.
		if (!c.file.isNull()) {
			QDir().mkpath(QFileInfo(file).path());
			QFile f(file);
			ASSERT_TRUE(f.open(QIODevice::WriteOnly));
			f.write(c.file);
			f.close();
		}
		*fx.config = Configuration();
		// The result is passed on and not asserted: a file with other settings may well load, and
		// the window must still open with the first-start geometry.
		const bool loaded = io::loadConfiguration(fx.config);
		auto window = fx.makeWindow(QString(), !loaded);
		if (c.storedGeometry) {
			EXPECT_EQ(window->geometry(), stored);
		}
		else {
			EXPECT_EQ(window->size(), firstStart);
			EXPECT_EQ(window->geometry().center(), avail.center()) << "centred on the screen";
		}
		EXPECT_TRUE(avail.contains(window->frameGeometry()));
		EXPECT_EQ(fx.config->getMainWindowWidth(), window->width()) << "the setting follows";
	}
}

// A settings file too large to read gives the defaults once: the next save writes an ordinary
// file in its place, which the start after reads. A save that fails says why, once for the
// settings and the colours together, from the configuration dialog and at the end alike.
TEST_F(WindowStateTest, SettingsSavesReplaceAFileTooLargeToReadAndSayWhyTheyFail)
{
	// The test has two halves on this one path: first an oversized file that a save must replace,
	// then a folder that no save can replace.
	const QString file = QSettings(QSettings::IniFormat, QSettings::UserScope, "OrrisComposer", "OrrisComposer").fileName();
	QDir().mkpath(QFileInfo(file).path());
	{
		QFile f(file);
		ASSERT_TRUE(f.open(QIODevice::WriteOnly));
		// A valid section followed by 17 MiB of semicolons, which an ini file treats as a comment.
		// Nothing but the size stands in the way of reading it.
		f.write("[Sound]\nemulator=0\n");
		f.write(QByteArray(17 << 20, ';'));
	}
	*fx.config = Configuration();
	ASSERT_FALSE(io::loadConfiguration(fx.config)) << "too large to read";
	{
		auto window = fx.makeWindow(QString(), true);
		fx.config->setFrameRate(42);
		// Accepts the configuration dialog without showing it, which makes the window save. The
		// handler stays set for the second window further down.
		fx.services->onDialog = [](QDialog&) { return int(QDialog::Accepted); };
		window->form()->actionConfiguration->trigger();
		EXPECT_TRUE(fx.services->messages.empty()) << fx.services->messages.front().text.toStdString();
		EXPECT_TRUE(window->saveSettings());
	}
	// Under 1 MiB proves that the old content is gone, not merely edited.
	EXPECT_LT(QFileInfo(file).size(), 1 << 20);
	// A fresh configuration, so the frame rate of 42 can reach it only through the file.
	auto read = std::make_shared<Configuration>();
	ASSERT_TRUE(io::loadConfiguration(read)) << "the next start reads the settings";
	EXPECT_EQ(read->getFrameRate(), 42);

	// A folder in the file's place cannot be replaced: each save says so.
	ASSERT_TRUE(QFile::remove(file));
	ASSERT_TRUE(QDir().mkpath(file));
	auto window = fx.makeWindow();
	// Accepting the dialog causes the first failed save and its single box. The direct save below
	// fails too and brings the count to two.
	window->form()->actionConfiguration->trigger();
	ASSERT_EQ(fx.services->messages.size(), 1u);
	const ScriptedServices::Message& m = fx.services->messages.front();
	EXPECT_EQ(m.icon, QMessageBox::Critical);
	EXPECT_EQ(m.title, "Error");
	EXPECT_TRUE(m.text.startsWith("Failed to save the settings. ") && m.text.contains(QDir::toNativeSeparators(file)))
		<< m.text.toStdString();
	EXPECT_FALSE(window->saveSettings());
	EXPECT_EQ(fx.services->messages.size(), 2u);
}

// The recent files are saved as the window closes, the settings after the event loop: a failure
// of either is told, with its reason, in the one box of the save at the end.
TEST_F(WindowStateTest, TheSaveAtTheEndTellsWhyTheRecentFilesFailedToo)
{
	const QString settingsFile = QSettings(QSettings::IniFormat, QSettings::UserScope, "OrrisComposer", "OrrisComposer").fileName();
	const QString historyFile = QFileInfo(settingsFile).path() + "/FileHistory.ini";
	// The expected texts are built in full, because the box is compared word for word, including
	// the order: settings first, then recent files, with a line break between them.
	const QString historyLine = "Failed to save the recent files. " + QDir::toNativeSeparators(historyFile) + " is not a file.";
	const QString settingsLine = "Failed to save the settings. " + QDir::toNativeSeparators(settingsFile) + " is not a file.";
	struct Case
	{
		const char* name;
		bool settingsFail;
		QString text;  // of the one box, or none
	};
	const Case cases[] = {
		{ "both saved", false, QString() },
		{ "the recent files failed", false, historyLine },
		{ "both failed", true, settingsLine + "\n" + historyLine },
	};
	for (const Case& k : cases) {
		SCOPED_TRACE(k.name);
		// Clears away the blocking folders of the case before. This deletes the settings folder
		// itself too, so it has to be made again.
		QDir(QFileInfo(settingsFile).path()).removeRecursively();
		ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsFile).path()));
		if (!k.text.isEmpty()) {
			// A folder with the file's name makes writing the file fail, whatever rights the test
			// runs with.
			ASSERT_TRUE(QDir().mkpath(historyFile));
		}
		if (k.settingsFail) {
			ASSERT_TRUE(QDir().mkpath(settingsFile));
		}
		fx.services->messages.clear();
		auto window = fx.makeWindow();
		// Gives the history something to save; the path need not exist.
		window->fileHistory()->addFile("/a.ocm");
		ASSERT_TRUE(window->close());
		EXPECT_TRUE(fx.services->messages.empty()) << "the close says nothing yet";
		// The result covers both saves: in the second case the settings are written, yet the call
		// returns false because the recent files failed earlier, at the close.
		EXPECT_EQ(window->saveSettings(), k.text.isEmpty());
		if (k.text.isEmpty()) {
			EXPECT_TRUE(fx.services->messages.empty());
			EXPECT_TRUE(QFileInfo(historyFile).isFile());
			// The checks below read the first message, which doesn't exist when both saves
			// succeed.
			continue;
		}
		ASSERT_EQ(fx.services->messages.size(), 1u);
		const ScriptedServices::Message& m = fx.services->messages.front();
		EXPECT_EQ(m.icon, QMessageBox::Critical);
		EXPECT_EQ(m.title, "Error");
		EXPECT_EQ(m.text, k.text);
	}
}
