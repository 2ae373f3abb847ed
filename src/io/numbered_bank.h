#pragma once
#include <cstddef>
#include <string>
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
	NumberedBank(const std::vector<int>& ids, const std::vector<Entry>& entries) : ids(ids), entries(entries) {}

	std::vector<int> ids;
	std::vector<Entry> entries;
};
