#pragma once

#include <memory>
#include <string>
#include <QMessageBox>
#include <QString>
#include <QStringList>

class AudioStream;
class QDialog;
class QWidget;

// Everything the main window asks of the user or of the machine beyond its own widgets:
// file dialogs, message boxes, modal dialogs and the audio stream. The program uses these
// defaults; tests put in their own answers, so no modal dialog ever waits in a test.
class WindowServices
{
public:
	virtual ~WindowServices();

	virtual std::shared_ptr<AudioStream> makeAudioStream();
	virtual QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
									const QString& filter, QString* selectedFilter);
	virtual QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& dir,
										 const QString& filter, QString* selectedFilter);
	virtual QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
									const QString& filter, QString* selectedFilter);
	// The save question before a modified module is replaced or the window closes.
	virtual QMessageBox::StandardButton askSaveChanges(QWidget* parent, const std::string& moduleTitle);
	virtual QMessageBox::StandardButton showMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title,
													const QString& text,
													QMessageBox::StandardButtons buttons = QMessageBox::Ok,
													QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
	// Runs a modal dialog; the result of QDialog::exec.
	virtual int execDialog(QDialog& dialog);

	// The services windows are built with from now on.
	static void setDefault(std::shared_ptr<WindowServices> services);
	static std::shared_ptr<WindowServices> getDefault();
};
