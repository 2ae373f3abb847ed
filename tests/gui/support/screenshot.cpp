/*
 * Shows a widget, gives it time to paint and saves what it shows as a PNG. Failed checks are
 * recorded without stopping, so the path comes back even when nothing was written.
 */
#include "gui/support/screenshot.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace gui_test
{
void settle(int milliseconds)
{
	QElapsedTimer timer;
	timer.start();
	// The body runs before the time is checked, so even settle(0) handles events once.
	do {
		QApplication::processEvents(QEventLoop::AllEvents, 10);
		QTest::qWait(5);
	} while (timer.elapsed() < milliseconds);
}

QString screenshotDir()
{
	const QString path = qEnvironmentVariable("ORRIS_SCREENSHOT_DIR", QStringLiteral(ORRIS_SCREENSHOT_DIR));
	QDir().mkpath(path);
	return path;
}

QString saveScreenshot(QWidget& widget, const QString& name)
{
	const QDir dir(screenshotDir());
	widget.show();
	widget.raise();
	EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget, 5000)) << "window not exposed: " << name.toStdString();
	settle(150);
	const QPixmap pixmap = widget.grab();
	const QString path = dir.filePath(name + ".png");
	EXPECT_FALSE(pixmap.isNull()) << "nothing grabbed for " << name.toStdString();
	EXPECT_TRUE(pixmap.save(path, "PNG")) << "cannot write " << path.toStdString();
	return path;
}
}
