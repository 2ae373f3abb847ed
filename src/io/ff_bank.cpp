#include "io/ff_bank.h"
#include "io/ff_io.h"

FfBank::FfBank(const std::vector<int>& ids, const std::vector<std::string>& names,
			   const std::vector<io::BinaryContainer>& voices)
	: ids(ids), names(names), voices(voices)
{
}

std::string FfBank::getInstrumentIdentifier(size_t index) const
{
	return std::to_string(ids.at(index));
}

std::string FfBank::getInstrumentName(size_t index) const
{
	return names.at(index);
}

void FfBank::setInstrumentName(size_t index, const std::string& name)
{
	names.at(index) = name;
}

AbstractInstrument* FfBank::loadInstrument(size_t index, std::weak_ptr<InstrumentsManager> instMan,
											  int instNum) const
{
	const std::string& name = names.at(index);
	return io::FfIO::loadInstrument(voices.at(index), name, instMan, instNum);
}
