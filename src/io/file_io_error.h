#pragma once
#include <stdexcept>
#include <string>
#include "io/file_type.h"

namespace io
{
// Base of the file errors that the GUI tells apart from other failures. Only its kinds are thrown.
class FileIOError : public std::runtime_error
{
public:
	FileType getFileType() const noexcept { return fileType_; }

protected:
	FileIOError(const std::string& text, FileType type)
		: std::runtime_error(text), fileType_(type)
	{
	}

private:
	FileType fileType_;
};
}
