#pragma once
#include "io/abstract_instrument_io.h"
#include "io/file_type.h"
#include "io/wopn_file.h"

namespace io
{
// Reads a WOPN instrument (.opni) file as one new FM instrument; load only.
class OpniIO final : public AbstractInstrumentIO
{
public:
	OpniIO() : AbstractInstrumentIO("opni", "WOPN instrument", true, false) {}
	// The instrument takes the name stored in the file, not the given one.
	AbstractInstrument* load(const BinaryContainer& container, const std::string& name,
							 std::weak_ptr<InstrumentsManager> instMan, int instNum) const override;

	// Converts one parsed instrument into a new FM instrument owned by the caller. No free
	// envelope, LFO or arpeggio: FileCorruptionError of errorType at 0 (a bank entry by
	// default; the instrument file passes its own kind).
	static AbstractInstrument* loadWOPNInstrument(const WOPNInstrument& record, std::weak_ptr<InstrumentsManager> instMan,
												  int instNum, FileType errorType = FileType::Bank);
};
}
