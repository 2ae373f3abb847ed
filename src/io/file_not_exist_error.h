#pragma once
#include "io/file_io_error.h"

namespace io
{
// The file to open is missing; raised by the callers that touch the file system.
class FileNotExistError : public FileIOError
{
public:
	explicit FileNotExistError(FileType type) : FileIOError("File not exist error", type) {}
};
}
