#pragma once
#include <cstdint>
#include <vector>
#include "io/bank.h"

// The samples of an FMP PVI file as ADPCM-B bytes with the file's one playback rate.
class PviBank final : public AbstractBank
{
public:
	PviBank(const std::vector<int>& ids, uint16_t deltaN, const std::vector<std::vector<uint8_t>>& samples);
	size_t getNumInstruments() const override { return samples.size(); }
	std::string getInstrumentIdentifier(size_t index) const override;
	// The file keeps no names.
	std::string getInstrumentName(size_t) const override { return ""; }
	AbstractInstrument* loadInstrument(size_t index, std::weak_ptr<InstrumentsManager> instMan,
									   int instNum) const override;

private:
	std::vector<int> ids;
	uint16_t deltaN;
	std::vector<std::vector<uint8_t>> samples;
};
