#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include "io/file_corruption_error.h"

namespace io
{
// A property the file brings finds no free entry: every entry of its kind in the module is in
// use. The file may be sound, so the user is told which kind is full, not that it is damaged;
// still a corruption error for the callers that only need to know the read was refused.
class PropertyTableFullError : public FileCorruptionError
{
public:
	// kind: the property kind as the program names it ("FM arpeggio", "ADPCM sample", ...).
	PropertyTableFullError(FileType type, size_t position, std::string kind)
		: FileCorruptionError(type, position), kind_(std::move(kind))
	{
	}
	const std::string& getPropertyKind() const noexcept { return kind_; }

private:
	std::string kind_;
};
}
