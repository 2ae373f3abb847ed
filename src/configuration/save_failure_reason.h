#pragma once

#include <QString>

namespace io
{
// The part of a save's path that the system refused: the folder the new file is made in, or
// the file it replaces.
enum class RefusedBy
{
	Folder,
	File,
};

// Why a save of file failed, in the program's own words, from the system's error number. An
// error the program has no words of its own for (and 0, when the system gave none) gets a
// general reason that names the file: the system's own text is never passed on.
QString saveFailureReason(int error, const QString& file, RefusedBy refused = RefusedBy::Folder);
}
