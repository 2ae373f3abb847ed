#pragma once
#include <cstdint>
#include <vector>
#include "io/bank.h"

// The samples of an FMP PZI file, encoded to ADPCM-B, each with its rate and repeat flag.
class PziBank final : public AbstractBank
{
public:
	PziBank(const std::vector<int>& ids, const std::vector<int>& deltaNs, const std::vector<bool>& repeatFlags,
			const std::vector<std::vector<uint8_t>>& samples);
	size_t getNumInstruments() const override { return samples.size(); }
	std::string getInstrumentIdentifier(size_t index) const override;
	// The file keeps no names.
	std::string getInstrumentName(size_t) const override { return ""; }
	AbstractInstrument* loadInstrument(size_t index, std::weak_ptr<InstrumentsManager> instMan,
									   int instNum) const override;

private:
	std::vector<int> ids;
	std::vector<int> deltaNs;
	std::vector<bool> repeatFlags;
	std::vector<std::vector<uint8_t>> samples;
};
