// The main of every widget test: widgets need one QApplication for the whole
// run, created before any test and destroyed after the last. Any Qt warning printed while a
// test runs fails that test.
#include <QApplication>
#include <gtest/gtest.h>
#include "gui/support/qt_warnings.h"

int main(int argc, char** argv)
{
	if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
	::testing::InitGoogleTest(&argc, argv);
	QApplication app(argc, argv);
	QApplication::setOrganizationName("OrrisComposerTest");
	QApplication::setApplicationName("OrrisComposerTest");
	gui_test::installQtWarningCheck();
	return RUN_ALL_TESTS();
}
