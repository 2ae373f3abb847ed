#pragma once

#include "instrument/effect_iterator_base.h"

// The extended volume slide: an amount per cycle of ticks, spread as evenly as integers allow, forever.
class XVolumeSlideEffectIterator : public EffectIteratorBase
{
public:
	// The amount must not be 0 and the cycle must be positive.
	XVolumeSlideEffectIterator(int amount, int cycle);

	InstrumentSequenceBaseUnit data() const override;
	int next() override;
	int front() override;

private:
	int delta;
	int accumulated;
	int amount;
	int cycle;
};
