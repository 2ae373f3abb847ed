#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "io/abstract_bank_io.h"

class AbstractInstrument;

namespace io
{
// Reads a PMD PPS sample bank (.pps); its 4-bit PCM is encoded to ADPCM-B while the file is read. Load only.
class PpsIO final : public AbstractBankIO
{
public:
	PpsIO() : AbstractBankIO("pps", "PMD PPS", true, false) {}
	AbstractBank* load(const BinaryContainer& container) const override;

	// Stores one entry's ADPCM-B bytes as a new sample and returns a new ADPCM instrument
	// playing it, owned by the caller.
	static AbstractInstrument* loadInstrument(const std::vector<uint8_t>& sample,
											  std::weak_ptr<InstrumentsManager> instMan, int instNum);
};
}
