#pragma once
#include "io/abstract_instrument_io.h"

namespace io
{
// Reads a MVSTracker instrument (.ins) file as one new instrument; load only.
class InsIO final : public AbstractInstrumentIO
{
public:
	InsIO() : AbstractInstrumentIO("ins", "MVSTracker instrument", true, false) {}
	AbstractInstrument* load(const BinaryContainer& container, const std::string& name,
							 std::weak_ptr<InstrumentsManager> instMan, int instNum) const override;
};
}
