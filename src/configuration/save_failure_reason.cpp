/*
 * Maps the errno value of a failed save to one translated sentence through a single switch, with
 * the path or its folder filled in and no state kept between calls.
 */
#include "configuration/save_failure_reason.h"

#include <cerrno>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace io
{
namespace
{
// The lookup runs at each call, so the text follows the translators installed then; without a
// match the English source comes back.
QString tr(const char* text)
{
	return QCoreApplication::translate("SaveFailure", text);
}
}

QString saveFailureReason(int error, const QString& file, RefusedBy refused)
{
	const QString path = QDir::toNativeSeparators(file);
	// Works on the path text alone, so the file need not exist: /home/u/a.ini gives /home/u, and a
	// relative name is resolved against the current directory.
	const QString folder = QDir::toNativeSeparators(QFileInfo(file).absolutePath());
	switch (error) {
	case ENOSPC:
#ifdef EDQUOT
	case EDQUOT:  // the user's share of the disk is as full as a full disk
#endif
		return tr("The disk is full.");
	case EFBIG:
		// The system says only "File too large", which a user takes for a fault of the file.
		return tr("The file is larger than the system lets this program write.");
	// The number is the same for a refused folder and a refused file, so only the caller's
	// argument can tell which to name.
	case EACCES:
	case EPERM:
		return refused == RefusedBy::File ? tr("You are not allowed to write to the file %1.").arg(path)
										  : tr("You are not allowed to write to the folder %1.").arg(folder);
	case ENOENT:
		return tr("The folder %1 does not exist.").arg(folder);
	case ENOTDIR:
		return tr("%1 is not a folder.").arg(folder);
	case ENAMETOOLONG:
		return tr("The file name is too long.");
	case EROFS:
		return tr("The disk holding %1 can only be read.").arg(folder);
	case EIO:
		return tr("The disk reported an error while writing.");
	case EISDIR:
		return tr("%1 is a folder.").arg(path);
	case ELOOP:
		return refused == RefusedBy::File
				   ? tr("%1 is a symbolic link that leads round in a loop, not to a file.").arg(path)
				   : tr("The way to the folder %1 leads round in a loop of symbolic links.").arg(folder);
	case EMFILE:
	case ENFILE:
		return tr("Too many files are open at once to write one more.");
	case ENOMEM:
		return tr("There is not enough memory to write the file.");
	case EBUSY:
		return tr("The file %1 is in use by the system.").arg(path);
	default:
		return tr("The file %1 could not be written.").arg(path);
	}
}
}
