#pragma once

#include <functional>
#include <optional>
#include <QSettings>
#include <QString>

// The per-user INI stores of the program's organisation (the settings, the recent files),
// reached without letting the settings class read a file that is not ours: it reads the whole
// file as it opens.
namespace io
{
// The file a chain of symbolic links ends in (which may not exist yet), or nothing when the
// chain loops: a save writes there, so that a link (into a folder of dotfiles) stays a link.
std::optional<QString> followLinks(QString path);

// Where the store of an application lies; nothing is opened to find it.
QString userStoreFile(const QString& application);

// Whether an INI file may be handed to the settings class: missing, or a plain file of at most
// maxSize bytes (not a folder, a device or a large file of another kind).
bool isReadableStoreFile(const QString& file, qint64 maxSize);

// The same for the store of an application.
bool isReadableUserStore(const QString& application, qint64 maxSize);

// Hands the store to write, holding the keys of the old store, and puts what it wrote on disk:
// written afresh beside the old file, put on the disk and read back, and only when it holds every
// key written, with its value, renamed over the old file (the settings class can take a write cut
// short by a full disk or a file-size limit for a whole one). What saves of the same file that
// were killed left beside it goes first. A store that is a link stays one, and the file it leads
// to is replaced. A store that cannot be read as one (larger than maxSize) is damage, like a
// missing file, and of one that is no INI text to its end, what was read before the damage is
// kept. On failure why, when given, gets the reason in the user's words, the old file stays as it
// was, and nothing of the failed write reaches a later load or save.
bool writeUserStore(const QString& application, qint64 maxSize, const std::function<void(QSettings&)>& write,
					QString* why);

// The same for an INI file of any name (a colour scheme).
bool writeStoreFile(const QString& file, qint64 maxSize, const std::function<void(QSettings&)>& write, QString* why);
}
