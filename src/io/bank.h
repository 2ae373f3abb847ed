#pragma once
#include <cstddef>
#include <memory>
#include <string>

class InstrumentsManager;
class AbstractInstrument;

// A bank file read into memory: entries to list, each built into a real instrument only
// when the user takes it. Entries are indexed from 0 in file order; an index outside the
// bank throws std::out_of_range.
class AbstractBank
{
public:
	virtual ~AbstractBank() = default;
	virtual size_t getNumInstruments() const = 0;
	virtual std::string getInstrumentIdentifier(size_t index) const = 0;
	virtual std::string getInstrumentName(size_t index) const = 0;
	// A new instrument numbered instNum, owned by the caller, whose properties take free
	// numbers of the manager. The bank itself never changes.
	virtual AbstractInstrument* loadInstrument(size_t index, std::weak_ptr<InstrumentsManager> instMan,
											   int instNum) const = 0;
};
