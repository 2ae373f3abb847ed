#pragma once
#include <string>

namespace io
{
// Texts of the S98 "[S98]" tag, UTF-8.
struct S98Tag
{
	std::string title;
	std::string artist;
	std::string game;
	std::string year;
	std::string genre;
	std::string comment;
	std::string copyright;
	std::string s98by;
	std::string system;
};
}
