#pragma once
#include <cstddef>
#include <string>
#include <vector>
#include "io/numbered_bank.h"

// A numbered bank whose file names its entries. The names start as the file's bytes; the bank
// import decodes them and stores them back.
template <typename Entry>
class NamedNumberedBank : public NumberedBank<Entry>
{
public:
	std::string getInstrumentName(size_t index) const override { return names.at(index); }
	void setInstrumentName(size_t index, const std::string& name) { names.at(index) = name; }

protected:
	NamedNumberedBank(const std::vector<int>& ids, const std::vector<std::string>& names,
					  const std::vector<Entry>& entries)
		: NumberedBank<Entry>(ids, entries), names(names)
	{
	}

	std::vector<std::string> names;
};
