#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "io/abstract_bank_io.h"

class AbstractInstrument;

namespace io
{
// Reads a PMD P86 sample bank (.p86); its 8-bit PCM is encoded to ADPCM-B while the file is read. Load only.
class P86IO final : public AbstractBankIO
{
public:
	P86IO() : AbstractBankIO("p86", "PMD P86", true, false) {}
	AbstractBank* load(const BinaryContainer& container) const override;

	// Stores one entry's ADPCM-B bytes as a new sample and returns a new ADPCM instrument
	// playing it, owned by the caller.
	static AbstractInstrument* loadInstrument(const std::vector<uint8_t>& sample,
											  std::weak_ptr<InstrumentsManager> instMan, int instNum);
};
}
