#pragma once
#include "io/abstract_instrument_io.h"

namespace io
{
// Reads a VGM Music Maker instrument (.vgi) file as one new instrument; load only.
class VgiIO final : public AbstractInstrumentIO
{
public:
	VgiIO() : AbstractInstrumentIO("vgi", "VGM Music Maker instrument", true, false) {}
	AbstractInstrument* load(const BinaryContainer& container, const std::string& name,
							 std::weak_ptr<InstrumentsManager> instMan, int instNum) const override;
};
}
