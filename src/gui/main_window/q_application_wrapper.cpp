/*
 * Runs event delivery inside a catch, so that the text of a standard exception goes to the hook
 * when one is set and to a modal box otherwise.
 */
#include "gui/main_window/q_application_wrapper.h"

#include <exception>
#include <QMessageBox>

namespace
{
QApplicationWrapper::ErrorHook& errorHook()
{
	// Built on first use, so it exists however early a caller sets it.
	static QApplicationWrapper::ErrorHook hook;
	return hook;
}
}

QApplicationWrapper::QApplicationWrapper(int& argc, char** argv) : QApplication(argc, argv) {}

bool QApplicationWrapper::notify(QObject* receiver, QEvent* event)
{
	try {
		return QApplication::notify(receiver, event);
	}
	catch (const std::exception& e) {
		const char* what = e.what();
		const QString text = QObject::tr("An unknown error occurred.\n%1").arg(QString::fromUtf8(what ? what : ""));
		if (errorHook()) errorHook()(text);
		else QMessageBox::critical(nullptr, QObject::tr("Error"), text);
		// Reports the event as not handled.
		return false;
	}
}

void QApplicationWrapper::setErrorHook(ErrorHook hook)
{
	errorHook() = std::move(hook);
}
