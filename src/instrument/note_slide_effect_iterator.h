#pragma once

#include <vector>
#include "instrument/effect_iterator_base.h"

// A pitch slide of some semitones over some ticks, in 1/32-semitone steps; ends after its last step.
class NoteSlideEffectIterator : public EffectIteratorBase
{
public:
	NoteSlideEffectIterator(int speed, int semitones);

	InstrumentSequenceBaseUnit data() const override;
	int next() override;

private:
	std::vector<InstrumentSequenceBaseUnit> units;
};
