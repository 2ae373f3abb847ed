#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include "io/file_corruption_error.h"

namespace io
{
// A property the file brings finds no free entry: too few entries of its kind are free in the
// module for what the instrument needs. The file may be sound, so the user is told which kind
// is full, not that it is damaged; still a corruption error for the callers that only need to
// know the read was refused.
class PropertyTableFullError : public FileCorruptionError
{
public:
	// kind: the property kind as the program names it ("FM arpeggio", "ADPCM sample", ...), one
	// needed and none free.
	PropertyTableFullError(FileType type, size_t position, std::string kind)
		: PropertyTableFullError(type, position, kind, kind, 1, 0)
	{
	}
	// kinds: the same name for several ("FM arpeggios"); needed: how many entries of the kind
	// the instrument needs; free: how many of them the module had.
	PropertyTableFullError(FileType type, size_t position, std::string kind, std::string kinds, size_t needed,
						   size_t free)
		: FileCorruptionError(type, position), kind_(std::move(kind)), kinds_(std::move(kinds)), needed_(needed),
		  free_(free)
	{
	}
	const std::string& getPropertyKind() const noexcept { return kind_; }
	const std::string& getPropertyKinds() const noexcept { return kinds_; }
	size_t getNeeded() const noexcept { return needed_; }
	size_t getFree() const noexcept { return free_; }

private:
	std::string kind_;
	std::string kinds_;
	size_t needed_;
	size_t free_;
};
}
