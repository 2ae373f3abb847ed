#include "io/pvi_bank.h"
#include <string>
#include "io/pvi_io.h"

PviBank::PviBank(const std::vector<int>& ids, uint16_t deltaN, const std::vector<std::vector<uint8_t>>& samples)
	: ids(ids), deltaN(deltaN), samples(samples)
{
}

std::string PviBank::getInstrumentIdentifier(size_t index) const
{
	return std::to_string(ids.at(index));
}

AbstractInstrument* PviBank::loadInstrument(size_t index, std::weak_ptr<InstrumentsManager> instMan,
											int instNum) const
{
	return io::PviIO::loadInstrument(samples.at(index), deltaN, instMan, instNum);
}
