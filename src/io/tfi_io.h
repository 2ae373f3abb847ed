#pragma once
#include "io/abstract_instrument_io.h"

namespace io
{
// Reads a TFM Music Maker instrument (.tfi) file as one new instrument; load only.
class TfiIO final : public AbstractInstrumentIO
{
public:
	TfiIO() : AbstractInstrumentIO("tfi", "TFM Music Maker instrument", true, false) {}
	AbstractInstrument* load(const BinaryContainer& container, const std::string& name,
							 std::weak_ptr<InstrumentsManager> instMan, int instNum) const override;
};
}
