#pragma once

#include "instrument/sequence_type.h"

// What playback steps once per tick: instrument sequences and effect iterators alike.
template <class Unit>
class SequenceIteratorInterface
{
public:
	virtual ~SequenceIteratorInterface() = default;
	virtual SequenceType type() const = 0;
	// The value of the current tick; a blank unit (data -1) when there is none.
	virtual Unit data() const = 0;
	virtual int next() = 0;
	virtual int front() = 0;
	virtual int release() = 0;
	virtual int end() = 0;
};
