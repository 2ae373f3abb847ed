/*
 * Checks that windows end up wholly on the screen, using real widgets on the primary display. The
 * first test installs the fitter on the application and then merely shows dialogs, so the
 * correction has to come from showing them. The second calls centreOn directly for a tool window
 * that has not been shown yet.
 */
#include "gui/common/window_fitter.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace
{
QRect available()
{
	return QGuiApplication::primaryScreen()->availableGeometry();
}

TEST(WindowFitterTest, a_window_too_large_or_off_the_screen_is_fitted_as_it_is_shown)
{
	WindowFitter::installOnApplication();
	const QRect avail = available();
	struct Case
	{
		const char* name;
		QRect geometry;
	};
	// The last row starts about 100 px before the right edge but is 300 wide, so some 200 px would
	// stick out.
	const Case cases[] = {
		{ "larger than the screen", { 0, 0, avail.width() + 600, avail.height() + 400 } },
		{ "above the top", { 50, avail.top() - 40, 300, 200 } },
		{ "past the bottom right", { avail.right() - 100, avail.bottom() - 50, 300, 200 } },
	};
	for (const Case& c : cases) {
		QDialog dialog;
		dialog.setGeometry(c.geometry);
		dialog.show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog)) << c.name;
		// The frame counts too: a title bar above the top edge would fail this.
		EXPECT_TRUE(avail.contains(dialog.frameGeometry())) << c.name;
	}
	// One already inside is left where it is.
	QDialog inside;
	inside.setGeometry(avail.left() + 40, avail.top() + 60, 200, 150);
	inside.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&inside));
	// Only the size is compared exactly, as a window manager may shift the position a little.
	EXPECT_EQ(inside.size(), QSize(200, 150));
	EXPECT_TRUE(avail.contains(inside.frameGeometry()));
}

TEST(WindowFitterTest, centres_a_window_on_another_and_keeps_it_inside)
{
	const QRect avail = available();
	QWidget anchor;
	anchor.setGeometry(avail.left() + 100, avail.top() + 80, 400, 300);
	anchor.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&anchor));
	QWidget tool;
	tool.resize(200, 100);
	WindowFitter::centreOn(tool, anchor);
	// The horizontal and vertical offsets together may reach 6 px, which leaves room for rounding.
	EXPECT_LE((tool.frameGeometry().center() - anchor.frameGeometry().center()).manhattanLength(), 6);
	// Over a window in the corner, the centred window still stays on the screen.
	anchor.move(avail.right() - 150, avail.bottom() - 120);
	// Gives the move time to take effect before the anchor's place is read.
	QTest::qWait(20);
	WindowFitter::centreOn(tool, anchor);
	EXPECT_TRUE(avail.contains(tool.frameGeometry()));
}
}
