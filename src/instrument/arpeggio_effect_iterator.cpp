/*
 * Cycles through three values: shifts 4 and 7 give 48, 52, 55, then 48 again, with next() moving
 * the position that data() reads.
 */
#include "instrument/arpeggio_effect_iterator.h"

namespace
{
// Arpeggio values are 48 + semitone offset.
const InstrumentSequenceBaseUnit ARP_CENTER(48);
}

ArpeggioEffectIterator::ArpeggioEffectIterator(int shift1, int shift2)
	: EffectIteratorBase(2), second(48 + shift1), third(48 + shift2)
{
}

InstrumentSequenceBaseUnit ArpeggioEffectIterator::data() const
{
	switch (position) {
	case 0: return ARP_CENTER;
	case 1: return second;
	case 2: return third;
	// Any position outside 0-2 yields a default unit.
	default: return InstrumentSequenceBaseUnit();
	}
}

int ArpeggioEffectIterator::next()
{
	state = 1;
	position = (position + 1) % 3;
	return position;
}
