/*
 * Checks, creates and reshapes grooves, which are lists of speeds, and turns them into text. Each
 * operation builds a new list and passes it through storable, so a caller gets either a groove
 * within the limits or nullopt, and its input stays unchanged.
 */
#include "gui/module_dialogs/groove_operations.h"

#include <cctype>
#include <climits>

namespace groove_ops
{
bool isStorable(const std::vector<int>& groove)
{
	if (groove.empty() || groove.size() > MAX_LENGTH) return false;
	for (int s : groove)
		if (s < 1 || s > MAX_SPEED) return false;
	return true;
}

namespace
{
std::optional<std::vector<int>> storable(std::vector<int> groove)
{
	if (!isStorable(groove)) return std::nullopt;
	return groove;
}
}

std::optional<std::vector<int>> parse(const std::string& text)
{
	std::vector<int> out;
	size_t i = 0;
	while (i < text.size()) {
		if (std::isdigit(static_cast<unsigned char>(text[i]))) {
			long long v = 0;
			bool overflow = false;
			while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
				if (!overflow) {
					v = v * 10 + (text[i] - '0');
					// Digits are still consumed after an overflow, but no longer added up; the 0
					// stored for such a number makes storable reject the whole text.
					if (v > INT_MAX) overflow = true;
				}
				++i;
			}
			out.push_back(overflow ? 0 : static_cast<int>(v));
		}
		else if (text[i] == ' ') {
			++i;
		}
		else {
			return std::nullopt;
		}
	}
	return storable(std::move(out));
}

std::optional<std::vector<int>> generate(int numerator, int denominator)
{
	// A numerator below the denominator would produce a speed of 0.
	if (denominator < 1 || numerator < denominator) return std::nullopt;
	std::vector<int> out(static_cast<size_t>(denominator));
	for (int k = 0; k < denominator; ++k) {
		const long long hi = static_cast<long long>(k + 1) * numerator / denominator;
		const long long lo = static_cast<long long>(k) * numerator / denominator;
		// The differences of the rounded-down multiples add up to exactly the numerator. Filling
		// from the back puts the larger remainder first: 7 over 3 gives 3, 2, 2.
		out[static_cast<size_t>(denominator - 1 - k)] = static_cast<int>(hi - lo);
	}
	return storable(std::move(out));
}

std::optional<std::vector<int>> shrink(const std::vector<int>& groove)
{
	if (groove.size() % 2) return std::nullopt;
	std::vector<int> out;
	// Neighbours are added in pairs, so 4, 3, 3, 2 becomes 7, 5; an odd count would leave one
	// without a partner.
	for (size_t i = 0; i < groove.size(); i += 2) out.push_back(groove[i] + groove[i + 1]);
	return storable(std::move(out));
}

std::optional<std::vector<int>> expand(const std::vector<int>& groove)
{
	std::vector<int> out;
	for (int f : groove) {
		if (f == 1) return std::nullopt;
		// The larger half comes first and the sum is kept: 7 becomes 4, 3. A speed of 1 cannot be
		// split without a 0.
		out.push_back(f - f / 2);
		out.push_back(f / 2);
	}
	return storable(std::move(out));
}

std::optional<std::vector<int>> pad(const std::vector<int>& groove, int amount)
{
	std::vector<int> out;
	for (int f : groove) {
		// Both parts must be at least 1: 6 padded by 2 gives 4, 2. An amount below 1 passes this
		// test but is rejected by storable.
		if (f <= amount) return std::nullopt;
		out.push_back(f - amount);
		out.push_back(amount);
	}
	return storable(std::move(out));
}

std::string toText(const std::vector<int>& groove)
{
	std::string s;
	// The trailing space is harmless to parse, which skips spaces.
	for (int v : groove) s += std::to_string(v) + " ";
	return s;
}

std::string toPatternClipboardText(const std::vector<int>& groove)
{
	// The groove 4, 3 gives "PATTERN_COPY:3,2,2,0F,4,0F,3,", where the third number is the count
	// of entries.
	std::string s = "PATTERN_COPY:3,2," + std::to_string(groove.size()) + ",";
	for (int v : groove) s += "0F," + std::to_string(v) + ",";
	return s;
}

double meanSpeed(const std::vector<int>& groove)
{
	if (groove.empty()) return 0.0;
	long long sum = 0;
	for (int v : groove) sum += v;
	return static_cast<double>(sum) / static_cast<double>(groove.size());
}
}
