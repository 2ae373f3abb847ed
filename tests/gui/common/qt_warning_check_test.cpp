// The check every widget test runs under: a Qt warning fails the test that printed it.
#include <QtGlobal>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include "gui/support/qt_warnings.h"

namespace
{
TEST(QtWarningCheckTest, a_warning_fails_the_running_test)
{
	EXPECT_NONFATAL_FAILURE(qWarning("QObject::connect: No such signal"), "Qt warned: QObject::connect: No such signal");
}

TEST(QtWarningCheckTest, a_warning_the_test_expects_passes_and_is_counted)
{
	gui_test::ExpectedQtWarning expected("deliberate");
	qWarning("a deliberate warning");
	qDebug("debug output is not a warning");
	EXPECT_EQ(expected.count(), 1);
}
}
