#pragma once

#include <atomic>
#include <cstddef>
#include <set>
#include <unordered_map>
#include <vector>
#include "module/step.h"

// A numbered run of 1-256 rows of one track. The stored steps are kept apart from the
// size: shrinking or inserting never drops steps, they only hide past the size and
// come back when it grows again. Only clear() cuts the storage back to the size.
// A song holds thousands of patterns and most stay blank, so the steps are only made when a
// step is first reached for writing; until then the storage is blank steps in name only.
class Pattern
{
public:
	static constexpr size_t MAX_SIZE = 256;

	Pattern(int number, size_t size);
	// Keeps the steps as given; the storage may hold more than the size.
	Pattern(int number, size_t size, const std::vector<Step>& steps);
	Pattern(int number, size_t size, std::vector<Step>&& steps);
	Pattern(const Pattern& other);
	Pattern(Pattern&& other) noexcept;
	Pattern& operator=(const Pattern& other);
	Pattern& operator=(Pattern&& other) noexcept;
	~Pattern();

	// Same size and storage under another number, unused.
	Pattern clone(int number) const;

	int getNumber() const noexcept { return number; }

	int getUsedCount() const noexcept { return usedCount; }
	void increaseUsedCount() noexcept { ++usedCount; }
	void decreaseUsedCount() noexcept { --usedCount; }

	// Step n of the storage; std::out_of_range past it. Inline: savers and playback walk
	// every row.
	Step& getStep(int n)
	{
		checkStep(n);
		auto* s = stored();
		return (s ? *s : materialize())[static_cast<size_t>(n)];
	}
	const Step& getStep(int n) const
	{
		checkStep(n);
		const auto* s = stored();
		return s ? (*s)[static_cast<size_t>(n)] : blankStep();
	}

	// The rows playback plays: up to and including the first row holding a jump,
	// song-end or pattern-break effect, else the size.
	size_t getSize() const;
	// The size as set, regardless of jumps.
	size_t getRawSize() const noexcept { return size; }
	size_t getStorageSize() const noexcept { return storageSize; }

	bool hasEvent() const;
	std::set<int> getRegisteredInstruments() const;
	std::vector<int> getEditedStepIndices() const;

	// Moves real notes (0-95) by the semitones, clamped to 0-95, except on steps whose
	// instrument is listed.
	void transpose(int semitones, const std::vector<int>& excludedInstruments);

	// Inserts a blank row at n (below the size); the last visible row slides past the size.
	void insertStep(int n);
	// Removes the row above n (n from 1 to the size) and refills the storage up to the size.
	void deletePreviousStep(int n);
	void clear();
	// Sizes outside 1-256 are ignored; the storage only grows.
	void changeSize(size_t size);

	// Within the effective size, replaces instrument numbers found as keys by their values.
	void replaceInstrumentNumbers(const std::unordered_map<int, int>& map);

private:
	int number;
	size_t size;
	size_t storageSize;
	// Null while every step is blank; otherwise exactly storageSize steps. Made with a
	// compare-and-swap because playback and the editor may both reach a blank pattern
	// through non-const paths at once.
	std::atomic<std::vector<Step>*> steps;
	int usedCount;

	std::vector<Step>* stored() const noexcept { return steps.load(std::memory_order_acquire); }
	std::vector<Step>& materialize();
	void adopt(std::vector<Step>* s) noexcept;
	void checkStep(int n) const
	{
		if (n < 0 || static_cast<size_t>(n) >= storageSize) throwBadStep(n);
	}
	[[noreturn]] void throwBadStep(int n) const;
	static const Step& blankStep();
};
