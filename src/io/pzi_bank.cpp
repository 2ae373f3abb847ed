#include "io/pzi_bank.h"
#include <string>
#include "io/pzi_io.h"

PziBank::PziBank(const std::vector<int>& ids, const std::vector<int>& deltaNs, const std::vector<bool>& repeatFlags,
				 const std::vector<std::vector<uint8_t>>& samples)
	: ids(ids), deltaNs(deltaNs), repeatFlags(repeatFlags), samples(samples)
{
}

std::string PziBank::getInstrumentIdentifier(size_t index) const
{
	return std::to_string(ids.at(index));
}

AbstractInstrument* PziBank::loadInstrument(size_t index, std::weak_ptr<InstrumentsManager> instMan,
											int instNum) const
{
	const bool repeat = repeatFlags.at(index);
	const int deltaN = deltaNs.at(index);
	return io::PziIO::loadInstrument(samples.at(index), deltaN, repeat, instMan, instNum);
}
