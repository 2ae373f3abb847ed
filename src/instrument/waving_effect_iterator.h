#pragma once

#include <vector>
#include "instrument/effect_iterator_base.h"

// Vibrato and tremolo: one period of a triangle wave, repeated without end.
class WavingEffectIterator : public EffectIteratorBase
{
public:
	// A period of 0 or less throws std::out_of_range.
	WavingEffectIterator(int period, int depth);

	InstrumentSequenceBaseUnit data() const override;
	int next() override;

private:
	std::vector<InstrumentSequenceBaseUnit> units;
};
