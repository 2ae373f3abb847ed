#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "io/abstract_bank_io.h"

class AbstractInstrument;

namespace io
{
// Reads a PMD PPC sample bank (.ppc); its ADPCM-B data is taken as it is. Load only.
class PpcIO final : public AbstractBankIO
{
public:
	PpcIO() : AbstractBankIO("ppc", "PMD PPC", true, false) {}
	AbstractBank* load(const BinaryContainer& container) const override;

	// Stores one entry's ADPCM-B bytes as a new sample and returns a new ADPCM instrument
	// playing it, owned by the caller.
	static AbstractInstrument* loadInstrument(const std::vector<uint8_t>& sample,
											  std::weak_ptr<InstrumentsManager> instMan, int instNum);
};
}
