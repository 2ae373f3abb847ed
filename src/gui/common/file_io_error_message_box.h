#pragma once

#include <functional>
#include <QObject>
#include <QString>
#include "io/file_io_error.h"
#include "io/file_type.h"

class QWidget;
namespace io
{
class WavSampleError;
}

// One failed file operation shown as one critical box: a head line naming the
// file and what was being done, and the reason on the next line.
class FileIOErrorMessageBox : public QObject
{
	Q_OBJECT

public:
	FileIOErrorMessageBox(const QString& file, bool isInput, io::FileType ftype, const QString& reason,
						  QWidget* parent = nullptr);
	FileIOErrorMessageBox(const QString& file, bool isInput, const io::FileIOError& e, QWidget* parent = nullptr);

	void exec();
	static void openError(const QString& file, bool isInput, io::FileType ftype, QWidget* parent = nullptr);

	QString text() const { return text_; }
	QString reason() const { return reason_; }

	// Replaces the modal box, so tests can read what would be shown; an empty
	// function restores the box.
	using ShowHook = std::function<void(QWidget* parent, const QString& title, const QString& message)>;
	static void setShowHook(ShowHook hook);

private:
	QWidget* parent_;
	QString text_;
	QString reason_;

	void setText(const QString& file, bool isInput, io::FileType ftype);
	static QString wavSampleReason(const io::WavSampleError& e);
};
