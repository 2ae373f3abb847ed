/*
 * Answers the main window's requests with real Qt dialogs and an RtAudio stream, and holds the one
 * shared instance that is handed out as the default. The virtual methods are thin forwards, so a
 * subclass can replace a single answer and keep the rest. setDefault and getDefault both go
 * through defaultServices.
 */
#include "gui/main_window/window_services.h"

#include <QDialog>
#include <QFileDialog>
#include "audio/audio_stream_rtaudio.h"
#include "gui/main_window/module_save_check_dialog.h"

namespace
{
std::shared_ptr<WindowServices>& defaultServices()
{
	// Built on first use, so no start-up order between source files matters; it is returned by
	// reference so that setDefault can replace it.
	static std::shared_ptr<WindowServices> services = std::make_shared<WindowServices>();
	return services;
}
}

WindowServices::~WindowServices() = default;

std::shared_ptr<AudioStream> WindowServices::makeAudioStream()
{
	return std::make_shared<AudioStreamRtAudio>();
}

QString WindowServices::getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
										const QString& filter, QString* selectedFilter)
{
	return QFileDialog::getOpenFileName(parent, caption, dir, filter, selectedFilter);
}

QStringList WindowServices::getOpenFileNames(QWidget* parent, const QString& caption, const QString& dir,
											 const QString& filter, QString* selectedFilter)
{
	return QFileDialog::getOpenFileNames(parent, caption, dir, filter, selectedFilter);
}

QString WindowServices::getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
										const QString& filter, QString* selectedFilter)
{
	return QFileDialog::getSaveFileName(parent, caption, dir, filter, selectedFilter);
}

QMessageBox::StandardButton WindowServices::askSaveChanges(QWidget* parent, const std::string& moduleTitle)
{
	ModuleSaveCheckDialog dialog(moduleTitle, parent);
	// The cast relies on the dialog finishing with a StandardButton value as its result code.
	return static_cast<QMessageBox::StandardButton>(dialog.exec());
}

QMessageBox::StandardButton WindowServices::showMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title,
														const QString& text, QMessageBox::StandardButtons buttons,
														QMessageBox::StandardButton defaultButton)
{
	QMessageBox box(icon, title, text, buttons, parent);
	// With NoButton the choice of default is left to QMessageBox.
	if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
	return static_cast<QMessageBox::StandardButton>(box.exec());
}

int WindowServices::execDialog(QDialog& dialog)
{
	return dialog.exec();
}

void WindowServices::setDefault(std::shared_ptr<WindowServices> services)
{
	// Passing null restores the standard services, so getDefault never returns null. Whoever still
	// holds the previous pointer keeps that object alive.
	defaultServices() = services ? std::move(services) : std::make_shared<WindowServices>();
}

std::shared_ptr<WindowServices> WindowServices::getDefault()
{
	return defaultServices();
}
