#pragma once

#include <set>
#include <string>
#include <vector>
#include "instrument/instruments_manager.h"

// What an instrument edit may change in the manager: every slot's kind, name and property
// numbers, and the users of the main property tables.
struct InstrumentState
{
	std::vector<std::string> slots;
	std::vector<std::vector<std::multiset<int>>> users;

	bool operator==(const InstrumentState& o) const { return slots == o.slots && users == o.users; }
};

InstrumentState captureInstruments(const InstrumentsManager& im);
// "" when equal, else the first difference.
std::string diffInstruments(const InstrumentState& a, const InstrumentState& b);
