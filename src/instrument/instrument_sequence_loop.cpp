/*
 * Keeps the loops of a sequence as a tree: each loop holds, ordered by begin position, the loops
 * nested directly inside it. Ranges include both ends. Adding, removing and changing descend
 * through the loops that contain the wanted range, and adding refuses a loop that would cross a
 * sibling. Moving a loop's own begin or end trims or drops the nested loops that no longer fit.
 */
#include "instrument/instrument_sequence_loop.h"

InstrumentSequenceLoop::InstrumentSequenceLoop(int begin, int end, int times)
	: begin(begin), end(end), times(times)
{
}

bool InstrumentSequenceLoop::isOverlapped(int b, int e) const
{
	// Sharing one position is enough: 2-5 overlaps 5-8. Containment counts as overlap too.
	return b == begin || (begin < b && end >= b) || (begin > b && e >= begin);
}

bool InstrumentSequenceLoop::isContainable(int b, int e) const
{
	// The region must be smaller than this loop: 2-5 can hold 3-5 and 2-4, but not 2-5 itself.
	if (begin < b) return end >= e;
	if (b == begin) return e < end;
	return false;
}

bool InstrumentSequenceLoop::hasSameRegion(int b, int e) const
{
	return b == begin && e == end;
}

bool InstrumentSequenceLoop::addInnerLoop(const InstrumentSequenceLoop& loop)
{
	const int b = loop.begin;
	const int e = loop.end;
	InstrumentSequenceLoop* parent = this;
	bool descended = true;
	while (descended) {
		descended = false;
		for (auto& pair : parent->innerLoops) {
			InstrumentSequenceLoop& sibling = *pair.second;
			if (sibling.hasSameRegion(b, e)) {
				// Adding an existing region again only updates its repeat count; the loops nested
				// in it stay.
				sibling.times = loop.times;
				return true;
			}
			if (sibling.isContainable(b, e)) {
				parent = &sibling;
				descended = true;
				break;
			}
			// Tested last, since contained regions overlap as well. A loop around an existing one
			// is also refused: with 3-4 present, adding 2-5 returns false.
			if (sibling.isOverlapped(b, e)) return false;
		}
	}
	parent->innerLoops[b] = std::make_shared<InstrumentSequenceLoop>(loop);
	return true;
}

void InstrumentSequenceLoop::removeInnerLoop(int b, int e)
{
	InstrumentSequenceLoop* parent = this;
	bool descended = true;
	while (descended) {
		descended = false;
		for (auto it = parent->innerLoops.begin(); it != parent->innerLoops.end(); ++it) {
			InstrumentSequenceLoop& sibling = *it->second;
			if (sibling.hasSameRegion(b, e)) {
				// Loops nested in the removed one go with it.
				parent->innerLoops.erase(it);
				return;
			}
			if (sibling.isContainable(b, e)) {
				parent = &sibling;
				descended = true;
				break;
			}
			if (sibling.isOverlapped(b, e)) return;
		}
	}
}

bool InstrumentSequenceLoop::changeInnerLoop(int oldBegin, int oldEnd, const InstrumentSequenceLoop& loop)
{
	auto it = innerLoops.find(oldBegin);
	if (it == innerLoops.end()) {
		// A nested loop with a begin of its own is reached through the loop that contains it,
		// as adding and removing find it.
		for (auto& pair : innerLoops) {
			if (pair.second->isContainable(oldBegin, oldEnd)) return pair.second->changeInnerLoop(oldBegin, oldEnd, loop);
		}
		return false;
	}
	std::shared_ptr<InstrumentSequenceLoop> target = it->second;
	// Same begin but another end: the wanted loop may be nested, as 0-3 inside 0-7.
	if (target->end != oldEnd) return target->changeInnerLoop(oldBegin, oldEnd, loop);

	if (loop.begin != oldBegin) {
		// This also trims the loops nested in target; afterwards the map key has to follow, as
		// lookups go by begin.
		target->setBeginPos(loop.begin);
		innerLoops.erase(it);
		innerLoops[loop.begin] = target;
	}
	if (loop.end != oldEnd) target->setEndPos(loop.end);
	if (loop.times != target->times) target->times = loop.times;
	return true;
}

void InstrumentSequenceLoop::removeAllInnerLoops()
{
	innerLoops.clear();
}

void InstrumentSequenceLoop::setBeginPos(int pos)
{
	// Moving begin to 4 over inner loops 0-1, 2-5 and 6-7 drops the first, cuts the second to 4-5
	// and keeps the third.
	if (pos > begin && !innerLoops.empty()) {
		auto it = innerLoops.begin();
		while (it != innerLoops.end() && it->second->end < pos) ++it;
		innerLoops.erase(innerLoops.begin(), it);
		if (!innerLoops.empty()) {
			auto first = innerLoops.begin();
			if (first->first < pos) {
				// Keeps the loop alive while its entry is erased and filed again under the new
				// begin.
				std::shared_ptr<InstrumentSequenceLoop> loop = first->second;
				loop->setBeginPos(pos);
				innerLoops.erase(first);
				innerLoops[pos] = loop;
			}
		}
	}
	begin = pos;
}

void InstrumentSequenceLoop::setEndPos(int pos)
{
	if (pos < end && !innerLoops.empty()) {
		// The last inner loop that begins at or before pos.
		auto it = innerLoops.upper_bound(pos);
		// Every inner loop starts after pos, so none fits.
		if (it == innerLoops.begin()) {
			innerLoops.clear();
		}
		else {
			innerLoops.erase(it, innerLoops.end());
			// With siblings that do not overlap, only the last one left can reach beyond pos.
			InstrumentSequenceLoop& last = *std::prev(innerLoops.end())->second;
			if (last.end > pos) last.setEndPos(pos);
		}
	}
	end = pos;
}

void InstrumentSequenceLoop::cloneInnerLoopsInto(InstrumentSequenceLoop& dest) const
{
	dest.innerLoops.clear();
	for (const auto& pair : innerLoops) {
		// Cloning recurses, so nested loops get objects of their own and edits to the copy do not
		// reach the original.
		dest.innerLoops[pair.first] = std::make_shared<InstrumentSequenceLoop>(pair.second->clone());
	}
}

InstrumentSequenceLoop InstrumentSequenceLoop::clone() const
{
	InstrumentSequenceLoop copy(begin, end, times);
	cloneInnerLoopsInto(copy);
	return copy;
}

void InstrumentSequenceLoop::collectInnerLoops(std::vector<InstrumentSequenceLoop>& out) const
{
	for (const auto& pair : innerLoops) {
		// A loop comes before the loops nested in it, and siblings follow by begin.
		out.push_back(*pair.second);
		pair.second->collectInnerLoops(out);
	}
}

std::vector<InstrumentSequenceLoop> InstrumentSequenceLoop::getAllInnerLoops() const
{
	std::vector<InstrumentSequenceLoop> out;
	collectInnerLoops(out);
	return out;
}

bool InstrumentSequenceLoop::hasSameTree(const InstrumentSequenceLoop& other) const
{
	// Equal sizes are required first because the walk below checks only one iterator for its end.
	if (!(*this == other) || innerLoops.size() != other.innerLoops.size()) return false;
	auto a = innerLoops.begin();
	auto b = other.innerLoops.begin();
	for (; a != innerLoops.end(); ++a, ++b) {
		if (a->first != b->first || !a->second->hasSameTree(*b->second)) return false;
	}
	return true;
}

bool operator==(const InstrumentSequenceLoop& a, const InstrumentSequenceLoop& b)
{
	// Nested loops are not compared here; hasSameTree does that.
	return a.getBeginPos() == b.getBeginPos() && a.getEndPos() == b.getEndPos() && a.getTimes() == b.getTimes();
}

bool operator!=(const InstrumentSequenceLoop& a, const InstrumentSequenceLoop& b)
{
	return !(a == b);
}
