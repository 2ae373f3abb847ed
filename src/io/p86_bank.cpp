#include "io/p86_bank.h"
#include <string>
#include "io/p86_io.h"

P86Bank::P86Bank(const std::vector<int>& ids, const std::vector<std::vector<uint8_t>>& samples)
	: ids(ids), samples(samples)
{
}

std::string P86Bank::getInstrumentIdentifier(size_t index) const
{
	return std::to_string(ids.at(index));
}

AbstractInstrument* P86Bank::loadInstrument(size_t index, std::weak_ptr<InstrumentsManager> instMan,
										int instNum) const
{
	return io::P86IO::loadInstrument(samples.at(index), instMan, instNum);
}
