#pragma once
#include <cstdint>
#include <vector>
#include "io/bank.h"

// The samples of a PMD PPC file as ADPCM-B bytes, each under its slot number in the file.
class PpcBank final : public AbstractBank
{
public:
	PpcBank(const std::vector<int>& ids, const std::vector<std::vector<uint8_t>>& samples);
	size_t getNumInstruments() const override { return samples.size(); }
	std::string getInstrumentIdentifier(size_t index) const override;
	// The file keeps no names.
	std::string getInstrumentName(size_t) const override { return ""; }
	AbstractInstrument* loadInstrument(size_t index, std::weak_ptr<InstrumentsManager> instMan,
									   int instNum) const override;

private:
	std::vector<int> ids;
	std::vector<std::vector<uint8_t>> samples;
};
