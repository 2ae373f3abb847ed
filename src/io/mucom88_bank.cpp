/*
 * Loads a voice by cutting its 25 bytes out of the stored file and passing them to DatIO with the
 * entry's current name.
 */
#include "io/mucom88_bank.h"
#include "io/dat_io.h"
#include <utility>

Mucom88Bank::Mucom88Bank(std::vector<int> ids, std::vector<std::string> names, io::BinaryContainer file,
						 std::vector<size_t> voiceAt)
	: NamedNumberedBank(std::move(ids), std::move(names), std::move(voiceAt)), file_(std::move(file))
{
}

AbstractInstrument* Mucom88Bank::loadInstrument(size_t index, std::weak_ptr<InstrumentsManager> instMan, int instNum) const
{
	// A bad index makes at() throw std::out_of_range.
	const std::string& name = names.at(index);
	return io::DatIO::loadInstrument(file_.getSubcontainer(entries.at(index), 25), name, instMan, instNum);
}
