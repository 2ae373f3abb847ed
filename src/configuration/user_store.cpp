#include "configuration/user_store.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>
#include <QCoreApplication>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QStringList>
#include <QTemporaryFile>
#include <QVariant>
#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#endif
#include "configuration/configuration_handler.h"
#include "configuration/save_failure_reason.h"

namespace io
{
namespace
{
QString tr(const char* text)
{
	return QCoreApplication::translate("SettingsFile", text);
}

// A few kilobytes are written: a disk with less free room than that is full.
constexpr qint64 FEW_KILOBYTES = 64 * 1024;

// Whether a write that reached the given size (-1: not known) was stopped by the largest file
// the system lets this process write: it came as far as that, or the limit is below the few
// kilobytes a store and the settings class's lock file take.
bool stoppedByFileSizeLimit(qint64 reached)
{
#if defined(__unix__) || defined(__APPLE__)
	rlimit limit {};
	if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return false;
	return limit.rlim_cur < static_cast<rlim_t>(FEW_KILOBYTES)
		   || (reached >= 0 && static_cast<rlim_t>(reached) >= limit.rlim_cur);
#else
	Q_UNUSED(reached)
	return false;
#endif
}

// Why the file could not be written, as far as the system tells: the settings class itself
// reports at most that writing failed. err is the system's error number where one is known,
// reached how far the new store came (-1: not known).
QString writeFailureReason(const QString& file, int err = 0, qint64 reached = -1)
{
	const QFileInfo info(file);
	const QString folder = info.absolutePath();
	const QFileInfo dir(folder);
	if (!dir.exists()) return tr("The folder %1 cannot be created.").arg(QDir::toNativeSeparators(folder));
	if (!dir.isDir() || !dir.isWritable()) return tr("The folder %1 cannot be written.").arg(QDir::toNativeSeparators(folder));
	if (info.exists() && !info.isWritable()) return tr("The file %1 cannot be written.").arg(QDir::toNativeSeparators(file));
	// Past the checks above, a full disk and the file-size limit are told apart (partly by
	// inference, as the settings class hides the system's error); every other failure keeps the
	// general reason.
#if defined(__unix__) || defined(__APPLE__)
	if (err == ENOSPC || err == EDQUOT) return saveFailureReason(err, file);
	if (err == EFBIG || stoppedByFileSizeLimit(reached)) return saveFailureReason(EFBIG, file);
#endif
	const QStorageInfo storage(folder);
	if (storage.isValid() && storage.bytesAvailable() < FEW_KILOBYTES) return saveFailureReason(ENOSPC, file);
	return saveFailureReason(0, file);
}

void setReason(QString* why, const QString& reason)
{
	if (why) *why = reason;
}

// A chain of links longer than the system follows is as good as a loop.
constexpr int MAX_LINK_HOPS = 40;

// The new store is written as "<store>.saving-<process>-XXXXXX" beside the store; the settings
// class adds its lock file (".lock") to that name while it writes, and on a file system without
// unnamed files a file of its own (".XXXXXX"). A save that was killed leaves them behind.
QString temporaryMarker()
{
	return QStringLiteral(".saving-");
}

bool isRunningProcess(qint64 pid)
{
#if defined(__unix__) || defined(__APPLE__)
	if (pid == QCoreApplication::applicationPid()) return false;  // this process saves one store at a time
	if (pid <= 0 || pid != static_cast<pid_t>(pid)) return true;  // no process number: kept
	return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#else
	Q_UNUSED(pid)
	return true;  // where the system cannot be asked, nothing is taken for left behind
#endif
}

// Removes what saves of this store that did not end left beside it: only names of the store's
// own pattern, and only those of a process that no longer runs (a save under way elsewhere
// keeps its files). Nothing else in the folder is touched.
void removeLeftovers(const QString& file)
{
	const QFileInfo info(file);
	const QRegularExpression pattern(
		QStringLiteral("^%1%2(\\d{1,19})-[A-Za-z0-9]{6}(?:\\.lock|\\.[A-Za-z0-9]{6})?$")
			.arg(QRegularExpression::escape(info.fileName()), QRegularExpression::escape(temporaryMarker())));
	const QDir folder(info.absolutePath());
	const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
	for (const QString& name : names) {
		const QRegularExpressionMatch match = pattern.match(name);
		if (!match.hasMatch()) continue;
		bool number = false;
		const qint64 pid = match.captured(1).toLongLong(&number);
		if (number && !isRunningProcess(pid)) QFile::remove(folder.filePath(name));
	}
}

// Asks the system to put the file's bytes on the disk, where a file system that allocates late
// reports a full disk. Returns the system's error number, 0 when the bytes are there.
int putOnDisk(const QString& path)
{
	QFile file(path);
	if (!file.open(QIODevice::ReadOnly)) return EIO;
#if defined(__unix__) || defined(__APPLE__)
	// A file system that cannot sync (EINVAL) has nothing more to report.
	if (::fsync(file.handle()) != 0 && errno != EINVAL) return errno;
#endif
	return 0;
}

// The same for the folder's entry of a file renamed into it; a folder that cannot be synced
// keeps the rename as the system keeps any other.
void putFolderOnDisk(const QString& folder)
{
#if defined(__unix__) || defined(__APPLE__)
	const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (fd < 0) return;
	::fsync(fd);
	::close(fd);
#else
	Q_UNUSED(folder)
#endif
}

// The settings class takes a file it has read or written for unchanged while its size and time
// stay the same, and gives what it holds of it instead of the file: after a write that it took
// for whole, the keys it meant to write, whatever reached the disk. The new store is given a time
// that the class has not seen for it, later than the old store's (a store written within the
// clock's tick of the old one could show its time, and a load would take it for the old one).
bool giveUnseenTime(const QString& path, const std::optional<QDateTime>& old)
{
	const QDateTime seen = QFileInfo(path).lastModified();
	if (!seen.isValid()) return false;
	const QDateTime from = old && *old > seen ? *old : seen;
	// A file system keeps times to the nanosecond, to the second or to two seconds.
	for (const qint64 step : { 1, 1000, 2000 }) {
		QFile store(path);
		if (!store.open(QIODevice::ReadWrite) || !store.setFileTime(from.addMSecs(step), QFileDevice::FileModificationTime))
			return false;
		store.close();
		const QDateTime now = QFileInfo(path).lastModified();
		if (now != seen && (!old || now > *old)) return true;
	}
	return false;
}

bool isTextValue(const QVariant& value)
{
	switch (value.metaType().id()) {
	case QMetaType::QString:
	case QMetaType::Int:
	case QMetaType::UInt:
	case QMetaType::LongLong:
	case QMetaType::ULongLong:
	case QMetaType::Bool:
	case QMetaType::Float:
	case QMetaType::Double:
	case QMetaType::QKeySequence:
		return true;
	default:
		return false;
	}
}

QByteArray streamed(const QVariant& value)
{
	QByteArray bytes;
	QDataStream stream(&bytes, QIODevice::WriteOnly);
	stream << value;
	return bytes;
}

bool isList(const QVariant& value)
{
	return value.metaType().id() == QMetaType::QStringList || value.metaType().id() == QMetaType::QVariantList;
}

// Whether a value read back from a store is the one that was written: the settings class
// writes numbers, truth values and key sequences as their text (and reads the text), a list of
// one text as that text and an empty list as no value, and reads a list of texts back as a list
// of values when one of them needed its escaped form; every other value comes back as it went.
bool isWrittenValue(const QVariant& written, const QVariant& read)
{
	if (written.metaType() == read.metaType() && (written == read || streamed(written) == streamed(read))) return true;
	if (isTextValue(written)) return read.metaType().id() == QMetaType::QString && read.toString() == written.toString();
	if (!isList(written)) return false;
	const QVariantList list = written.toList();
	if (list.isEmpty()) return !read.isValid();
	if (list.size() == 1 && !isList(read)) return isWrittenValue(list.front(), read);
	if (!isList(read)) return false;
	const QVariantList back = read.toList();
	if (back.size() != list.size()) return false;
	for (qsizetype i = 0; i < list.size(); ++i) {
		if (!isWrittenValue(list[i], back[i])) return false;
	}
	return true;
}

// Whether the file, read afresh from the disk, holds exactly the keys and values given.
bool holdsExactly(const QString& path, const QHash<QString, QVariant>& expected)
{
	const QSettings store(path, QSettings::IniFormat);
	const QStringList keys = store.allKeys();
	if (store.status() != QSettings::NoError || keys.size() != expected.size()) return false;
	for (const QString& key : keys) {
		const auto it = expected.constFind(key);
		if (it == expected.constEnd() || !isWrittenValue(*it, store.value(key))) return false;
	}
	return true;
}

// Writes a new store beside file and renames it over file: the rename replaces the old file in
// one step, or not at all. Nothing is ever written through the settings class's own object of
// file: after a failed write that object would keep the unwritten keys for the rest of the
// process, and hand them to the next load and save of the file.
// The settings class can take a cut write for a whole one (a full disk, a file-size limit: the
// failure of its last flush is lost), so the new store is put on the disk and read back before
// it replaces the old one: only a store that holds every key written, with its value, does.
bool writeFreshStore(const QString& file, const std::function<void(QSettings&)>& write, QString* why)
{
	const QString folder = QFileInfo(file).absolutePath();
	if (!QDir().mkpath(folder)) {
		setReason(why, writeFailureReason(file));
		return false;
	}
	removeLeftovers(file);
	QTemporaryFile temporary(file + temporaryMarker() + QString::number(QCoreApplication::applicationPid()) + "-XXXXXX");
	if (!temporary.open()) {
		setReason(why, writeFailureReason(file));
		return false;
	}
	const QFileInfo old(file);
	const std::optional<QDateTime> oldTime = old.exists() ? std::optional<QDateTime>(old.lastModified()) : std::nullopt;
	// The new store keeps the mode of the file it replaces, as a rewrite in place would.
	if (old.exists()) temporary.setPermissions(old.permissions());
	temporary.close();
	const QString path = temporary.fileName();
	QHash<QString, QVariant> expected;
	bool written = false;
	{
		QSettings fresh(path, QSettings::IniFormat);
		write(fresh);
		fresh.sync();
		written = fresh.status() == QSettings::NoError;
		if (written) {
			for (const QString& key : fresh.allKeys()) expected.insert(key, fresh.value(key));
		}
	}
	int err = 0;
	if (written) written = (err = putOnDisk(path)) == 0;
	if (written) written = giveUnseenTime(path, oldTime);
	if (written) written = holdsExactly(path, expected);
	if (written && std::rename(QFile::encodeName(path).constData(), QFile::encodeName(file).constData()) != 0) {
		err = errno;
		written = false;
	}
	if (!written) {
		setReason(why, writeFailureReason(file, err, QFileInfo(path).size()));
		return false;  // the temporary file goes with its object
	}
	temporary.setAutoRemove(false);  // it is the store now
	putFolderOnDisk(folder);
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
		setReason(why, saveFailureReason(ELOOP, file, RefusedBy::File));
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
