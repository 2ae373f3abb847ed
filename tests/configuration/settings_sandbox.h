#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Points the per-user (and system) INI stores at a fresh temporary directory for the life of
// the object, so that no test reads or writes the real settings of the machine.
class SettingsSandbox
{
public:
	SettingsSandbox();

	QString directory() const;
	QString settingsFile() const;
	QString historyFile() const;
	// Writes raw bytes to a path, creating its directory.
	static void writeFile(const QString& path, const QByteArray& bytes);

private:
	QTemporaryDir dir_;
};
