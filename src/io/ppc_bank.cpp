/*
 * Passes the ADPCM-B bytes of the chosen entry on to PpcIO, which builds the instrument from them.
 */
#include "io/ppc_bank.h"
#include "io/ppc_io.h"

PpcBank::PpcBank(const std::vector<int>& ids, const std::vector<std::vector<uint8_t>>& samples)
	: NumberedBank(ids, samples)
{
}

AbstractInstrument* PpcBank::loadInstrument(size_t index, std::weak_ptr<InstrumentsManager> instMan, int instNum) const
{
	return io::PpcIO::loadInstrument(entries.at(index), instMan, instNum);
}
