#pragma once

#include <vector>
#include "instrument/instrument_sequence_base_unit.h"
#include "instrument/sequence_iterator_interface.h"

// Vibrato and tremolo: one period of a triangle wave, repeated without end.
class WavingEffectIterator : public SequenceIteratorInterface<InstrumentSequenceBaseUnit>
{
public:
	// A period of 0 or less throws std::out_of_range.
	WavingEffectIterator(int period, int depth);

	SequenceType type() const override { return SequenceType::Absolute; }
	InstrumentSequenceBaseUnit data() const override;
	int next() override;
	int front() override;
	int release() override;
	int end() override;

private:
	int position;
	int state;
	std::vector<InstrumentSequenceBaseUnit> units;
};
