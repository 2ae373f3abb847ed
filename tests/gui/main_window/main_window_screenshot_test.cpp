#include <QDir>
#include <QListWidget>
#include <QTimer>
#include <gtest/gtest.h>
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "demo_songs.h"
#include "gui/main_window/main_window.h"
#include "gui/support/screenshot.h"
#include "ui_main_window.h"
#include "window_test_support.h"

class MainWindowScreenshotTest : public testing::Test
{
protected:
	window_test::WindowFixture fx;
};

TEST_F(MainWindowScreenshotTest, MainWindowWithADemoModule)
{
	QDir().mkpath(fx.tempPath("instruments"));
	const std::vector<std::string> files = demo_songs::writeAll(fx.tempPath("").toStdString());
	fx.config->setMainWindowWidth(1100);
	fx.config->setMainWindowHeight(720);
	auto window = fx.makeWindow(QString::fromStdString(files.front()));
	ASSERT_EQ(window->form()->instrumentList->count(), 3);
	window->form()->actionPlay_From_Start->trigger();
	for (int i = 0; i < 40; ++i) {
		fx.services->stream->pull(960);
		gui_test::settle(5);
	}
	window->updateVisuals();
	// Still playing, so the oscilloscope and the follow position show the song.
	gui_test::saveScreenshot(*window, "main_window");
	window->form()->actionStop->trigger();
}
