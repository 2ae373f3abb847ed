/*
 * Passes the ADPCM-B bytes of the chosen entry on to P86IO, which builds the instrument from them.
 */
#include "io/p86_bank.h"
#include "io/p86_io.h"

P86Bank::P86Bank(const std::vector<int>& ids, const std::vector<std::vector<uint8_t>>& samples)
	: NumberedBank(ids, samples)
{
}

AbstractInstrument* P86Bank::loadInstrument(size_t index, std::weak_ptr<InstrumentsManager> instMan, int instNum) const
{
	return io::P86IO::loadInstrument(entries.at(index), instMan, instNum);
}
