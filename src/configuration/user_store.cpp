#include "configuration/user_store.h"

#include <cstdio>
#include <utility>
#include <vector>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStringList>
#include <QTemporaryFile>
#include <QVariant>
#include "configuration/configuration_handler.h"

namespace io
{
namespace
{
QString tr(const char* text)
{
	return QCoreApplication::translate("SettingsFile", text);
}

// Why the file could not be written, as far as the file system tells: the settings class
// itself reports only that writing failed.
QString writeFailureReason(const QString& file)
{
	const QFileInfo info(file);
	const QString folder = info.absolutePath();
	const QFileInfo dir(folder);
	if (!dir.exists()) return tr("The folder %1 cannot be created.").arg(QDir::toNativeSeparators(folder));
	if (!dir.isDir() || !dir.isWritable()) return tr("The folder %1 cannot be written.").arg(QDir::toNativeSeparators(folder));
	if (info.exists() && !info.isWritable()) return tr("The file %1 cannot be written.").arg(QDir::toNativeSeparators(file));
	const QStorageInfo storage(folder);
	// A few kilobytes are written: a disk with less free room than the file's size is full.
	if (storage.isValid() && storage.bytesAvailable() < 64 * 1024) return tr("The disk is full.");
	return tr("The file %1 could not be written.").arg(QDir::toNativeSeparators(file));
}

void setReason(QString* why, const QString& reason)
{
	if (why) *why = reason;
}

// Writes a new store beside file and renames it over file: the rename replaces the old file in
// one step, or not at all.
bool writeFreshStore(const QString& file, const std::function<void(QSettings&)>& write, QString* why)
{
	const QString folder = QFileInfo(file).absolutePath();
	if (!QDir().mkpath(folder)) {
		setReason(why, writeFailureReason(file));
		return false;
	}
	QTemporaryFile temporary(file + ".XXXXXX");
	if (!temporary.open()) {
		setReason(why, writeFailureReason(file));
		return false;
	}
	// The new store keeps the mode of the file it replaces, as a rewrite in place would.
	if (QFileInfo::exists(file)) temporary.setPermissions(QFileInfo(file).permissions());
	temporary.close();
	bool written = false;
	{
		QSettings fresh(temporary.fileName(), QSettings::IniFormat);
		write(fresh);
		fresh.sync();
		written = fresh.status() == QSettings::NoError;
	}
	if (!written || std::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(file).constData()) != 0) {
		setReason(why, writeFailureReason(file));
		return false;  // the temporary file goes with its object
	}
	temporary.setAutoRemove(false);  // it is the store now
	return true;
}
}

QString userStoreFile(const QString& application)
{
	// A sibling store of the same organisation, which nothing ever writes, names the folder.
	const QSettings sibling(QSettings::IniFormat, QSettings::UserScope, ORGANIZATION_NAME,
							QStringLiteral("OrrisComposerLocation"));
	return QFileInfo(sibling.fileName()).absolutePath() + "/" + application + ".ini";
}

bool isReadableStoreFile(const QString& file, qint64 maxSize)
{
	const QFileInfo info(file);
	if (!info.exists()) return true;
	return info.isFile() && info.size() <= maxSize;
}

bool isReadableUserStore(const QString& application, qint64 maxSize)
{
	return isReadableStoreFile(userStoreFile(application), maxSize);
}

bool writeUserStore(const QString& application, qint64 maxSize, const std::function<void(QSettings&)>& write,
					QString* why)
{
	const QString file = userStoreFile(application);
	const QFileInfo info(file);
	if (info.exists() && !info.isFile()) {
		setReason(why, tr("%1 is not a file.").arg(QDir::toNativeSeparators(file)));
		return false;
	}
	// What a damaged store still held, written again as the settings class would have merged it.
	std::vector<std::pair<QString, QVariant>> kept;
	if (!info.exists() || info.size() <= maxSize) {
		QSettings settings(QSettings::IniFormat, QSettings::UserScope, ORGANIZATION_NAME, application);
		// A file that does not read as INI text keeps its error through every later write, so
		// such a file is replaced below instead. Groups are parsed as they are reached: reach
		// them all.
		const QStringList keys = settings.allKeys();
		if (settings.status() == QSettings::NoError) {
			write(settings);
			settings.sync();
			if (settings.status() == QSettings::NoError) return true;
			setReason(why, writeFailureReason(file));
			return false;
		}
		if (settings.status() == QSettings::AccessError) {
			setReason(why, tr("The file %1 cannot be read.").arg(QDir::toNativeSeparators(file)));
			return false;
		}
		for (const QString& key : keys) kept.emplace_back(key, settings.value(key));
	}
	return writeFreshStore(file, [&](QSettings& fresh) {
		for (const auto& [key, value] : kept) fresh.setValue(key, value);
		write(fresh);
	}, why);
}
}
