#pragma once

#include <cstddef>
#include <set>
#include <unordered_map>
#include <vector>
#include "module/pattern.h"
#include "module/track_attribute.h"
#include "module/order_info.h"

// One channel column of a song: an order list of 1-256 rows and exactly 256 patterns.
// Each pattern's used count equals the number of order rows holding its number.
class Track
{
public:
	static constexpr size_t PATTERN_COUNT = 256;
	static constexpr size_t MAX_ORDER_SIZE = 256;

	Track(int number, SoundSource source, int channelInSource, int defaultPatternSize);

	void setAttribute(int number, SoundSource source, int channelInSource) noexcept;
	TrackAttribute getAttribute() const noexcept { return attribute; }

	// Row checks throw std::out_of_range before anything changes.
	OrderInfo getOrderInfo(int order) const;
	size_t getOrderSize() const noexcept { return orders.size(); }
	bool canAddNewOrder() const noexcept { return orders.size() < MAX_ORDER_SIZE; }

	Pattern& getPattern(int n);
	const Pattern& getPattern(int n) const;
	Pattern& getPatternFromOrderNumber(int order);
	const Pattern& getPatternFromOrderNumber(int order) const;

	// Lowest pattern number neither edited nor used; -1 when there is none.
	int searchFirstUneditedUnusedPattern() const;
	std::set<int> getRegisteredInstruments() const;
	std::vector<int> getEditedPatternIndices() const;

	void registerPatternToOrder(int order, int pattern);
	// Inserts after the row a row playing the first free pattern (255 when none is free).
	// The 256-row limit is the song's to check.
	void insertOrderBelow(int order);
	void deleteOrder(int order);
	void swapOrder(int a, int b);

	// Copies pattern n into the first free pattern and returns its number; returns n
	// itself, copying nothing, when no pattern is free. The caller registers the result.
	int clonePattern(int n);
	// Clears every pattern that no row uses and that holds an event.
	void clearUnusedPatterns();
	void replaceDuplicateInstrumentsInPatterns(const std::unordered_map<int, int>& map);
	void transpose(int semitones, const std::vector<int>& excludedInstruments);
	void changeDefaultPatternSize(size_t size);

	// Extra effect columns the pattern editor shows (0-3); only stored here.
	size_t getEffectDisplayWidth() const noexcept { return effectDisplayWidth; }
	void setEffectDisplayWidth(size_t width) noexcept { effectDisplayWidth = width; }
	bool isVisible() const noexcept { return visible; }
	void setVisibility(bool visible) noexcept { this->visible = visible; }

private:
	TrackAttribute attribute;
	std::vector<int> orders;
	std::vector<Pattern> patterns;
	size_t effectDisplayWidth;
	bool visible;

	size_t checkedOrder(int order) const;
};
