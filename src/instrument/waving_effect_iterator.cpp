#include "instrument/waving_effect_iterator.h"
#include <stdexcept>

WavingEffectIterator::WavingEffectIterator(int period, int depth)
	: EffectIteratorBase(0)
{
	// Without a positive period there is no wave to step through.
	if (period <= 0) throw std::out_of_range("Invalid waving period.");
	// Rise 0..p*d, fall back to d, then the same mirrored below zero: 4p values.
	for (int i = 0; i <= period; ++i) units.emplace_back(i * depth);
	for (int i = period - 1; i >= 1; --i) units.emplace_back(units[static_cast<std::size_t>(i)].data);
	const std::size_t half = units.size();
	for (std::size_t i = 0; i < half; ++i) units.emplace_back(-units[i].data);
	position = static_cast<int>(units.size()) - 1;
}

InstrumentSequenceBaseUnit WavingEffectIterator::data() const
{
	return unitAtPosition(units);
}

int WavingEffectIterator::next()
{
	state = 1;
	position = (position + 1) % static_cast<int>(units.size());
	return position;
}
