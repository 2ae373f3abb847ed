// The application object's own check: it needs to be the process's QApplication, so it has
// its own main instead of the shared widget-test one.
#include <cstdio>
#include <stdexcept>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include "gui/main_window/q_application_wrapper.h"

namespace
{
class Thrower : public QObject
{
protected:
	bool event(QEvent* e) override
	{
		if (e->type() == QEvent::User) throw std::runtime_error("slot failed");
		return QObject::event(e);
	}
};
}

int main(int argc, char** argv)
{
	if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
	QApplicationWrapper app(argc, argv);
	QString shown;
	QApplicationWrapper::setErrorHook([&shown](const QString& text) { shown = text; });
	Thrower thrower;
	QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
	bool stillRunning = false;
	QTimer::singleShot(50, [&] {
		stillRunning = true;
		app.quit();
	});
	const int rc = app.exec();
	const bool ok = rc == 0 && stillRunning && shown == "An unknown error occurred.\nslot failed";
	std::printf("%s: shown \"%s\", loop %s\n", ok ? "PASS" : "FAIL", qPrintable(shown),
				stillRunning ? "went on" : "stopped");
	return ok ? 0 : 1;
}
