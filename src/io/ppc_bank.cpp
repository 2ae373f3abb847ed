#include "io/ppc_bank.h"
#include <string>
#include "io/ppc_io.h"

PpcBank::PpcBank(const std::vector<int>& ids, const std::vector<std::vector<uint8_t>>& samples)
	: ids(ids), samples(samples)
{
}

std::string PpcBank::getInstrumentIdentifier(size_t index) const
{
	return std::to_string(ids.at(index));
}

AbstractInstrument* PpcBank::loadInstrument(size_t index, std::weak_ptr<InstrumentsManager> instMan,
										int instNum) const
{
	return io::PpcIO::loadInstrument(samples.at(index), instMan, instNum);
}
