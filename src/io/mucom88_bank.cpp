#include "io/mucom88_bank.h"
#include "io/dat_io.h"

Mucom88Bank::Mucom88Bank(const std::vector<int>& ids, const std::vector<std::string>& names,
		const std::vector<io::BinaryContainer>& voices)
	: NamedNumberedBank(ids, names, voices)
{
}

AbstractInstrument* Mucom88Bank::loadInstrument(size_t index, std::weak_ptr<InstrumentsManager> instMan, int instNum) const
{
	const std::string& name = names.at(index);
	return io::DatIO::loadInstrument(entries.at(index), name, instMan, instNum);
}
