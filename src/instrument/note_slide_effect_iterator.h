#pragma once

#include <vector>
#include "instrument/instrument_sequence_base_unit.h"
#include "instrument/sequence_iterator_interface.h"

// A pitch slide of some semitones over some ticks, in 1/32-semitone steps; ends after its last step.
class NoteSlideEffectIterator : public SequenceIteratorInterface<InstrumentSequenceBaseUnit>
{
public:
	NoteSlideEffectIterator(int speed, int semitones);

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
