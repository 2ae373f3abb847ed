#include "instrument/note_slide_effect_iterator.h"

NoteSlideEffectIterator::NoteSlideEffectIterator(int speed, int semitones)
	: EffectIteratorBase(0)
{
	const int distance = 32 * semitones;
	if (speed == 0) {
		units.emplace_back(distance);
	}
	else if (speed > 0) {
		// Steps whose running sum follows k * distance / speed, so they add up to the distance exactly.
		units.emplace_back(0);
		for (int k = 1; k <= speed; ++k) units.emplace_back(k * distance / speed - (k - 1) * distance / speed);
	}
}

InstrumentSequenceBaseUnit NoteSlideEffectIterator::data() const
{
	return unitAtPosition(units);
}

int NoteSlideEffectIterator::next()
{
	if (position == -1) return -1;
	if (state == 0) {
		// The first tick after construction plays the first step.
		state = 1;
		return position;
	}
	if (++position >= static_cast<int>(units.size())) return end();
	return position;
}
