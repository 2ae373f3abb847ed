#pragma once

#include "instrument/instrument_sequence_loop.h"

// The loop spanning a whole sequence; the user's loops are its inner loops. It is never played as a loop.
class InstrumentSequenceLoopRoot : public InstrumentSequenceLoop
{
public:
	explicit InstrumentSequenceLoopRoot(int size);

	InstrumentSequenceLoopRoot clone() const;
};
