#pragma once

#include <functional>
#include <QSettings>
#include <QString>

// The per-user INI stores of the program's organisation (the settings, the recent files),
// reached without letting the settings class read a file that is not ours: it reads the whole
// file as it opens.
namespace io
{
// Where the store of an application lies; nothing is opened to find it.
QString userStoreFile(const QString& application);

// Whether an INI file may be handed to the settings class: missing, or a plain file of at most
// maxSize bytes (not a folder, a device or a large file of another kind).
bool isReadableStoreFile(const QString& file, qint64 maxSize);

// The same for the store of an application.
bool isReadableUserStore(const QString& application, qint64 maxSize);

// Hands the store to write and puts what it wrote on disk. A store that cannot be read as one
// (larger than maxSize, or no INI text) is damage, like a missing file: it is written afresh
// beside the old file, which it then replaces, so that it is read at the next start. On failure
// why, when given, gets the reason in the user's words and the old file stays as it was.
bool writeUserStore(const QString& application, qint64 maxSize, const std::function<void(QSettings&)>& write,
					QString* why);
}
