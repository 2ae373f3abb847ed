/*
 * Keeps a track's order list together with its fixed set of patterns, which the rows refer to by
 * number. Adding, removing or reassigning a row also updates the used counts of the patterns
 * involved, and the search for a free pattern and the clearing of unused ones rely on those
 * counts. Edits to content, such as transposing or resizing, run over the patterns directly,
 * whether or not a row plays them.
 */
#include "module/track.h"

#include <stdexcept>
#include <string>
#include <utility>

// The order list starts with a single row that plays pattern 0, which is why that pattern's used
// count is raised at the end.
Track::Track(int number, SoundSource source, int channelInSource, int defaultPatternSize)
	: attribute{number, source, channelInSource}, orders{0}, effectDisplayWidth(0), visible(true)
{
	const auto size = static_cast<size_t>(defaultPatternSize);
	patterns.reserve(PATTERN_COUNT);
	for (size_t i = 0; i < PATTERN_COUNT; ++i) patterns.emplace_back(static_cast<int>(i), size);
	patterns.front().increaseUsedCount();
}

void Track::setAttribute(int number, SoundSource source, int channelInSource) noexcept
{
	attribute = {number, source, channelInSource};
}

size_t Track::checkedOrder(int order) const
{
	if (order < 0 || static_cast<size_t>(order) >= orders.size()) {
		throw std::out_of_range("Invalid order number: " + std::to_string(order));
	}
	return static_cast<size_t>(order);
}

OrderInfo Track::getOrderInfo(int order) const
{
	return {attribute, order, orders[checkedOrder(order)]};
}

Pattern& Track::getPattern(int n)
{
	return patterns.at(static_cast<size_t>(n));
}

const Pattern& Track::getPattern(int n) const
{
	return patterns.at(static_cast<size_t>(n));
}

Pattern& Track::getPatternFromOrderNumber(int order)
{
	return getPattern(orders[checkedOrder(order)]);
}

const Pattern& Track::getPatternFromOrderNumber(int order) const
{
	return getPattern(orders[checkedOrder(order)]);
}

int Track::searchFirstUneditedUnusedPattern() const
{
	for (const auto& pattern : patterns) {
		// A pattern that is unused but holds events is passed over, so a new row or a clone never
		// takes over existing notes.
		if (pattern.getUsedCount() == 0 && !pattern.hasEvent()) return pattern.getNumber();
	}
	return -1;
}

std::set<int> Track::getRegisteredInstruments() const
{
	std::set<int> set;
	for (const auto& pattern : patterns) set.merge(pattern.getRegisteredInstruments());
	return set;
}

std::vector<int> Track::getEditedPatternIndices() const
{
	std::vector<int> indices;
	for (const auto& pattern : patterns) {
		if (pattern.hasEvent()) indices.push_back(pattern.getNumber());
	}
	return indices;
}

void Track::registerPatternToOrder(int order, int pattern)
{
	// Both lookups throw on bad input before any count changes.
	Pattern& next = getPattern(pattern);
	const size_t row = checkedOrder(order);
	// Raised before the old one is lowered, so registering the same pattern again goes from 1 to 2
	// and back without touching 0.
	next.increaseUsedCount();
	patterns[static_cast<size_t>(orders[row])].decreaseUsedCount();
	orders[row] = pattern;
}

void Track::insertOrderBelow(int order)
{
	// Row -1 inserts above the first row (undoing the deletion of row 0 relies on it).
	const std::ptrdiff_t at = order == -1 ? 0 : static_cast<std::ptrdiff_t>(checkedOrder(order)) + 1;
	int p = searchFirstUneditedUnusedPattern();
	// With no free pattern the last one, 255, is shared, even if other rows already play it.
	if (p == -1) p = static_cast<int>(PATTERN_COUNT) - 1;
	orders.insert(orders.begin() + at, p);
	patterns[static_cast<size_t>(p)].increaseUsedCount();
}

void Track::deleteOrder(int order)
{
	const size_t row = checkedOrder(order);
	// The count is lowered first, while the row still tells which pattern it held.
	patterns[static_cast<size_t>(orders[row])].decreaseUsedCount();
	orders.erase(orders.begin() + static_cast<std::ptrdiff_t>(row));
}

void Track::swapOrder(int a, int b)
{
	const size_t rowA = checkedOrder(a);
	const size_t rowB = checkedOrder(b);
	// The same patterns stay in the list, so no used count changes.
	std::swap(orders[rowA], orders[rowB]);
}

int Track::clonePattern(int n)
{
	const int m = searchFirstUneditedUnusedPattern();
	if (m == -1) return n;
	const Pattern& source = getPattern(n);
	// The target held no event and no row used it, so overwriting it loses nothing.
	patterns[static_cast<size_t>(m)] = source.clone(m);
	return m;
}

void Track::clearUnusedPatterns()
{
	for (auto& pattern : patterns) {
		if (pattern.getUsedCount() == 0 && pattern.hasEvent()) pattern.clear();
	}
}

void Track::replaceDuplicateInstrumentsInPatterns(const std::unordered_map<int, int>& map)
{
	for (auto& pattern : patterns) {
		if (pattern.hasEvent()) pattern.replaceInstrumentNumbers(map);
	}
}

void Track::transpose(int semitones, const std::vector<int>& excludedInstruments)
{
	// Includes patterns that no row uses, so they stay in the same key as the rest if they are
	// registered later.
	for (auto& pattern : patterns) pattern.transpose(semitones, excludedInstruments);
}

void Track::changeDefaultPatternSize(size_t size)
{
	for (auto& pattern : patterns) pattern.changeSize(size);
}
