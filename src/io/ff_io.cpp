#include "io/ff_io.h"
#include "instrument/instruments_manager.h"
#include "io/ff_bank.h"
#include "io/file_corruption_error.h"
#include "io/foreign_import.h"

namespace io
{
AbstractBank* FfIO::load(const BinaryContainer& c) const
{
	if (c.size() == 0 || c.size() > 8192 || c.size() % 32 != 0) throw FileCorruptionError(FileType::Bank, 0);
	voice_records::Lists lists;
	lists.reserve(c.size() / 32);
	for (size_t i = 0; i < c.size() / 32; ++i) voice_records::keep(c, i, 32 * i, 32 * i + 25, 7, lists);
	return new FfBank(std::move(lists.ids), std::move(lists.names), std::move(lists.voices));
}

AbstractInstrument* FfIO::loadInstrument(const BinaryContainer& voice, const std::string& name,
										 std::weak_ptr<InstrumentsManager> instMan, int instNum)
{
	std::shared_ptr<InstrumentsManager> man = foreign::lockManager(instMan);
	foreign::FmVoice v = voice_records::decode(voice);
	for (int k = 0; k < 4; ++k) {
		// PMD keeps the SSG-EG shape in bits the chip leaves unused: the switch in DT/ML bit 7,
		// shape bit 2 in TL bit 7 and bits 0-1 in DR bits 5-6.
		const int op = foreign::FILE_OP_ORDER[k];
		const uint8_t dtml = voice.readUint8(k);
		const uint8_t tl = voice.readUint8(4 + k);
		const uint8_t dr = voice.readUint8(12 + k);
		v.ops[op].ssgeg = (dtml & 0x80) ? ((tl >> 7) << 2 | ((dr >> 5) & 0x03)) : -1;
	}
	return foreign::buildFmInstrument(*man, instNum, name, v, FileType::Bank, { 0, 0 });
}
}
