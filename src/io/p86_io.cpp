/*
 * Checks the header of a P86 file, cuts its samples out by the slot table and encodes them to
 * ADPCM-B for a P86Bank. Building an instrument happens later, from a single encoded entry and
 * without the file.
 */
#include "io/p86_io.h"
#include "instrument/instruments_manager.h"
#include "io/file_corruption_error.h"
#include "io/foreign_import.h"
#include "io/p86_bank.h"

namespace io
{
namespace
{
constexpr FileType TYPE = FileType::Bank;
constexpr size_t TABLE = 16;
// The table's end: 16 + 256 slots * 6 bytes.
constexpr size_t DATA = 1552;
}

AbstractBank* P86IO::load(const BinaryContainer& c) const
{
	// Twelve bytes with a closing zero, which is appended on its own because the literal's length
	// of 11 stops before it.
	static const std::string MAGIC = std::string("PCM86 DATA\n", 11) + std::string(1, '\0');
	if (c.size() < MAGIC.size() || c.readString(0, MAGIC.size()) != MAGIC) throw FileCorruptionError(TYPE, 0);
	if (c.size() < 16) throw FileCorruptionError(TYPE, 13);
	const uint32_t total = c.readUint8(13) | (c.readUint8(14) << 8) | (c.readUint8(15) << 16);
	if (total != c.size()) throw FileCorruptionError(TYPE, 13);
	if (c.size() < DATA) throw FileCorruptionError(TYPE, 16);

	std::vector<int> ids;
	std::vector<std::vector<uint8_t>> samples;
	// Start of the first slot in use, which maps to DATA. With a base of 100, a later start of 356
	// lies at 1552 + 256 = 1808.
	int64_t base = -1;
	for (int slot = 0; slot < 256; ++slot) {
		const size_t entry = TABLE + 6 * slot;
		const int64_t start = c.readUint8(entry) | (c.readUint8(entry + 1) << 8) | (c.readUint8(entry + 2) << 16);
		const int64_t length = c.readUint8(entry + 3) | (c.readUint8(entry + 4) << 8) | (c.readUint8(entry + 5) << 16);
		// Skipped before base is set, so an empty slot's start never shifts the others.
		if (length == 0) continue;
		if (base < 0) base = start;
		// Offsets come from the file: the whole sample must lie inside it.
		const int64_t offset = static_cast<int64_t>(DATA) + start - base;
		// A start before the first slot's lies in the header: that is no sample data.
		if (offset < static_cast<int64_t>(DATA) || offset + length > static_cast<int64_t>(c.size())) {
			throw FileCorruptionError(TYPE, entry);
		}
		std::vector<int16_t> pcm(static_cast<size_t>(length));
		// Signed 8-bit to 16-bit: -128 becomes -32768, 127 becomes 32512.
		for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(c.readInt8(offset + i) * 256);
		ids.push_back(slot);
		samples.push_back(foreign::encodePcm(pcm));
	}
	return new P86Bank(ids, samples);
}

AbstractInstrument* P86IO::loadInstrument(const std::vector<uint8_t>& sample, std::weak_ptr<InstrumentsManager> instMan,
										  int instNum)
{
	std::shared_ptr<InstrumentsManager> man = foreign::lockManager(instMan);
	return foreign::buildAdpcmInstrument(*man, instNum, "", sample, { 67, 18957, true, false }, TYPE);
}
}
