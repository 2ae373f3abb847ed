#pragma once

#include "instrument/instrument_sequence_base_unit.h"
#include "instrument/sequence_iterator_interface.h"

// The extended volume slide: an amount per cycle of ticks, spread as evenly as integers allow, forever.
class XVolumeSlideEffectIterator : public SequenceIteratorInterface<InstrumentSequenceBaseUnit>
{
public:
	// The amount must not be 0 and the cycle must be positive.
	XVolumeSlideEffectIterator(int amount, int cycle);

	SequenceType type() const override { return SequenceType::Absolute; }
	InstrumentSequenceBaseUnit data() const override;
	int next() override;
	int front() override;
	int release() override;
	int end() override;

private:
	int position;
	int state;
	int delta;
	int accumulated;
	int amount;
	int cycle;
};
