#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "command/vector_2d.h"

// The order list's clipboard text: "ORDER_COPY:" width "," height "," then width x height
// pattern numbers in decimal, row by row (one row per order), joined by "," with none after
// the last. Kept free of Qt so that the parser can be fuzzed on its own.
namespace order_clipboard
{
inline constexpr std::string_view PREFIX = "ORDER_COPY:";
// No song holds more than 256 orders of 19 tracks; a block beyond 256 x 256 cells comes from
// no copy and is refused before its values are even counted.
inline constexpr uint64_t MAX_CELLS = 256 * 256;

// The text of a block; rows are orders, columns tracks.
inline std::string encode(const Vector2d<int>& block)
{
	std::string s(PREFIX);
	s += std::to_string(block.columnSize());
	s += ',';
	s += std::to_string(block.rowSize());
	s += ',';
	bool first = true;
	for (const auto& row : block) {
		for (int v : row) {
			if (!first) s += ',';
			s += std::to_string(v);
			first = false;
		}
	}
	return s;
}

namespace detail
{
// A decimal int with an optional sign and at least one ASCII digit; nothing else.
inline std::optional<int> parseInt(std::string_view s, bool allowSign)
{
	if (s.empty()) return std::nullopt;
	bool negative = false;
	size_t i = 0;
	if (allowSign && (s[0] == '-' || s[0] == '+')) {
		negative = s[0] == '-';
		i = 1;
	}
	if (i == s.size()) return std::nullopt;
	int64_t v = 0;
	for (; i < s.size(); ++i) {
		const char c = s[i];
		if (c < '0' || c > '9') return std::nullopt;
		v = v * 10 + (c - '0');
		if (v > static_cast<int64_t>(std::numeric_limits<int>::max()) + 1) return std::nullopt;
	}
	if (negative) v = -v;
	if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return std::nullopt;
	return static_cast<int>(v);
}
}

// The block a clipboard text holds, or nothing when the text is not a well-formed order block:
// a wrong prefix, a width or height of 0 or beyond an int, an empty or non-numeric value, or a
// value count other than width x height. Nothing is allocated before the counts agree, so the
// block can never be larger than the text, nor than MAX_CELLS. One line break may end the text.
inline std::optional<Vector2d<int>> decode(std::string_view text)
{
	if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
	if (text.substr(0, PREFIX.size()) != PREFIX) return std::nullopt;
	text.remove_prefix(PREFIX.size());
	if (text.find('\n') != std::string_view::npos) return std::nullopt;

	const size_t c1 = text.find(',');
	if (c1 == std::string_view::npos) return std::nullopt;
	const size_t c2 = text.find(',', c1 + 1);
	if (c2 == std::string_view::npos) return std::nullopt;
	const auto width = detail::parseInt(text.substr(0, c1), false);
	const auto height = detail::parseInt(text.substr(c1 + 1, c2 - c1 - 1), false);
	if (!width || !height || *width <= 0 || *height <= 0) return std::nullopt;
	const uint64_t expected = static_cast<uint64_t>(*width) * static_cast<uint64_t>(*height);
	if (expected > MAX_CELLS) return std::nullopt;
	const std::string_view data = text.substr(c2 + 1);
	if (data.empty()) return std::nullopt;

	size_t values = 1;
	for (char c : data) {
		if (c == ',') ++values;
	}
	if (values != expected) return std::nullopt;

	Vector2d<int> block(static_cast<size_t>(*height), static_cast<size_t>(*width));
	size_t pos = 0;
	for (size_t i = 0; i < values; ++i) {
		const size_t end = std::min(data.find(',', pos), data.size());
		const auto v = detail::parseInt(data.substr(pos, end - pos), true);
		if (!v) return std::nullopt;
		block[i / static_cast<size_t>(*width)][i % static_cast<size_t>(*width)] = *v;
		pos = end + 1;
	}
	return block;
}
}
