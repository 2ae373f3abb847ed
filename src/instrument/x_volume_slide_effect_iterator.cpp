#include "instrument/x_volume_slide_effect_iterator.h"

XVolumeSlideEffectIterator::XVolumeSlideEffectIterator(int amount, int cycle)
	: EffectIteratorBase(-1), delta(0), accumulated(0), amount(amount), cycle(cycle)
{
}

InstrumentSequenceBaseUnit XVolumeSlideEffectIterator::data() const
{
	return InstrumentSequenceBaseUnit(delta);
}

int XVolumeSlideEffectIterator::next()
{
	if (state != 1 || cycle <= 0 || amount == 0) {
		// A zero amount or a cycle below 1 would divide by zero; such a slide stays silent.
		delta = 0;
		accumulated = 0;
		position = 0;
		state = 1;
		return 0;
	}
	const int total = amount * (position + 1) / cycle;
	delta = total - accumulated;
	position = (position + 1) % cycle;
	accumulated = total % amount;
	return position;
}

int XVolumeSlideEffectIterator::front()
{
	EffectIteratorBase::front();
	delta = 0;
	accumulated = 0;
	return 0;
}
