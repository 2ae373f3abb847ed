/*
 * Passes the ADPCM-B bytes of the chosen entry on to PpsIO, which builds the instrument from them.
 */
#include "io/pps_bank.h"
#include "io/pps_io.h"

PpsBank::PpsBank(const std::vector<int>& ids, const std::vector<std::vector<uint8_t>>& samples)
	: NumberedBank(ids, samples)
{
}

AbstractInstrument* PpsBank::loadInstrument(size_t index, std::weak_ptr<InstrumentsManager> instMan, int instNum) const
{
	return io::PpsIO::loadInstrument(entries.at(index), instMan, instNum);
}
