#pragma once

#include <string>

// A named position in a song that the user jumps between.
struct Bookmark
{
	std::string name;
	int order;
	int step;
};

inline bool operator==(const Bookmark& a, const Bookmark& b)
{
	return a.name == b.name && a.order == b.order && a.step == b.step;
}

inline bool operator!=(const Bookmark& a, const Bookmark& b)
{
	return !(a == b);
}
