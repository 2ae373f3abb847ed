#pragma once
#include <cstdint>
#include <vector>
#include "io/numbered_bank.h"

// The samples of an FMP PZI file, encoded to ADPCM-B, each with its rate and repeat flag.
class PziBank final : public NumberedBank<std::vector<uint8_t>>
{
public:
	PziBank(const std::vector<int>& ids, const std::vector<int>& deltaNs, const std::vector<bool>& repeatFlags,
			const std::vector<std::vector<uint8_t>>& samples);
	AbstractInstrument* loadInstrument(size_t index, std::weak_ptr<InstrumentsManager> instMan,
									   int instNum) const override;

private:
	std::vector<int> deltaNs;
	std::vector<bool> repeatFlags;
};
