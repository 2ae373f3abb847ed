#include "io/dat_io.h"
#include "instrument/instruments_manager.h"
#include "io/file_corruption_error.h"
#include "io/foreign_import.h"
#include "io/mucom88_bank.h"

namespace io
{
AbstractBank* DatIO::load(const BinaryContainer& c) const
{
	if (c.size() != 8192) throw FileCorruptionError(FileType::Bank, 0);
	voice_records::Lists lists;
	lists.reserve(256);
	// Byte 0 of each record is not part of the voice.
	for (size_t i = 0; i < 256; ++i) voice_records::keep(c, i, 32 * i + 1, 32 * i + 26, 6, lists);
	return new Mucom88Bank(std::move(lists.ids), std::move(lists.names), std::move(lists.voices));
}

AbstractInstrument* DatIO::loadInstrument(const BinaryContainer& voice, const std::string& name,
										  std::weak_ptr<InstrumentsManager> instMan, int instNum)
{
	std::shared_ptr<InstrumentsManager> man = foreign::lockManager(instMan);
	return foreign::buildFmInstrument(*man, instNum, name, voice_records::decode(voice), FileType::Bank, { 0, 0 });
}
}
