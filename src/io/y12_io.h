#pragma once
#include "io/abstract_instrument_io.h"

namespace io
{
// Reads a Gens KMod dump (.y12) file as one new instrument; load only.
class Y12IO final : public AbstractInstrumentIO
{
public:
	Y12IO() : AbstractInstrumentIO("y12", "Gens KMod dump", true, false) {}
	AbstractInstrument* load(const BinaryContainer& container, const std::string& name,
							 std::weak_ptr<InstrumentsManager> instMan, int instNum) const override;
};
}
