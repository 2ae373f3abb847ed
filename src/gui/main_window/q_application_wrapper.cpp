#include "gui/main_window/q_application_wrapper.h"

#include <exception>
#include <QMessageBox>

QApplicationWrapper::QApplicationWrapper(int& argc, char** argv) : QApplication(argc, argv) {}

bool QApplicationWrapper::notify(QObject* receiver, QEvent* event)
{
	try {
		return QApplication::notify(receiver, event);
	}
	catch (const std::exception& e) {
		const char* what = e.what();
		QMessageBox::critical(nullptr, QObject::tr("Error"),
							  QObject::tr("An unknown error occurred.\n%1").arg(QString::fromUtf8(what ? what : "")));
		return false;
	}
}
