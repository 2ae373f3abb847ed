#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "io/named_numbered_bank.h"

// The samples of an FM Towns PMB file, encoded to ADPCM-B, with their 8-byte names.
class PmbBank final : public NamedNumberedBank<std::vector<uint8_t>>
{
public:
	PmbBank(const std::vector<int>& ids, const std::vector<std::string>& names,
		const std::vector<std::vector<uint8_t>>& samples);
	AbstractInstrument* loadInstrument(size_t index, std::weak_ptr<InstrumentsManager> instMan,
									   int instNum) const override;
};
