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
	std::vector<int> ids;
	std::vector<std::string> names;
	std::vector<size_t> voiceAt;
	ids.reserve(256);
	names.reserve(256);
	voiceAt.reserve(256);
	std::string name;
	// Byte 0 of each record is not part of the voice. The bank keeps the file and where each
	// voice starts, not a copy of each voice: a full file holds 256 of them.
	for (size_t i = 0; i < 256; ++i) {
		if (!voice_records::holdsAnything(c, 32 * i + 1, 32 * i + 26, 6, name)) continue;
		ids.push_back(static_cast<int>(i));
		names.push_back(name);
		voiceAt.push_back(32 * i + 1);
	}
	return new Mucom88Bank(std::move(ids), std::move(names), c, std::move(voiceAt));
}

AbstractInstrument* DatIO::loadInstrument(const BinaryContainer& voice, const std::string& name,
										  std::weak_ptr<InstrumentsManager> instMan, int instNum)
{
	std::shared_ptr<InstrumentsManager> man = foreign::lockManager(instMan);
	return foreign::buildFmInstrument(*man, instNum, name, voice_records::decode(voice), FileType::Bank, { 0, 0 });
}
}
