#include "io/pmb_bank.h"
#include "io/pmb_io.h"

PmbBank::PmbBank(const std::vector<int>& ids, const std::vector<std::string>& names,
				 const std::vector<std::vector<uint8_t>>& samples)
	: ids(ids), names(names), samples(samples)
{
}

std::string PmbBank::getInstrumentIdentifier(size_t index) const
{
	return std::to_string(ids.at(index));
}

std::string PmbBank::getInstrumentName(size_t index) const
{
	return names.at(index);
}

void PmbBank::setInstrumentName(size_t index, const std::string& name)
{
	names.at(index) = name;
}

AbstractInstrument* PmbBank::loadInstrument(size_t index, std::weak_ptr<InstrumentsManager> instMan,
											int instNum) const
{
	const std::string& name = names.at(index);
	return io::PmbIO::loadInstrument(samples.at(index), name, instMan, instNum);
}
