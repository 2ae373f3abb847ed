#pragma once

#include <vector>
#include "instrument/instrument_sequence_base_unit.h"
#include "instrument/sequence_iterator_interface.h"

// What the pattern-effect iterators share: their values are absolute, a release steps on like any
// other tick (effects have no release part), and the end parks them at position -1.
class EffectIteratorBase : public SequenceIteratorInterface<InstrumentSequenceBaseUnit>
{
public:
	SequenceType type() const override { return SequenceType::Absolute; }
	int front() override
	{
		position = 0;
		state = 1;
		return 0;
	}
	int release() override { return next(); }
	int end() override
	{
		position = -1;
		state = 3;
		return -1;
	}

protected:
	explicit EffectIteratorBase(int position) : position(position) {}

	// For iterators that precompute their values: the one at the current position, blank outside them.
	InstrumentSequenceBaseUnit unitAtPosition(const std::vector<InstrumentSequenceBaseUnit>& units) const
	{
		if (position < 0 || position >= static_cast<int>(units.size())) return InstrumentSequenceBaseUnit();
		return units[static_cast<std::size_t>(position)];
	}

	int position;
	// 0 until the first step, 1 while running, 3 after the end.
	int state = 0;
};
