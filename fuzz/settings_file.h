#pragma once

#include <cstddef>
#include <cstdint>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

// A private settings location for the fuzz targets: the per-user INI files live in a
// temporary directory that each input overwrites. It lies in memory where the system has a
// place for that (/dev/shm): rewriting a file on a journalling disk costs more than reading it.
class SettingsFile
{
public:
	SettingsFile() : dir_(base() + "/orris-settings-fuzz-XXXXXX")
	{
		QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
		QSettings::setDefaultFormat(QSettings::IniFormat);
		qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
	}

	// Writes the bytes as the given file below the private location and returns its path.
	// Every write gets a later modification time than the one before, whole seconds apart:
	// the settings store keeps parsed files and reads one again only when its size or time
	// changed, and two inputs of one size can come within the same millisecond.
	QString write(const QString& relative, const uint8_t* data, size_t size)
	{
		QString path = dir_.path() + "/" + relative;
		const QString folder = QFileInfo(path).path();
		if (!made_.contains(folder)) {
			QDir().mkpath(folder);
			made_.insert(folder);
		}
		QFile f(path);
		if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
			f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
			f.setFileTime(QDateTime::fromSecsSinceEpoch(++stamp_, Qt::UTC), QFileDevice::FileModificationTime);
		}
		return path;
	}

private:
	static QString base()
	{
		const QFileInfo shm("/dev/shm");
		return shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
	}

	QTemporaryDir dir_;
	QSet<QString> made_;
	qint64 stamp_ = 1000000000;
};
