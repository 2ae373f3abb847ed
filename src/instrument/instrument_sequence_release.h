/*
 * A small value type that pairs a release type with the unit position it starts at; the position
 * reads -1 while there is no release, and two values are equal when both parts match.
 */
#pragma once

// Where and how a sequence continues after key-off.
class InstrumentSequenceRelease
{
public:
	enum ReleaseType : int
	{
		NoRelease = 0,
		FixedRelease = 1,
		AbsoluteRelease = 2,
		RelativeRelease = 3,
	};

	InstrumentSequenceRelease() : InstrumentSequenceRelease(NoRelease, -1) {}
	InstrumentSequenceRelease(ReleaseType type, int beginPos);

	ReleaseType getType() const { return type; }
	int getBeginPos() const { return beginPos; }
	void setType(ReleaseType t);
	void setBeginPos(int pos);
	void disable();

private:
	ReleaseType type;
	int beginPos;
};

bool operator==(const InstrumentSequenceRelease& a, const InstrumentSequenceRelease& b);
bool operator!=(const InstrumentSequenceRelease& a, const InstrumentSequenceRelease& b);
