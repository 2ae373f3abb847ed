// The main window, the four instrument editors and every dialog on a 1280 x 720 screen (the
// test runs on an Xvfb of that size of its own, once bare and once with twm framing every
// window): on the first start with a fresh settings folder, and after settings that were saved
// on a 1920 x 1080 screen. Every window, its frame and title bar included, must lie inside the
// screen.
#include <cstdlib>
#include <QApplication>
#include <QListWidget>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <QTest>
#include <gtest/gtest.h>
#include "configuration/configuration.h"
#include "configuration/configuration_handler.h"
#include "core/orris_composer.h"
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

// The rectangle a window takes on the X screen, asked of the X server itself: the window
// manager's frame (the window's topmost ancestor below the root) with its border, or the
// window itself while it has no frame. What Qt caches of a frame may lag behind.
QRect xFrameOf(const QWidget& w)
{
	auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
	if (!x11 || !w.windowHandle()) return w.frameGeometry();
	xcb_connection_t* c = x11->connection();
	xcb_window_t win = static_cast<xcb_window_t>(w.winId());
	for (;;) {
		xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, win), nullptr);
		if (!tree) return QRect();
		const xcb_window_t parent = tree->parent;
		const xcb_window_t root = tree->root;
		free(tree);
		if (parent == root || parent == XCB_WINDOW_NONE) break;
		win = parent;
	}
	xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, win), nullptr);
	if (!g) return QRect();
	const QRect r(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
	free(g);
	return r;
}

// Whether the window manager has put the window into a frame of its own.
bool isFramedByX(const QWidget& w)
{
	auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
	if (!x11 || !w.windowHandle()) return false;
	xcb_connection_t* c = x11->connection();
	xcb_query_tree_reply_t* tree =
		xcb_query_tree_reply(c, xcb_query_tree(c, static_cast<xcb_window_t>(w.winId())), nullptr);
	if (!tree) return false;
	const bool framed = tree->parent != tree->root;
	free(tree);
	return framed;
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

	// The frame of a shown window lies inside the screen's available area. Under a window
	// manager the frame comes a moment after the window shows, and the window may be moved
	// once more then: the frame must be there, and inside, within a short wait.
	static void expectFrameInside(const QWidget& w, const std::string& when)
	{
		const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
		if (std::getenv("ORRIS_TEST_WINDOW_MANAGER")) {
			EXPECT_TRUE(window_test::waitFor([&w] { return isFramedByX(w); }, 3000))
				<< when << ": the window manager did not frame " << w.metaObject()->className();
		}
		window_test::waitFor([&] { return avail.contains(xFrameOf(w)) && avail.contains(w.frameGeometry()); }, 1500);
		EXPECT_TRUE(avail.contains(xFrameOf(w)) && avail.contains(w.frameGeometry()))
			<< when << ": " << w.metaObject()->className() << " at " << text(xFrameOf(w)) << " (as Qt sees it "
			<< text(w.frameGeometry()) << ", client " << text(w.geometry()) << ") is not inside " << text(avail);
	}

	// Every visible window of the program lies inside the screen's available area.
	static void expectEveryWindowInside(const std::string& when, int atLeast)
	{
		int windows = 0;
		for (QWidget* w : QApplication::topLevelWidgets()) {
			if (!w->isVisible() || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup) continue;
			++windows;
			expectFrameInside(*w, when);
		}
		EXPECT_GE(windows, atLeast) << when << ": the main window and the instrument editors";
	}

	// The whole screen as the user sees it, window manager's frames and all.
	static void saveWholeScreen(const QString& name)
	{
		gui_test::settle(100);
		const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
		EXPECT_TRUE(screen.save(gui_test::screenshotDir() + "/" + name + ".png", "PNG")) << name.toStdString();
	}

	// Opens the editor of the instrument in the row and takes its picture.
	static QWidget* openEditor(MainWindow& window, int row, const char* className, const QString& name)
	{
		window.form()->instrumentList->setCurrentRow(row);
		window.form()->actionEdit->trigger();
		QWidget* editor = nullptr;
		for (QWidget* w : QApplication::topLevelWidgets()) {
			if (QString(w->metaObject()->className()) == className && w->isVisible()) editor = w;
		}
		EXPECT_NE(editor, nullptr) << "no " << className << " opened";
		if (!editor) return nullptr;
		gui_test::saveScreenshot(*editor, name);
		// Fitted, it still opens over the middle of the window (as a dialog centres itself, give
		// or take a frame), not in a corner of the screen.
		const auto offCentre = [&] { return std::abs(editor->frameGeometry().center().x() - window.frameGeometry().center().x()); };
		window_test::waitFor([&] { return offCentre() <= 24; }, 1500);
		EXPECT_LE(offCentre(), 24)
			<< className << " at " << text(editor->frameGeometry()) << " is not centred over the window at "
			<< text(window.frameGeometry());
		return editor;
	}

	// Shows the window and the editors of an FM, an SSG, an ADPCM and a drum kit instrument,
	// takes their pictures, and checks every window.
	void showWindowAndEditors(MainWindow& window, const QString& name)
	{
		gui_test::saveScreenshot(window, name + "_main_window");
		const std::string when = name.toStdString();
		QWidget* fm = openEditor(window, 0, "FmInstrumentEditor", name + "_fm_editor");
		ASSERT_NE(fm, nullptr);
		expectFrameInside(*fm, when);
		// The fourth operator shows whole: the editor is tall enough for all of it on this screen,
		// unless the interface font is so large that the editor scrolls even as tall as the screen.
		QWidget* op4 = fm->findChild<QWidget*>("op4Table");
		auto* body = fm->findChild<QScrollArea*>("scrollArea");
		ASSERT_NE(op4, nullptr);
		ASSERT_NE(body, nullptr);
		const QRect shown = op4->visibleRegion().boundingRect();
		const bool noRoomForAll = body->verticalScrollBar()->maximum() > 0
								  && xFrameOf(*fm).height() == QGuiApplication::primaryScreen()->availableGeometry().height();
		EXPECT_TRUE(shown == op4->rect() || noRoomForAll)
			<< when << ": the fourth operator shows only " << text(shown) << " of " << text(op4->rect())
			<< ", and the editor at " << text(xFrameOf(*fm)) << " could be taller";
		saveWholeScreen(name + "_whole_screen_fm_editor");

		// Rows 1 to 3: the new instruments take the lowest free numbers.
		window.core()->setCurrentTrack(6);
		window.form()->actionNew_Instrument->trigger();
		window.core()->setCurrentTrack(15);
		window.form()->actionNew_Instrument->trigger();
		window.addDrumkit();
		const struct
		{
			int row;
			const char* className;
			const char* picture;
		} others[] = { { 1, "SsgInstrumentEditor", "_ssg_editor" },
					   { 2, "AdpcmInstrumentEditor", "_adpcm_editor" },
					   { 3, "AdpcmDrumkitEditor", "_drumkit_editor" } };
		for (const auto& e : others) {
			if (QWidget* editor = openEditor(window, e.row, e.className, name + e.picture)) {
				expectFrameInside(*editor, when);
				saveWholeScreen(name + "_whole_screen" + e.picture);
			}
		}
		expectEveryWindowInside(when, 5);
	}

	window_test::WindowFixture fx;
};

TEST_F(SmallScreenTest, first_start_with_a_fresh_settings_folder)
{
	ASSERT_FALSE(io::loadConfiguration(fx.config)) << "the settings folder is not fresh";
	auto window = fx.makeWindow(QString(), true);
	showWindowAndEditors(*window, "small_screen_first_start");
	// The welcome box of the first start lies inside too.
	gui_test::settle(100);
	expectEveryWindowInside("with the welcome box", 6);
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
		large->setInstrumentSSGWindowWidth(1500);
		large->setInstrumentSSGWindowHeight(1050);
		large->setInstrumentADPCMWindowWidth(1500);
		large->setInstrumentADPCMWindowHeight(1050);
		large->setInstrumentDrumkitWindowWidth(1500);
		large->setInstrumentDrumkitWindowHeight(1050);
		ASSERT_TRUE(io::saveConfiguration(large));
	}
	ASSERT_TRUE(io::loadConfiguration(fx.config));
	ASSERT_EQ(fx.config->getMainWindowWidth(), 1920);
	auto window = fx.makeWindow();
	showWindowAndEditors(*window, "small_screen_after_1920x1080");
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
	expectFrameInside(*window, "the main window");
	// Modal dialogs are run by the window's services: shown here as exec would show them.
	fx.services->onDialog = [](QDialog& dialog) {
		dialog.show();
		EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
		gui_test::settle(30);
		expectFrameInside(dialog, "a dialog");
		saveWholeScreen(QStringLiteral("small_screen_whole_screen_") + dialog.metaObject()->className());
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
			expectFrameInside(*w, "a tool window");
			if (w != window.get()) w->close();
		}
	}
}
}
