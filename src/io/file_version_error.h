#pragma once
#include "io/file_io_error.h"

namespace io
{
// The file was written by a newer version of its format than this program reads.
class FileVersionError : public FileIOError
{
public:
	explicit FileVersionError(FileType type) : FileIOError("File version error", type) {}
};
}
