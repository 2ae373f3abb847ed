#pragma once
#include "io/file_io_error.h"

namespace io
{
// Neither the file's extension nor its first bytes name a format of the registry asked.
class FileTypeUnknownError : public FileIOError
{
public:
	explicit FileTypeUnknownError(FileType type) : FileIOError("Unknown file type", type) {}
};
}
