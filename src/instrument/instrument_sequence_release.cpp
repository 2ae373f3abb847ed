/*
 * Keeps a release type and its start position in step: whenever the type is NoRelease, the
 * position is -1.
 */
#include "instrument/instrument_sequence_release.h"

InstrumentSequenceRelease::InstrumentSequenceRelease(ReleaseType type, int beginPos)
	: type(type), beginPos(type == NoRelease ? -1 : beginPos)
{
}

void InstrumentSequenceRelease::setType(ReleaseType t)
{
	type = t;
	if (t == NoRelease) beginPos = -1;
}

void InstrumentSequenceRelease::setBeginPos(int pos)
{
	// Without a release the position stays -1, so setType has to come before setBeginPos.
	if (type != NoRelease) beginPos = pos;
}

void InstrumentSequenceRelease::disable()
{
	type = NoRelease;
	beginPos = -1;
}

bool operator==(const InstrumentSequenceRelease& a, const InstrumentSequenceRelease& b)
{
	return a.getType() == b.getType() && a.getBeginPos() == b.getBeginPos();
}

bool operator!=(const InstrumentSequenceRelease& a, const InstrumentSequenceRelease& b)
{
	return !(a == b);
}
