// The program entry: settings, application object, translations, the main window, the event
// loop, and the settings saved at exit.
#include <exception>
#include <memory>
#include <QDebug>
#include <QIcon>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include "configuration/configuration.h"
#include "configuration/configuration_handler.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/q_application_wrapper.h"

namespace
{
// Needs the application object to exist already, since the path is taken from it.
QString findQtTranslationsDir()
{
	return QCoreApplication::applicationDirPath() + "/lang";
}

// A failed load is only left unlogged; texts without a translation then show as written in the
// source.
void loadTranslation(QTranslator* translator, const QString& file, const QString& dir)
{
	if (!dir.isEmpty() && translator->load(file, dir)) qDebug() << "Translation" << file << "from" << dir;
}
}

int main(int argc, char** argv)
{
	// Qt requires this before the application object is constructed.
	QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::RoundPreferFloor);
	// The application object lives outside the guarded part, so a failure can still be shown.
	QApplicationWrapper app(argc, argv);
	try {
		auto config = std::make_shared<Configuration>();
		// Any load that returns false counts as a first launch.
		const bool isFirstLaunch = !io::loadConfiguration(config);

		if (config->getEnableTranslation()) {
			const QString locale = QLocale::system().name();
			// The application is the parent and deletes both translators, as installing them does
			// not transfer ownership.
			auto* qtTranslator = new QTranslator(&app);
			auto* appTranslator = new QTranslator(&app);
			// QTranslator shortens the name at underscores until a file matches: for ja_JP,
			// qt_ja_JP is tried before qt_ja.
			loadTranslation(qtTranslator, "qt_" + locale, findQtTranslationsDir());
			loadTranslation(appTranslator, "orris_composer_" + locale, findQtTranslationsDir());
			app.installTranslator(qtTranslator);
			app.installTranslator(appTranslator);
		}
		app.setWindowIcon(QIcon(":/icon/app_icon"));
		// The last argument wins: with argc 3 it is argv[2], with argc 1 the path stays empty.
		const QString filePath = argc >= 2 ? QString::fromUtf8(argv[argc - 1]) : QString();

		int result = 0;
		{
			MainWindow window(config, filePath, isFirstLaunch);
			QObject::connect(&app, &QGuiApplication::applicationStateChanged, &window,
							 &MainWindow::onApplicationStateChanged);
			window.show();
			result = app.exec();
			// Runs for nonzero results too, but an exception skips it.
			window.saveSettings();
			if (result != 0) {
				QMessageBox::critical(nullptr, QObject::tr("Error"), QObject::tr("An unknown error occurred."));
			}
		}
		return result;
	}
	catch (const std::exception& e) {
		QMessageBox::critical(nullptr, QObject::tr("Error"),
							  QObject::tr("An unknown error occurred.\n%1").arg(QString::fromUtf8(e.what())));
		return 1;
	}
}
