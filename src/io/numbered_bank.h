#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>
#include "io/bank.h"

// The listing of a bank whose entries are known by their number in the file: Entry is what the
// format builds one instrument from. The formats without names list every entry unnamed.
template <typename Entry>
class NumberedBank : public AbstractBank
{
public:
	size_t getNumInstruments() const override { return entries.size(); }
	std::string getInstrumentIdentifier(size_t index) const override { return std::to_string(ids.at(index)); }
	std::string getInstrumentName(size_t) const override { return ""; }

protected:
	// Taken by value, so that a reader can hand over the lists it built without a copy.
	NumberedBank(std::vector<int> ids, std::vector<Entry> entries) : ids(std::move(ids)), entries(std::move(entries)) {}

	std::vector<int> ids;
	std::vector<Entry> entries;
};
