#include "configuration/user_store.h"

#include <cstdio>
#include <optional>
#include <utility>
#include <vector>
#include <QCoreApplication>
#include <QDateTime>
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

// A chain of links longer than the system follows is as good as a loop.
constexpr int MAX_LINK_HOPS = 40;

// Writes a new store beside file and renames it over file: the rename replaces the old file in
// one step, or not at all. Nothing is ever written through the settings class's own object of
// file: after a failed write that object would keep the unwritten keys for the rest of the
// process, and hand them to the next load and save of the file.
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
	const QFileInfo old(file);
	// The new store keeps the mode of the file it replaces, as a rewrite in place would.
	if (old.exists()) temporary.setPermissions(old.permissions());
	temporary.close();
	bool written = false;
	{
		QSettings fresh(temporary.fileName(), QSettings::IniFormat);
		write(fresh);
		fresh.sync();
		written = fresh.status() == QSettings::NoError;
	}
	// The settings class takes a file it has read for unchanged while its size and time stay
	// the same, and a store written within the clock's tick of the old one can show its time:
	// the new store is given a later one.
	if (written && old.exists()) {
		const QDateTime before = old.lastModified();
		if (QFileInfo(temporary.fileName()).lastModified() <= before) {
			// By name: the settings class has put a file of its own in the temporary one's place.
			QFile store(temporary.fileName());
			written = store.open(QIODevice::ReadWrite) && store.setFileTime(before.addMSecs(1), QFileDevice::FileModificationTime);
		}
	}
	if (!written || std::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(file).constData()) != 0) {
		setReason(why, writeFailureReason(file));
		return false;  // the temporary file goes with its object
	}
	temporary.setAutoRemove(false);  // it is the store now
	return true;
}
}

std::optional<QString> followLinks(QString path)
{
	for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
		const QFileInfo info(path);
		if (!info.isSymLink()) return path;
		const QString next = info.symLinkTarget();
		if (next.isEmpty()) return std::nullopt;
		path = next;
	}
	return std::nullopt;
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
	return writeStoreFile(userStoreFile(application), maxSize, write, why);
}

bool writeStoreFile(const QString& file, qint64 maxSize, const std::function<void(QSettings&)>& write, QString* why)
{
	// A store that is a link (to a folder of dotfiles) stays one: the file it leads to is written.
	const std::optional<QString> resolved = followLinks(file);
	if (!resolved) {
		setReason(why, tr("%1 is a symbolic link that leads round in a loop, not to a file.").arg(QDir::toNativeSeparators(file)));
		return false;
	}
	const QString target = *resolved;
	const QFileInfo info(target);
	if (info.exists() && !info.isFile()) {
		setReason(why, tr("%1 is not a file.").arg(QDir::toNativeSeparators(target)));
		return false;
	}
	// The rename would replace a file the user may not write; refuse it as a write in place would.
	if (info.exists() && !info.isWritable()) {
		setReason(why, writeFailureReason(target));
		return false;
	}
	// What the store holds is written again with the new keys, as the settings class merges
	// them. A store that cannot be read as one (larger than maxSize) is damage, like a missing
	// file; of one that does not read as INI text, what was read before the damage is kept.
	std::vector<std::pair<QString, QVariant>> kept;
	if (info.exists() && info.size() <= maxSize) {
		QSettings old(target, QSettings::IniFormat);
		// Groups are parsed as they are reached: reach them all.
		const QStringList keys = old.allKeys();
		if (old.status() == QSettings::AccessError) {
			setReason(why, tr("The file %1 cannot be read.").arg(QDir::toNativeSeparators(target)));
			return false;
		}
		for (const QString& key : keys) kept.emplace_back(key, old.value(key));
	}
	return writeFreshStore(target, [&](QSettings& fresh) {
		for (const auto& [key, value] : kept) fresh.setValue(key, value);
		write(fresh);
	}, why);
}
}
