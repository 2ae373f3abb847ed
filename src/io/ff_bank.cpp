#include "io/ff_bank.h"
#include "io/ff_io.h"

FfBank::FfBank(const std::vector<int>& ids, const std::vector<std::string>& names,
		const std::vector<io::BinaryContainer>& voices)
	: NamedNumberedBank(ids, names, voices)
{
}

AbstractInstrument* FfBank::loadInstrument(size_t index, std::weak_ptr<InstrumentsManager> instMan, int instNum) const
{
	const std::string& name = names.at(index);
	return io::FfIO::loadInstrument(entries.at(index), name, instMan, instNum);
}
