#include "io/pps_bank.h"
#include <string>
#include "io/pps_io.h"

PpsBank::PpsBank(const std::vector<int>& ids, const std::vector<std::vector<uint8_t>>& samples)
	: ids(ids), samples(samples)
{
}

std::string PpsBank::getInstrumentIdentifier(size_t index) const
{
	return std::to_string(ids.at(index));
}

AbstractInstrument* PpsBank::loadInstrument(size_t index, std::weak_ptr<InstrumentsManager> instMan,
										int instNum) const
{
	return io::PpsIO::loadInstrument(samples.at(index), instMan, instNum);
}
