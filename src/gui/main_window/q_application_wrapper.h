#pragma once

#include <functional>
#include <QApplication>

// The application object: a standard exception escaping an event handler is shown in an
// error box and the program goes on.
class QApplicationWrapper : public QApplication
{
public:
	QApplicationWrapper(int& argc, char** argv);
	bool notify(QObject* receiver, QEvent* event) override;

	// Replaces the error box, so tests can read what would be shown; empty restores it.
	using ErrorHook = std::function<void(const QString& text)>;
	static void setErrorHook(ErrorHook hook);
};
