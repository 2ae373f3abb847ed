#pragma once

#include "instrument/instrument_sequence_base_unit.h"
#include "instrument/sequence_iterator_interface.h"

// The arpeggio effect: the note, then two shifts above it, one per tick, round and round.
class ArpeggioEffectIterator : public SequenceIteratorInterface<InstrumentSequenceBaseUnit>
{
public:
	ArpeggioEffectIterator(int shift1, int shift2);

	SequenceType type() const override { return SequenceType::Absolute; }
	InstrumentSequenceBaseUnit data() const override;
	int next() override;
	int front() override;
	int release() override;
	int end() override;

private:
	int position;
	int state;
	InstrumentSequenceBaseUnit second;
	InstrumentSequenceBaseUnit third;
};
