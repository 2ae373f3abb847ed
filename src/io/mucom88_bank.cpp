#include "io/mucom88_bank.h"
#include "io/dat_io.h"

Mucom88Bank::Mucom88Bank(const std::vector<int>& ids, const std::vector<std::string>& names,
			   const std::vector<io::BinaryContainer>& voices)
	: ids(ids), names(names), voices(voices)
{
}

std::string Mucom88Bank::getInstrumentIdentifier(size_t index) const
{
	return std::to_string(ids.at(index));
}

std::string Mucom88Bank::getInstrumentName(size_t index) const
{
	return names.at(index);
}

void Mucom88Bank::setInstrumentName(size_t index, const std::string& name)
{
	names.at(index) = name;
}

AbstractInstrument* Mucom88Bank::loadInstrument(size_t index, std::weak_ptr<InstrumentsManager> instMan,
											  int instNum) const
{
	const std::string& name = names.at(index);
	return io::DatIO::loadInstrument(voices.at(index), name, instMan, instNum);
}
