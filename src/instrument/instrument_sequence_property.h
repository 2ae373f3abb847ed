#pragma once

#include <memory>
#include <mutex>
#include <vector>
#include "instrument/abstract_instrument_property.h"
#include "instrument/instrument_sequence_loop_root.h"
#include "instrument/instrument_sequence_release.h"
#include "instrument/loop_stack.h"
#include "instrument/sequence_iterator_interface.h"
#include "instrument/sequence_type.h"

// A shared sequence: units played one per tick, a loop tree over their positions and a release point.
// The sequence always keeps at least one unit, and the loop root always ends at the last unit.
//
// The GUI thread edits a sequence while the audio thread's iterators step it, so every operation here and
// every iterator step holds the sequence's own lock for the few reads or writes it makes. Loop objects
// seen through getLoopRoot() are for reading; edit loops through the operations below.
template <class Unit>
class InstrumentSequenceProperty : public AbstractInstrumentProperty, public std::enable_shared_from_this<InstrumentSequenceProperty<Unit>>
{
public:
	using UnitType = Unit;
	class Iterator;

	InstrumentSequenceProperty(int number, SequenceType defaultType, const Unit& defaultUnit, const Unit& blankUnit, double maxValue)
		: AbstractInstrumentProperty(number),
		  defaultType(defaultType),
		  defaultUnit(defaultUnit),
		  blankUnit(blankUnit),
		  maxValue(maxValue),
		  type(defaultType),
		  loopRoot(std::make_shared<InstrumentSequenceLoopRoot>(1)),
		  release(InstrumentSequenceRelease::NoRelease, -1)
	{
		clearParameters();
	}

	// A copy would share the loop tree; clone() makes one with its own.
	InstrumentSequenceProperty(const InstrumentSequenceProperty&) = delete;
	InstrumentSequenceProperty& operator=(const InstrumentSequenceProperty&) = delete;

	bool isEdited() const override
	{
		std::lock_guard<std::mutex> lock(mutex);
		return units.size() > 1 || units.front() != defaultUnit || loopRoot->hasInnerLoops()
			|| release.getType() != InstrumentSequenceRelease::NoRelease;
	}

	void clearParameters() override
	{
		std::lock_guard<std::mutex> lock(mutex);
		type = defaultType;
		units.assign(1, defaultUnit);
		loopRoot->removeAllInnerLoops();
		loopRoot->setEndPos(0);
		release.disable();
	}

	// A copy with its own loop tree and no users.
	std::unique_ptr<InstrumentSequenceProperty> clone() const
	{
		std::lock_guard<std::mutex> lock(mutex);
		auto copy = std::make_unique<InstrumentSequenceProperty>(getNumber(), defaultType, defaultUnit, blankUnit, maxValue);
		copy->type = type;
		copy->units = units;
		copy->loopRoot = std::make_shared<InstrumentSequenceLoopRoot>(loopRoot->clone());
		copy->release = release;
		return copy;
	}

	SequenceType getType() const
	{
		std::lock_guard<std::mutex> lock(mutex);
		return type;
	}
	void setType(SequenceType t)
	{
		std::lock_guard<std::mutex> lock(mutex);
		type = t;
	}
	std::vector<Unit> getSequence() const
	{
		std::lock_guard<std::mutex> lock(mutex);
		return units;
	}
	std::size_t getSequenceSize() const
	{
		std::lock_guard<std::mutex> lock(mutex);
		return units.size();
	}
	// A copy of the root whose inner loops are this sequence's own loop objects.
	InstrumentSequenceLoopRoot getLoopRoot() const
	{
		std::lock_guard<std::mutex> lock(mutex);
		return *loopRoot;
	}
	InstrumentSequenceRelease getRelease() const
	{
		std::lock_guard<std::mutex> lock(mutex);
		return release;
	}
	// A release must start on a unit; one past them is ignored, as no file could keep it.
	void setRelease(const InstrumentSequenceRelease& r)
	{
		std::lock_guard<std::mutex> lock(mutex);
		if (r.getType() != InstrumentSequenceRelease::NoRelease
			&& (r.getBeginPos() < 0 || static_cast<std::size_t>(r.getBeginPos()) >= units.size())) {
			return;
		}
		release = r;
	}
	Unit getDefaultUnit() const { return defaultUnit; }
	Unit getBlankUnit() const { return blankUnit; }
	SequenceType getDefaultType() const { return defaultType; }
	double getMaxValue() const { return maxValue; }

	void addSequenceUnit(const Unit& unit)
	{
		std::lock_guard<std::mutex> lock(mutex);
		units.push_back(unit);
		loopRoot->setEndPos(loopRoot->getEndPos() + 1);
	}

	// Refused (false, nothing changed) for the last remaining unit.
	bool removeSequenceUnit()
	{
		std::lock_guard<std::mutex> lock(mutex);
		if (units.size() <= 1) return false;
		units.pop_back();
		if (loopRoot->getEndPos() != 0) loopRoot->setEndPos(loopRoot->getEndPos() - 1);
		if (release.getBeginPos() == static_cast<int>(units.size())) release.disable();
		return true;
	}

	// Throws std::out_of_range for a position outside the units.
	void setSequenceUnit(int pos, const Unit& unit)
	{
		std::lock_guard<std::mutex> lock(mutex);
		units.at(static_cast<std::size_t>(pos)) = unit;
	}

	// Refused (false, nothing changed) for a region outside the units or a repeat count
	// outside MIN_TIMES to MAX_TIMES, which no file could hold.
	bool addLoop(const InstrumentSequenceLoop& loop)
	{
		std::lock_guard<std::mutex> lock(mutex);
		if (!isStorableLoop(loop)) return false;
		return loopRoot->addInnerLoop(loop);
	}
	void removeLoop(int begin, int end)
	{
		std::lock_guard<std::mutex> lock(mutex);
		loopRoot->removeInnerLoop(begin, end);
	}
	bool changeLoop(int begin, int end, const InstrumentSequenceLoop& loop)
	{
		std::lock_guard<std::mutex> lock(mutex);
		if (!isStorableLoop(loop)) return false;
		return loopRoot->changeInnerLoop(begin, end, loop);
	}
	void clearLoops()
	{
		std::lock_guard<std::mutex> lock(mutex);
		loopRoot->removeAllInnerLoops();
	}

	// The iterator shares ownership of this sequence, so replacing the table entry cannot leave it dangling.
	// The sequence must be owned by a std::shared_ptr.
	std::unique_ptr<SequenceIteratorInterface<Unit>> createIterator() const
	{
		return std::make_unique<Iterator>(this->shared_from_this());
	}

	// Equal by value: type, units, release and the whole loop tree; number and users do not count.
	friend bool operator==(const InstrumentSequenceProperty& a, const InstrumentSequenceProperty& b)
	{
		if (&a == &b) return true;
		std::scoped_lock lock(a.mutex, b.mutex);
		return a.type == b.type && a.units == b.units && a.release == b.release && a.loopRoot->hasSameTree(*b.loopRoot);
	}
	friend bool operator!=(const InstrumentSequenceProperty& a, const InstrumentSequenceProperty& b)
	{
		return !(a == b);
	}

private:
	SequenceType defaultType;
	Unit defaultUnit;
	Unit blankUnit;
	double maxValue;
	SequenceType type;
	std::vector<Unit> units;
	std::shared_ptr<InstrumentSequenceLoopRoot> loopRoot;

	bool isStorableLoop(const InstrumentSequenceLoop& loop) const
	{
		const auto within = [this](const InstrumentSequenceLoop& l) {
			return l.getBeginPos() >= 0 && l.getBeginPos() <= l.getEndPos()
				   && static_cast<std::size_t>(l.getEndPos()) < units.size()
				   && l.getTimes() >= InstrumentSequenceLoop::MIN_TIMES && l.getTimes() <= InstrumentSequenceLoop::MAX_TIMES;
		};
		if (!within(loop)) return false;
		for (const InstrumentSequenceLoop& inner : loop.getAllInnerLoops()) {
			if (!within(inner)) return false;
		}
		return true;
	}
	InstrumentSequenceRelease release;
	mutable std::mutex mutex;
};

// Steps one sequence tick by tick. Every read is checked against the current units, so a sequence
// shortened or given a release beyond its end while a note sounds makes the iterator end, never overrun.
template <class Unit>
class InstrumentSequenceProperty<Unit>::Iterator : public SequenceIteratorInterface<Unit>
{
public:
	explicit Iterator(std::shared_ptr<const InstrumentSequenceProperty<Unit>> property)
		: position(0), state(0), property(std::move(property)), loopStack(this->property->loopRoot), isReleased(false), relativeRatio(1.0)
	{
	}

	SequenceType type() const override
	{
		std::lock_guard<std::mutex> lock(property->mutex);
		return property->type;
	}

	Unit data() const override
	{
		std::lock_guard<std::mutex> lock(property->mutex);
		if (position < 0 || position >= size()) return property->blankUnit;
		Unit unit = property->units[static_cast<std::size_t>(position)];
		if (isReleased) unit.data = static_cast<int>(unit.data * relativeRatio);
		return unit;
	}

	int next() override
	{
		if (position == -1 || state == 0) return position;
		std::lock_guard<std::mutex> lock(property->mutex);
		position = loopStack.checkLoopEndAndNextPos(position);
		loopStack.pushLoopsAtPos(position);
		const InstrumentSequenceRelease& rel = property->release;
		if (!isReleased && rel.getType() != InstrumentSequenceRelease::NoRelease && rel.getBeginPos() != -1
			&& position >= rel.getBeginPos()) {
			position = -1;
			return -1;
		}
		if (position >= size()) {
			position = -1;
			return -1;
		}
		return position;
	}

	int front() override
	{
		std::lock_guard<std::mutex> lock(property->mutex);
		state = 1;
		loopStack.clear();
		isReleased = false;
		relativeRatio = 1.0;
		if (property->release.getBeginPos() == 0) {
			position = -1;
			return -1;
		}
		position = 0;
		loopStack.pushLoopsAtPos(0);
		return 0;
	}

	int release() override
	{
		std::lock_guard<std::mutex> lock(property->mutex);
		isReleased = true;
		loopStack.clear();
		const InstrumentSequenceRelease& rel = property->release;
		const int begin = rel.getBeginPos();
		int target = -1;
		switch (rel.getType()) {
		case InstrumentSequenceRelease::FixedRelease:
			target = begin;
			break;
		case InstrumentSequenceRelease::AbsoluteRelease:
			if (position == -1 && begin == 0) {
				target = 0;
			}
			else if (begin >= 0) {
				const int ref = referenceValue(begin);
				for (int i = begin; i < size(); ++i) {
					if (property->units[static_cast<std::size_t>(i)].data <= ref) {
						target = i;
						break;
					}
				}
			}
			break;
		case InstrumentSequenceRelease::RelativeRelease:
			if (position == -1 && begin == 0) {
				target = 0;
			}
			else if (begin >= 0) {
				relativeRatio = referenceValue(begin) / property->maxValue;
				target = begin;
			}
			break;
		default:
			break;
		}
		// A release point beyond the units (they were shortened) ends the sequence too.
		if (target < 0 || target >= size()) return end();
		position = target;
		state = 2;
		loopStack.pushLoopsAtPos(target);
		return target;
	}

	int end() override
	{
		position = -1;
		state = 3;
		return -1;
	}

	int getPosition() const { return position; }
	int getState() const { return state; }

private:
	int position;
	int state;
	std::shared_ptr<const InstrumentSequenceProperty<Unit>> property;
	inst_utils::LoopStack loopStack;
	bool isReleased;
	double relativeRatio;

	int size() const { return static_cast<int>(property->units.size()); }

	// The value the release compares with: the unit the iterator stands on, or the one just before the
	// release point when it has stopped there; clamped to the last unit when units were removed meanwhile.
	int referenceValue(int begin) const
	{
		int idx = (position == -1) ? begin - 1 : position;
		if (idx >= size()) idx = size() - 1;
		if (idx < 0) idx = 0;
		return property->units[static_cast<std::size_t>(idx)].data;
	}
};
