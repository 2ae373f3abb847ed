#pragma once
#include <string>

// Versions of the native file formats as stored in their files: one BCD byte per part.
class Version
{
public:
	// major in bits 16-23, minor in 8-15, revision in 0-7; a part above 99 throws std::out_of_range.
	static unsigned toBCD(unsigned major, unsigned minor, unsigned revision);
	static std::string toString(unsigned major, unsigned minor, unsigned revision);

private:
	static unsigned uitobcd(unsigned v);
};
