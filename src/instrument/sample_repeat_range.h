#pragma once

#include <cstdint>

// The repeat region of an ADPCM sample in 32-byte blocks, both ends inclusive.
struct SampleRepeatRange
{
	std::uint64_t first = 0;
	std::uint64_t last = 0;
};

inline bool operator==(const SampleRepeatRange& a, const SampleRepeatRange& b)
{
	return a.first == b.first && a.last == b.last;
}

inline bool operator!=(const SampleRepeatRange& a, const SampleRepeatRange& b)
{
	return !(a == b);
}
