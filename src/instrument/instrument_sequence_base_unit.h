/*
 * Wraps the integer of one sequence step; two units are equal when their data matches, and a
 * derived unit with more fields needs its own comparison.
 */
#pragma once

// One step of an instrument sequence: the value played on one tick.
class InstrumentSequenceBaseUnit
{
public:
	// -1 marks a blank step.
	InstrumentSequenceBaseUnit() : data(-1) {}
	explicit InstrumentSequenceBaseUnit(int data) : data(data) {}
	virtual ~InstrumentSequenceBaseUnit() = default;
	InstrumentSequenceBaseUnit(const InstrumentSequenceBaseUnit&) = default;
	InstrumentSequenceBaseUnit& operator=(const InstrumentSequenceBaseUnit&) = default;

	int data;
};

inline bool operator==(const InstrumentSequenceBaseUnit& a, const InstrumentSequenceBaseUnit& b)
{
	return a.data == b.data;
}

inline bool operator!=(const InstrumentSequenceBaseUnit& a, const InstrumentSequenceBaseUnit& b)
{
	return !(a == b);
}
