#pragma once

#include <memory>
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Points the per-user (and system) INI stores at a fresh temporary directory for the life of
// the object, so that no test reads or writes the real settings of the machine.
class SettingsSandbox
{
public:
	SettingsSandbox();
	// The stores in the given directory (one on a file system of the test's choosing), which the
	// sandbox neither makes nor removes.
	explicit SettingsSandbox(const QString& directory);

	QString directory() const;
	QString settingsFile() const;
	QString historyFile() const;
	// Writes raw bytes to a path, creating its directory.
	static void writeFile(const QString& path, const QByteArray& bytes);
	// 4 KiB of bytes of every value, in no order a text file has: a file that is no settings file.
	static QByteArray binaryBytes();

private:
	void pointStoresAt(const QString& directory);

	std::unique_ptr<QTemporaryDir> temporary_;
	QString dir_;
};
