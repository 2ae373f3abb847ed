/*
 * Walks the records that lie end to end behind a fixed-size start area, decodes each one's PCM and
 * encodes it to ADPCM-B for a PmbBank. Instruments are built later from one encoded entry and its
 * name.
 */
#include "io/pmb_io.h"
#include "instrument/instruments_manager.h"
#include "io/file_corruption_error.h"
#include "io/foreign_import.h"
#include "io/pmb_bank.h"

namespace io
{
namespace
{
constexpr FileType TYPE = FileType::Bank;
constexpr size_t FIRST_ENTRY = 4104;
constexpr size_t HEAD = 32;
constexpr int MAX_ENTRIES = 32;
}

AbstractBank* PmbIO::load(const BinaryContainer& c) const
{
	if (c.size() < FIRST_ENTRY) throw FileCorruptionError(TYPE, 0);

	std::vector<int> ids;
	std::vector<std::string> names;
	std::vector<std::vector<uint8_t>> samples;
	uint64_t p = FIRST_ENTRY;
	// Stops at the exact end of the file or after 32 records; a file of just 4104 bytes gives an
	// empty bank.
	for (int k = 0; k < MAX_ENTRIES && p != c.size(); ++k) {
		if (p + HEAD > c.size()) throw FileCorruptionError(TYPE, p);
		const uint64_t length = c.readUint32(p + 12);
		const uint64_t data = p + HEAD;
		// The sum is made in 64 bits, so a length near 4 GiB cannot wrap round and pass.
		if (data + length > c.size()) throw FileCorruptionError(TYPE, p + 12);
		std::vector<int16_t> pcm(static_cast<size_t>(length));
		for (size_t i = 0; i < pcm.size(); ++i) {
			// Sign and magnitude: bit 7 set is positive; 255 has no meaning.
			const uint8_t b = c.readUint8(data + i);
			if (b == 255) throw FileCorruptionError(TYPE, data);
			// 0xFE gives 32256, 0x7F gives -32512, and both 0x80 and 0 give silence.
			pcm[i] = static_cast<int16_t>((b & 0x80) ? (b - 128) * 256 : -b * 256);
		}
		ids.push_back(k);
		names.push_back(c.readString(p, 8));
		samples.push_back(foreign::encodePcm(pcm));
		p = data + length;
	}
	return new PmbBank(ids, names, samples);
}

AbstractInstrument* PmbIO::loadInstrument(const std::vector<uint8_t>& sample, std::string name,
										  std::weak_ptr<InstrumentsManager> instMan, int instNum)
{
	std::shared_ptr<InstrumentsManager> man = foreign::lockManager(instMan);
	return foreign::buildAdpcmInstrument(*man, instNum, name, sample, { 67, 18893, true, false }, TYPE);
}
}
