#pragma once

#include "instrument/instrument_sequence_base_unit.h"

// A sequence step with a second, encoded value (the SSG waveform and hardware envelope need one).
class InstrumentSequenceExtendUnit : public InstrumentSequenceBaseUnit
{
public:
	// The stored form is what the files carry: bit 17 marks a shift, else bit 16 a ratio, else raw.
	enum SubdataType : int
	{
		NoSubdata = 0,
		RawSubdata = 1,
		RatioSubdata = 2,
		ShiftSubdata = 3,
	};

	InstrumentSequenceExtendUnit();
	InstrumentSequenceExtendUnit(int data, SubdataType type, int subdata);

	static InstrumentSequenceExtendUnit makeOnlyDataUnit(int data);
	static InstrumentSequenceExtendUnit makeRawUnit(int data, int value);
	static InstrumentSequenceExtendUnit makeRatioUnit(int data, int a, int b);
	static InstrumentSequenceExtendUnit makeShiftUnit(int data, int n);
	static InstrumentSequenceExtendUnit makeUnitWithDecode(int data, int stored);

	// The readers trust the caller to have checked subdataType.
	void getSubdataAsRaw(int& value) const;
	void getSubdataAsRatio(int& a, int& b) const;
	void getSubdataAsShift(int& n) const;

	SubdataType subdataType;
	int subdata;
};

bool operator==(const InstrumentSequenceExtendUnit& a, const InstrumentSequenceExtendUnit& b);
bool operator!=(const InstrumentSequenceExtendUnit& a, const InstrumentSequenceExtendUnit& b);
