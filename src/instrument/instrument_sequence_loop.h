#pragma once

#include <map>
#include <memory>
#include <vector>

// One loop region of a sequence (both ends inclusive) with the loops nested directly inside it.
// A copy shares the nested loop objects with its source; clone() makes an independent tree.
class InstrumentSequenceLoop
{
public:
	// Repeat counts run from 1 (endless) to what the files hold in their one byte.
	static constexpr int MIN_TIMES = 1;
	static constexpr int MAX_TIMES = 255;

	using InnerLoops = std::map<int, std::shared_ptr<InstrumentSequenceLoop>>;

	// Default-constructible so that the editors can carry loops in queued signals.
	InstrumentSequenceLoop() : InstrumentSequenceLoop(0, 0, 1) {}
	InstrumentSequenceLoop(int begin, int end, int times);

	int getBeginPos() const { return begin; }
	int getEndPos() const { return end; }
	int getTimes() const { return times; }
	void setTimes(int t) { times = t; }
	const InnerLoops& getInnerLoops() const { return innerLoops; }
	bool hasInnerLoops() const { return !innerLoops.empty(); }

	bool isOverlapped(int b, int e) const;
	bool isContainable(int b, int e) const;
	bool hasSameRegion(int b, int e) const;

	bool addInnerLoop(const InstrumentSequenceLoop& loop);
	void removeInnerLoop(int b, int e);
	bool changeInnerLoop(int oldBegin, int oldEnd, const InstrumentSequenceLoop& loop);
	void removeAllInnerLoops();
	void setBeginPos(int pos);
	void setEndPos(int pos);

	InstrumentSequenceLoop clone() const;
	// Every loop below this one, in pre-order (each loop followed by the loops nested in it).
	std::vector<InstrumentSequenceLoop> getAllInnerLoops() const;

	// Region, times and the whole nested tree equal by value.
	bool hasSameTree(const InstrumentSequenceLoop& other) const;

protected:
	void cloneInnerLoopsInto(InstrumentSequenceLoop& dest) const;

private:
	int begin;
	int end;
	int times;
	InnerLoops innerLoops;

	void collectInnerLoops(std::vector<InstrumentSequenceLoop>& out) const;
};

// Region and times only, as the editors compare the loop they show.
bool operator==(const InstrumentSequenceLoop& a, const InstrumentSequenceLoop& b);
bool operator!=(const InstrumentSequenceLoop& a, const InstrumentSequenceLoop& b);
