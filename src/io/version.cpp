/*
 * Packs version parts into BCD bytes or prints them as dotted decimal text; 1.12.3 packs to
 * 0x011203.
 */
#include "io/version.h"
#include <stdexcept>

unsigned Version::toBCD(unsigned major, unsigned minor, unsigned revision)
{
	return (uitobcd(major) << 16) | (uitobcd(minor) << 8) | uitobcd(revision);
}

std::string Version::toString(unsigned major, unsigned minor, unsigned revision)
{
	return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(revision);
}

unsigned Version::uitobcd(unsigned v)
{
	// 100 would give a tens digit of 10, and 160 would spill into the next part's byte.
	if (v > 99) throw std::out_of_range("[Version::uitobcd] Argument error: out of range");
	return ((v / 10) << 4) | (v % 10);
}
