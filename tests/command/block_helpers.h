/*
 * Turns nested brace lists of C strings into a 2D block, one appended row per inner list.
 */
#pragma once

#include <initializer_list>
#include <string>
#include <vector>
#include "command/vector_2d.h"

inline Vector2d<std::string> textBlock(std::initializer_list<std::initializer_list<const char*>> rows)
{
	Vector2d<std::string> v;
	for (const auto& r : rows) v.appendRow(std::vector<std::string>(r.begin(), r.end()));
	return v;
}
