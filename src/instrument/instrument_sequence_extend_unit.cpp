/*
 * Packs a sequence step's second value into one integer and unpacks it again. The make functions
 * set the type and the flag bits together, makeUnitWithDecode recovers the type from the stored
 * bits, and the ratio and shift getters mask the flags off.
 */
#include "instrument/instrument_sequence_extend_unit.h"

namespace
{
constexpr int RATIO_FLAG = 0x10000;
constexpr int SHIFT_FLAG = 0x20000;
// The same bit as RATIO_FLAG: once SHIFT_FLAG is set, bit 16 means a negative shift.
constexpr int SHIFT_NEGATIVE = 0x10000;
}

InstrumentSequenceExtendUnit::InstrumentSequenceExtendUnit()
	: InstrumentSequenceBaseUnit(), subdataType(NoSubdata), subdata(-1)
{
}

InstrumentSequenceExtendUnit::InstrumentSequenceExtendUnit(int data, SubdataType type, int subdata)
	: InstrumentSequenceBaseUnit(data), subdataType(type), subdata(subdata)
{
}

InstrumentSequenceExtendUnit InstrumentSequenceExtendUnit::makeOnlyDataUnit(int data)
{
	return InstrumentSequenceExtendUnit(data, NoSubdata, -1);
}

InstrumentSequenceExtendUnit InstrumentSequenceExtendUnit::makeRawUnit(int data, int value)
{
	return InstrumentSequenceExtendUnit(data, RawSubdata, value);
}

InstrumentSequenceExtendUnit InstrumentSequenceExtendUnit::makeRatioUnit(int data, int a, int b)
{
	// Each part keeps its low 8 bits: 3 and 2 give 0x10302.
	return InstrumentSequenceExtendUnit(data, RatioSubdata, RATIO_FLAG | ((a & 0xff) << 8) | (b & 0xff));
}

InstrumentSequenceExtendUnit InstrumentSequenceExtendUnit::makeShiftUnit(int data, int n)
{
	// Sign and 16-bit magnitude are kept apart: 3 gives 0x20003 and -3 gives 0x30003. Zero takes
	// the negative form 0x30000 and still reads back as 0.
	int stored = (n > 0) ? (SHIFT_FLAG | (n & 0xffff)) : (SHIFT_FLAG | SHIFT_NEGATIVE | ((-n) & 0xffff));
	return InstrumentSequenceExtendUnit(data, ShiftSubdata, stored);
}

InstrumentSequenceExtendUnit InstrumentSequenceExtendUnit::makeUnitWithDecode(int data, int stored)
{
	// The shift test comes first, because a negative shift such as 0x30003 also has the ratio bit
	// set.
	SubdataType type = (stored & SHIFT_FLAG) ? ShiftSubdata : (stored & RATIO_FLAG) ? RatioSubdata : RawSubdata;
	return InstrumentSequenceExtendUnit(data, type, stored);
}

void InstrumentSequenceExtendUnit::getSubdataAsRaw(int& value) const
{
	value = subdata;
}

void InstrumentSequenceExtendUnit::getSubdataAsRatio(int& a, int& b) const
{
	a = (subdata >> 8) & 0xff;
	b = subdata & 0xff;
}

void InstrumentSequenceExtendUnit::getSubdataAsShift(int& n) const
{
	int magnitude = subdata & 0xffff;
	n = (subdata & SHIFT_NEGATIVE) ? -magnitude : magnitude;
}

bool operator==(const InstrumentSequenceExtendUnit& a, const InstrumentSequenceExtendUnit& b)
{
	return a.data == b.data && a.subdataType == b.subdataType && a.subdata == b.subdata;
}

bool operator!=(const InstrumentSequenceExtendUnit& a, const InstrumentSequenceExtendUnit& b)
{
	return !(a == b);
}
