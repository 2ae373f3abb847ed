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
	fx.config->setMainWindowWidth(1280);
	fx.config->setMainWindowHeight(800);
	// The demo that sounds on the most tracks: FM chords and bass, rhythm and the sampled string.
	auto window = fx.makeWindow(QString::fromStdString(files.at(1)));
	ASSERT_EQ(window->form()->instrumentList->count(), 3);
	window->form()->actionPlay_From_Start->trigger();
	// Two seconds in, so the rows above the playing one are filled too.
	for (int i = 0; i < 100; ++i) {
		fx.services->stream->pull(960);
		gui_test::settle(5);
	}
	ASSERT_TRUE(fx.services->stream->deliverTicks());
	window->updateVisuals();
	// Still playing, so the oscilloscope and the follow position show the song.
	gui_test::saveScreenshot(*window, "main_window");
	window->form()->actionStop->trigger();
}
