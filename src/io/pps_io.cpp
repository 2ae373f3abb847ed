#include "io/pps_io.h"
#include "instrument/instruments_manager.h"
#include "io/file_corruption_error.h"
#include "io/foreign_import.h"
#include "io/pps_bank.h"

namespace io
{
namespace
{
constexpr FileType TYPE = FileType::Bank;
constexpr size_t TABLE_END = 84;
}

AbstractBank* PpsIO::load(const BinaryContainer& c) const
{
	if (c.size() < TABLE_END) throw FileCorruptionError(TYPE, 0);

	std::vector<int> ids;
	std::vector<std::vector<uint8_t>> samples;
	for (int slot = 0; slot < 14; ++slot) {
		const size_t entry = 6 * slot;
		const size_t offset = c.readUint16(entry);
		const size_t length = c.readUint16(entry + 2);
		if (length == 0) continue;
		// Sample data lies behind the slot table; a start inside it would read the table.
		if (offset < TABLE_END || offset + length > c.size()) throw FileCorruptionError(TYPE, entry);
		// Two unsigned 4-bit samples per byte, the earlier in the high nibble, 8 the centre.
		std::vector<int16_t> pcm(2 * length);
		for (size_t i = 0; i < length; ++i) {
			const uint8_t b = c.readUint8(offset + i);
			pcm[2 * i] = static_cast<int16_t>(((b >> 4) - 8) * 4096);
			pcm[2 * i + 1] = static_cast<int16_t>(((b & 0x0F) - 8) * 4096);
		}
		ids.push_back(slot);
		samples.push_back(foreign::encodePcm(pcm));
	}
	return new PpsBank(ids, samples);
}

AbstractInstrument* PpsIO::loadInstrument(const std::vector<uint8_t>& sample, std::weak_ptr<InstrumentsManager> instMan,
										  int instNum)
{
	std::shared_ptr<InstrumentsManager> man = foreign::lockManager(instMan);
	return foreign::buildAdpcmInstrument(*man, instNum, "", sample, { 67, 18893, true, false }, TYPE);
}
}
