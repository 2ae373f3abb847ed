#pragma once
#include "io/abstract_instrument_io.h"

namespace io
{
// Reads a ADPCM sample (.spb) file as one new instrument; load only.
class RawAdpcmIO final : public AbstractInstrumentIO
{
public:
	RawAdpcmIO() : AbstractInstrumentIO("spb", "ADPCM sample", true, false) {}
	AbstractInstrument* load(const BinaryContainer& container, const std::string& name,
							 std::weak_ptr<InstrumentsManager> instMan, int instNum) const override;
};
}
