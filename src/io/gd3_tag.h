#pragma once
#include <string>

namespace io
{
// The GD3 text fields in the order of the GD3 1.00 layout. Each string already holds the
// bytes that go into the file (UTF-16LE with its own 16-bit terminator).
struct GD3Tag
{
	std::string titleEn;
	std::string titleJp;
	std::string gameNameEn;
	std::string gameNameJp;
	std::string systemEn;
	std::string systemJp;
	std::string authorEn;
	std::string authorJp;
	std::string releaseDate;
	std::string creator;
	std::string notes;
};
}
