/*
 * Implements a pattern whose steps sit behind an atomic pointer that stays null while the pattern
 * is blank. Read paths load the pointer once and answer for a blank pattern without allocating;
 * materialize makes the steps when a write needs them. storageSize is tracked beside the pointer
 * so that bounds checks and row edits work the same with or without stored steps. Two rules hold
 * throughout: storageSize is at least size, and a non-null vector has exactly storageSize steps.
 */
#include "module/pattern.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include "module/effect.h"

// One shared blank step stands in for the rows of a pattern without storage, so const reads can
// return a reference.
const Step& Pattern::blankStep()
{
	static const Step blank;
	return blank;
}

Pattern::Pattern(int number, size_t size)
	: number(number), size(size), storageSize(size), steps(nullptr), usedCount(0)
{
}

Pattern::Pattern(int number, size_t size, const std::vector<Step>& steps)
	: Pattern(number, size, std::vector<Step>(steps))
{
}

// Size 64 with 10 steps gives 64 stored steps, the rest blank; with 100 steps all 100 are kept and
// 36 stay hidden. An empty vector leaves the pointer null.
Pattern::Pattern(int number, size_t size, std::vector<Step>&& steps)
	: number(number), size(size), storageSize(std::max(size, steps.size())), steps(nullptr), usedCount(0)
{
	// The walks below stop at the size and index the storage, so it must cover the size.
	if (steps.empty()) return;
	if (steps.size() < size) steps.resize(size);
	this->steps.store(new std::vector<Step>(std::move(steps)), std::memory_order_release);
}

Pattern::Pattern(const Pattern& other)
	: number(other.number), size(other.size), storageSize(other.storageSize), steps(nullptr),
	  usedCount(other.usedCount)
{
	if (const auto* s = other.stored()) steps.store(new std::vector<Step>(*s), std::memory_order_release);
}

Pattern::Pattern(Pattern&& other) noexcept
	: number(other.number), size(other.size), storageSize(other.storageSize),
	  steps(other.steps.exchange(nullptr, std::memory_order_acq_rel)), usedCount(other.usedCount)
{
	// The source has lost its steps, hidden ones included, and becomes a blank pattern of its own
	// size.
	other.storageSize = other.size;
}

Pattern& Pattern::operator=(const Pattern& other)
{
	if (this == &other) return *this;
	const auto* s = other.stored();
	// The copy is made before adopt frees the old steps, so a failed allocation leaves this
	// pattern unchanged.
	adopt(s ? new std::vector<Step>(*s) : nullptr);
	number = other.number;
	size = other.size;
	storageSize = other.storageSize;
	usedCount = other.usedCount;
	return *this;
}

Pattern& Pattern::operator=(Pattern&& other) noexcept
{
	// Without this check a self-move would cut storageSize to size while the vector kept its
	// hidden steps.
	if (this == &other) return *this;
	adopt(other.steps.exchange(nullptr, std::memory_order_acq_rel));
	number = other.number;
	size = other.size;
	storageSize = other.storageSize;
	usedCount = other.usedCount;
	other.storageSize = other.size;
	return *this;
}

Pattern::~Pattern()
{
	delete stored();
}

// Takes ownership of s, which may be null, and frees the former steps; references got from getStep
// end here.
void Pattern::adopt(std::vector<Step>* s) noexcept
{
	delete steps.exchange(s, std::memory_order_acq_rel);
}

std::vector<Step>& Pattern::materialize()
{
	std::vector<Step>* current = stored();
	if (current) return *current;
	// Copies of one blank step: a step is plain data, so this is a bulk copy.
	auto* fresh = new std::vector<Step>(storageSize, blankStep());
	// If another thread stored its vector first, the exchange fails and loads that pointer into
	// current. The loser then drops its own copy, so both callers write to the same steps.
	if (steps.compare_exchange_strong(current, fresh, std::memory_order_acq_rel, std::memory_order_acquire)) {
		return *fresh;
	}
	delete fresh;
	return *current;
}

void Pattern::throwBadStep(int n) const
{
	// The same report as the storage's own bounds check gave.
	throw std::out_of_range("vector::_M_range_check: __n (which is " + std::to_string(static_cast<size_t>(n))
							+ ") >= this->size() (which is " + std::to_string(storageSize) + ")");
}

// Hidden steps past the size are copied along.
Pattern Pattern::clone(int number) const
{
	Pattern copy(*this);
	copy.number = number;
	copy.usedCount = 0;
	return copy;
}

size_t Pattern::getSize() const
{
	const auto* s = stored();
	if (!s) return size;
	for (size_t row = 0; row < size; ++row) {
		const Step& step = (*s)[row];
		// A slot with value -1 is skipped even if its id names a jump. A song end on row 15 of a
		// 64-row pattern gives 16.
		for (int slot = 0; slot < Step::N_EFFECT; ++slot) {
			if (step.getEffectValue(slot) == -1) continue;
			// Judged on FM, where all three are valid, whatever the track's source.
			switch (effect_utils::validateEffectId(SoundSource::FM, step.getEffectID(slot))) {
			case EffectType::PositionJump:
			case EffectType::SongEnd:
			case EffectType::PatternBreak:
				return row + 1;
			default:
				break;
			}
		}
	}
	return size;
}

bool Pattern::hasEvent() const
{
	const auto* s = stored();
	if (!s) return false;
	return std::any_of(s->begin(), s->begin() + static_cast<std::ptrdiff_t>(size),
					   [](const Step& step) { return step.hasEvent(); });
}

std::set<int> Pattern::getRegisteredInstruments() const
{
	std::set<int> set;
	const auto* s = stored();
	if (!s) return set;
	// Runs to the set size, not getSize(), so instruments on rows after a jump count too.
	for (size_t row = 0; row < size; ++row) {
		const int inst = (*s)[row].getInstrumentNumber();
		if (inst != -1) set.insert(inst);
	}
	return set;
}

std::vector<int> Pattern::getEditedStepIndices() const
{
	std::vector<int> indices;
	const auto* s = stored();
	if (!s) return indices;
	for (size_t row = 0; row < size; ++row) {
		if ((*s)[row].hasEvent()) indices.push_back(static_cast<int>(row));
	}
	return indices;
}

void Pattern::transpose(int semitones, const std::vector<int>& excludedInstruments)
{
	auto* s = stored();
	if (!s) return;
	for (size_t row = 0; row < size; ++row) {
		Step& step = (*s)[row];
		const int note = step.getNoteNumber();
		if (note < 0) continue;
		if (std::find(excludedInstruments.begin(), excludedInstruments.end(), step.getInstrumentNumber())
				!= excludedInstruments.end()) {
			continue;
		}
		// Widened so that a large shift cannot overflow before the clamp: note 90 moved by 12
		// gives 102, stored as 95.
		const long long moved = static_cast<long long>(note) + semitones;
		step.setNoteNumber(static_cast<int>(std::clamp<long long>(moved, 0, 95)));
	}
}

void Pattern::insertStep(int n)
{
	if (n < 0 || static_cast<size_t>(n) >= size) return;
	// At size 4 with 4 stored steps, inserting at 1 leaves 5, and the old row 3 waits hidden at
	// index 4. A blank pattern only counts the extra row.
	if (auto* s = stored()) s->emplace(s->begin() + n);
	++storageSize;
}

void Pattern::deletePreviousStep(int n)
{
	if (n <= 0 || static_cast<size_t>(n) > storageSize) return;
	// With 65 stored steps and size 64, the hidden step slides back into view and 64 remain. With
	// 64 stored, the erase leaves 63 and a blank step is added at the end.
	const size_t remaining = std::max(storageSize - 1, size);
	if (auto* s = stored()) {
		s->erase(s->begin() + (n - 1));
		if (s->size() < remaining) s->resize(remaining);
	}
	storageSize = remaining;
}

void Pattern::clear()
{
	// Blanked in place rather than dropped: playback may be reading the steps.
	if (auto* s = stored()) s->assign(size, Step());
	storageSize = size;
}

void Pattern::changeSize(size_t size)
{
	if (size < 1 || size > MAX_SIZE) return;
	this->size = size;
	// Shrinking stops here with the steps intact, so going from 64 to 32 and back shows the old
	// rows again.
	if (storageSize >= size) return;
	if (auto* s = stored()) s->resize(size);
	storageSize = size;
}

void Pattern::replaceInstrumentNumbers(const std::unordered_map<int, int>& map)
{
	auto* s = stored();
	// Blank steps only change when "no instrument" itself is mapped.
	if (!s && map.count(-1) == 0) return;
	if (!s) s = &materialize();
	// Rows after the first jump keep their numbers, though getRegisteredInstruments still reports
	// them.
	const size_t effective = getSize();
	for (size_t row = 0; row < effective; ++row) {
		Step& step = (*s)[row];
		// Looked up once per step, so replacements do not chain: with 1 to 2 and 2 to 3 mapped, a
		// 1 becomes 2, not 3.
		auto it = map.find(step.getInstrumentNumber());
		if (it != map.end()) step.setInstrumentNumber(it->second);
	}
}
