/*
 * Turns a warning that Qt prints into a failure of the test then running, unless a live guard
 * expects it. Guards enter themselves in a shared list when constructed and leave it when
 * destroyed, and the message handler searches that list. One mutex covers the list and the counts,
 * because Qt may call the handler from any thread.
 */
#include "gui/support/qt_warnings.h"

#include <algorithm>
#include <mutex>
#include <vector>
#include <QtGlobal>
#include <gtest/gtest.h>

namespace gui_test
{
bool isExpectedQtWarning(const QString& message);

namespace
{
std::mutex& guardMutex()
{
	static std::mutex m;
	return m;
}

std::vector<ExpectedQtWarning*>& guards()
{
	static std::vector<ExpectedQtWarning*> g;
	return g;
}

QtMessageHandler& previousHandler()
{
	static QtMessageHandler h = nullptr;
	return h;
}

// Notices of the platform plugins about themselves, not about our windows.
bool isPlatformNotice(const QString& message)
{
	return message.contains("This plugin does not support") || message.startsWith("QStandardPaths:");
}

void checkMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
	if (previousHandler()) previousHandler()(type, context, message);
	// Platform notices are sorted out before the guards are asked, so they never add to a guard's
	// count.
	if (type < QtWarningMsg || isPlatformNotice(message) || isExpectedQtWarning(message)) return;
	if (!::testing::UnitTest::GetInstance()->current_test_info()) return;
	ADD_FAILURE() << "Qt warned: " << message.toStdString();
}
}

bool isExpectedQtWarning(const QString& message)
{
	std::lock_guard<std::mutex> lock(guardMutex());
	for (ExpectedQtWarning* g : guards()) {
		// The first match takes the message: of two matching guards, only the older one counts it.
		if (message.contains(g->text_)) {
			++g->count_;
			return true;
		}
	}
	return false;
}

ExpectedQtWarning::ExpectedQtWarning(const QString& text) : text_(text)
{
	std::lock_guard<std::mutex> lock(guardMutex());
	guards().push_back(this);
}

ExpectedQtWarning::~ExpectedQtWarning()
{
	std::lock_guard<std::mutex> lock(guardMutex());
	auto& g = guards();
	g.erase(std::remove(g.begin(), g.end(), this), g.end());
}

int ExpectedQtWarning::count() const
{
	std::lock_guard<std::mutex> lock(guardMutex());
	return count_;
}

void installQtWarningCheck()
{
	previousHandler() = qInstallMessageHandler(checkMessage);
}
}
