/*
 * Keeps the samples of a PMB file with their names and passes both, for the chosen index, to PmbIO
 * to build an instrument.
 */
#include "io/pmb_bank.h"
#include "io/pmb_io.h"

PmbBank::PmbBank(const std::vector<int>& ids, const std::vector<std::string>& names,
		const std::vector<std::vector<uint8_t>>& samples)
	: NamedNumberedBank(ids, names, samples)
{
}

AbstractInstrument* PmbBank::loadInstrument(size_t index, std::weak_ptr<InstrumentsManager> instMan, int instNum) const
{
	const std::string& name = names.at(index);
	return io::PmbIO::loadInstrument(entries.at(index), name, instMan, instNum);
}
