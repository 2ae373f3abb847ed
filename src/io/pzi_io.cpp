/*
 * Turns the 128 slots of a fixed sample table into an ADPCM-B bank. Loading checks the header and
 * table size first, then widens each used slot's 8-bit data to 16 bits, encodes it and collects
 * the results for a PziBank. The bank later hands one encoded entry back to the static
 * loadInstrument, which adds it to the instruments manager.
 */
#include "io/pzi_io.h"
#include <algorithm>
#include <cmath>
#include "instrument/instruments_manager.h"
#include "io/file_corruption_error.h"
#include "io/foreign_import.h"
#include "io/pzi_bank.h"

namespace io
{
namespace
{
constexpr FileType TYPE = FileType::Bank;
constexpr size_t TABLE = 32;
constexpr size_t DATA = 2336;
}

AbstractBank* PziIO::load(const BinaryContainer& c) const
{
	if (c.size() < 4) throw FileCorruptionError(TYPE, 0);
	const std::string magic = c.readString(0, 4);
	if (magic != "PZI0" && magic != "PZI1") throw FileCorruptionError(TYPE, 0);
	// 128 entries of 18 bytes from offset 32 end exactly at 2336, so after this check no table
	// read can leave the file.
	if (c.size() < DATA) throw FileCorruptionError(TYPE, 32);

	std::vector<int> ids;
	std::vector<int> deltaNs;
	std::vector<bool> repeatFlags;
	std::vector<std::vector<uint8_t>> samples;
	for (int slot = 0; slot < 128; ++slot) {
		const size_t entry = TABLE + 18 * slot;
		const uint64_t start = c.readUint32(entry);
		const uint64_t length = c.readUint32(entry + 4);
		const uint32_t loopStart = c.readUint32(entry + 8);
		const uint32_t loopEnd = c.readUint32(entry + 12);
		// A rate of 16000 becomes a delta-N of 16000 * 65536 / 55500, rounded to 18893.
		const uint16_t rate = c.readUint16(entry + 16);
		if (length == 0) continue;
		// 64-bit sums of two 32-bit fields cannot wrap.
		if (DATA + start + length > c.size()) throw FileCorruptionError(TYPE, entry);
		std::vector<int16_t> pcm(static_cast<size_t>(length));
		// The bytes are unsigned around 127: 127 gives 0, and 0 gives -32512.
		for (size_t i = 0; i < pcm.size(); ++i) {
			// 255 would give 32768, one above the 16-bit range: it is held at the top.
			const int v = (static_cast<int>(c.readUint8(DATA + start + i)) - 127) * 256;
			pcm[i] = static_cast<int16_t>(std::min(v, 32767));
		}
		// Empty slots leave gaps in the ids but not in the vectors, which grow together and so
		// share one index.
		ids.push_back(slot);
		// The chip's delta-N register has 16 bits: rates above 55.5 kHz play at its top.
		deltaNs.push_back(static_cast<int>(std::min(std::lround(rate * 65536.0 / 55500.0), 65535L)));
		// Only a loop over the whole sample counts: with length 1000, start 0 and end 1000 give
		// true, start 200 gives false.
		repeatFlags.push_back(loopStart == 0 && loopEnd == length);
		samples.push_back(foreign::encodePcm(pcm));
	}
	return new PziBank(ids, deltaNs, repeatFlags, samples);
}

AbstractInstrument* PziIO::loadInstrument(const std::vector<uint8_t>& sample, int deltaN, bool repeat,
										  std::weak_ptr<InstrumentsManager> instMan, int instNum)
{
	std::shared_ptr<InstrumentsManager> man = foreign::lockManager(instMan);
	return foreign::buildAdpcmInstrument(*man, instNum, "", sample, { 67, deltaN, true, repeat }, TYPE);
}
}
