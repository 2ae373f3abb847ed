/*
 * Builds the loop that spans a whole sequence and copies it, nested loops included, into an
 * independent tree.
 */
#include "instrument/instrument_sequence_loop_root.h"

InstrumentSequenceLoopRoot::InstrumentSequenceLoopRoot(int size)
	: InstrumentSequenceLoop(0, size - 1, 1)
{
}

InstrumentSequenceLoopRoot InstrumentSequenceLoopRoot::clone() const
{
	InstrumentSequenceLoopRoot copy(getEndPos() + 1);
	copy.setBeginPos(getBeginPos());
	copy.setTimes(getTimes());
	cloneInnerLoopsInto(copy);
	return copy;
}
