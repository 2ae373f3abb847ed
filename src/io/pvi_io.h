#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "io/abstract_bank_io.h"

class AbstractInstrument;

namespace io
{
// Reads a FMP PVI sample bank (.pvi); its ADPCM-B data is taken as it is. Load only.
class PviIO final : public AbstractBankIO
{
public:
	PviIO() : AbstractBankIO("pvi", "FMP PVI", true, false) {}
	AbstractBank* load(const BinaryContainer& container) const override;

	// Stores one entry's ADPCM-B bytes as a new sample and returns a new ADPCM instrument
	// playing it, owned by the caller.
	static AbstractInstrument* loadInstrument(const std::vector<uint8_t>& sample, uint16_t deltaN,
											  std::weak_ptr<InstrumentsManager> instMan, int instNum);
};
}
