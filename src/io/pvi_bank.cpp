/*
 * Holds a file's samples with their one shared rate and hands both to PviIO when an instrument is
 * requested.
 */
#include "io/pvi_bank.h"
#include "io/pvi_io.h"

PviBank::PviBank(const std::vector<int>& ids, uint16_t deltaN, const std::vector<std::vector<uint8_t>>& samples)
	: NumberedBank(ids, samples), deltaN(deltaN)
{
}

AbstractInstrument* PviBank::loadInstrument(size_t index, std::weak_ptr<InstrumentsManager> instMan,
											int instNum) const
{
	return io::PviIO::loadInstrument(entries.at(index), deltaN, instMan, instNum);
}
