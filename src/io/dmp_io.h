#pragma once
#include "io/abstract_instrument_io.h"

namespace io
{
// Reads a DefleMask preset (.dmp) file as one new instrument; load only.
class DmpIO final : public AbstractInstrumentIO
{
public:
	DmpIO() : AbstractInstrumentIO("dmp", "DefleMask preset", true, false) {}
	AbstractInstrument* load(const BinaryContainer& container, const std::string& name,
							 std::weak_ptr<InstrumentsManager> instMan, int instNum) const override;
};
}

namespace io
{
// DefleMask, TFM and VGM Music Maker keep DT as 0-7 with 3 for no detune; the chip uses 0-3
// upward from none and 4-7 downward. Other values throw std::out_of_range ("Out of range dt").
int convertDtFromDmpTfiVgi(int dt);
}
