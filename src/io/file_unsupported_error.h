#pragma once
#include "io/file_io_error.h"

namespace io
{
// The handler does not offer the asked operation.
class FileUnsupportedError : public FileIOError
{
public:
	explicit FileUnsupportedError(FileType type) : FileIOError("File unsupported error", type) {}
};
}
