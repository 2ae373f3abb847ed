#pragma once
#include <cstddef>
#include <string>
#include <utility>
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
	NamedNumberedBank(std::vector<int> ids, std::vector<std::string> names, std::vector<Entry> entries)
		: NumberedBank<Entry>(std::move(ids), std::move(entries)), names(std::move(names))
	{
	}

	std::vector<std::string> names;
};
