#pragma once

#include "instrument/effect_iterator_base.h"

// The arpeggio effect: the note, then two shifts above it, one per tick, round and round.
class ArpeggioEffectIterator : public EffectIteratorBase
{
public:
	ArpeggioEffectIterator(int shift1, int shift2);

	InstrumentSequenceBaseUnit data() const override;
	int next() override;

private:
	InstrumentSequenceBaseUnit second;
	InstrumentSequenceBaseUnit third;
};
