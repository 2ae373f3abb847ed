#pragma once

#include <string>
#include <QString>

// The two text forms of a GD3 tag field, each ending in a 16-bit zero.
namespace gd3_text
{
// Latin-1 written as UTF-16LE: each code unit above U+00FF becomes "?".
inline std::string latin1AsUtf16(const QString& text)
{
	std::string out;
	out.reserve(static_cast<size_t>(text.size()) * 2 + 2);
	for (QChar c : text) {
		out += static_cast<char>(c.unicode() > 0xFF ? '?' : c.unicode());
		out += '\0';
	}
	out.append(2, '\0');
	return out;
}

// UTF-16LE code units, characters beyond the Basic Multilingual Plane as their surrogate pairs.
inline std::string utf16(const QString& text)
{
	std::string out;
	out.reserve(static_cast<size_t>(text.size()) * 2 + 2);
	for (QChar c : text) {
		out += static_cast<char>(c.unicode() & 0xFF);
		out += static_cast<char>(c.unicode() >> 8);
	}
	out.append(2, '\0');
	return out;
}
}
