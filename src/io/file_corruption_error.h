#pragma once
#include <cstddef>
#include "io/file_io_error.h"

namespace io
{
// The data cannot be accepted; position is the byte offset the failing check names.
class FileCorruptionError : public FileIOError
{
public:
	FileCorruptionError(FileType type, size_t position)
		: FileIOError("File corruption error", type), position_(position)
	{
	}
	size_t getPosition() const noexcept { return position_; }

private:
	size_t position_;
};
}
