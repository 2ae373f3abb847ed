#include "module/pattern.h"

#include <algorithm>
#include "module/effect.h"

Pattern::Pattern(int number, size_t size)
	: number(number), size(size), steps(size), usedCount(0)
{
}

Pattern::Pattern(int number, size_t size, const std::vector<Step>& steps)
	: number(number), size(size), steps(steps), usedCount(0)
{
	// The walks below stop at the size and index the storage, so it must cover the size.
	if (this->steps.size() < size) this->steps.resize(size);
}

Pattern Pattern::clone(int number) const
{
	return Pattern(number, size, steps);
}

Step& Pattern::getStep(int n)
{
	return steps.at(static_cast<size_t>(n));
}

const Step& Pattern::getStep(int n) const
{
	return steps.at(static_cast<size_t>(n));
}

size_t Pattern::getSize() const
{
	for (size_t row = 0; row < size; ++row) {
		const Step& step = steps[row];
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
	return std::any_of(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(size),
					   [](const Step& s) { return s.hasEvent(); });
}

std::set<int> Pattern::getRegisteredInstruments() const
{
	std::set<int> set;
	for (size_t row = 0; row < size; ++row) {
		const int inst = steps[row].getInstrumentNumber();
		if (inst != -1) set.insert(inst);
	}
	return set;
}

std::vector<int> Pattern::getEditedStepIndices() const
{
	std::vector<int> indices;
	for (size_t row = 0; row < size; ++row) {
		if (steps[row].hasEvent()) indices.push_back(static_cast<int>(row));
	}
	return indices;
}

void Pattern::transpose(int semitones, const std::vector<int>& excludedInstruments)
{
	for (size_t row = 0; row < size; ++row) {
		Step& step = steps[row];
		const int note = step.getNoteNumber();
		if (note < 0) continue;
		if (std::find(excludedInstruments.begin(), excludedInstruments.end(), step.getInstrumentNumber())
				!= excludedInstruments.end()) {
			continue;
		}
		const long long moved = static_cast<long long>(note) + semitones;
		step.setNoteNumber(static_cast<int>(std::clamp<long long>(moved, 0, 95)));
	}
}

void Pattern::insertStep(int n)
{
	if (n < 0 || static_cast<size_t>(n) >= size) return;
	steps.emplace(steps.begin() + n);
}

void Pattern::deletePreviousStep(int n)
{
	if (n <= 0 || static_cast<size_t>(n) > steps.size()) return;
	steps.erase(steps.begin() + (n - 1));
	if (steps.size() < size) steps.resize(size);
}

void Pattern::clear()
{
	steps.assign(size, Step());
}

void Pattern::changeSize(size_t size)
{
	if (size < 1 || size > MAX_SIZE) return;
	this->size = size;
	if (steps.size() < size) steps.resize(size);
}

void Pattern::replaceInstrumentNumbers(const std::unordered_map<int, int>& map)
{
	const size_t effective = getSize();
	for (size_t row = 0; row < effective; ++row) {
		Step& step = steps[row];
		auto it = map.find(step.getInstrumentNumber());
		if (it != map.end()) step.setInstrumentNumber(it->second);
	}
}
