#pragma once

#include <cstddef>
#include <cstdint>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

// A private settings location for the fuzz targets: the per-user INI files live in a
// temporary directory that each input overwrites.
class SettingsFile
{
public:
	SettingsFile()
	{
		QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
		QSettings::setDefaultFormat(QSettings::IniFormat);
		qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
	}

	// Writes the bytes as the given file below the private location and returns its path.
	QString write(const QString& relative, const uint8_t* data, size_t size)
	{
		QString path = dir_.path() + "/" + relative;
		QDir().mkpath(QFileInfo(path).path());
		QFile f(path);
		if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
			f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
		}
		return path;
	}

private:
	QTemporaryDir dir_;
};
