#pragma once
#include <cstdint>
#include <vector>
#include "io/numbered_bank.h"

// The samples of an FMP PVI file as ADPCM-B bytes with the file's one playback rate.
class PviBank final : public NumberedBank<std::vector<uint8_t>>
{
public:
	PviBank(const std::vector<int>& ids, uint16_t deltaN, const std::vector<std::vector<uint8_t>>& samples);
	AbstractInstrument* loadInstrument(size_t index, std::weak_ptr<InstrumentsManager> instMan,
									   int instNum) const override;

private:
	uint16_t deltaN;
};
