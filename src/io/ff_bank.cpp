/*
 * Keeps each voice as its undecoded record beside its id and name, and has FfIO decode it when an
 * instrument is asked for.
 */
#include "io/ff_bank.h"
#include "io/ff_io.h"
#include <utility>

FfBank::FfBank(std::vector<int> ids, std::vector<std::string> names, std::vector<io::BinaryContainer> voices)
	: NamedNumberedBank(std::move(ids), std::move(names), std::move(voices))
{
}

AbstractInstrument* FfBank::loadInstrument(size_t index, std::weak_ptr<InstrumentsManager> instMan, int instNum) const
{
	const std::string& name = names.at(index);
	return io::FfIO::loadInstrument(entries.at(index), name, instMan, instNum);
}
