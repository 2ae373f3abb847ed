#pragma once
#include <cstdint>
#include <vector>
#include "io/numbered_bank.h"

// The samples of a PMD PPC file as ADPCM-B bytes, each under its slot number in the file.
class PpcBank final : public NumberedBank<std::vector<uint8_t>>
{
public:
	PpcBank(const std::vector<int>& ids, const std::vector<std::vector<uint8_t>>& samples);
	AbstractInstrument* loadInstrument(size_t index, std::weak_ptr<InstrumentsManager> instMan,
									   int instNum) const override;
};
