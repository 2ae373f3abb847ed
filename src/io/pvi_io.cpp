/*
 * Reads a bank in two stages: load checks the header and extracts the samples, then loadInstrument
 * builds an instrument from one.
 */
#include "io/pvi_io.h"
#include <algorithm>
#include "instrument/instruments_manager.h"
#include "io/file_corruption_error.h"
#include "io/foreign_import.h"
#include "io/pvi_bank.h"

namespace io
{
namespace
{
constexpr FileType TYPE = FileType::Bank;
constexpr size_t TABLE = 16;
// The table fills the gap, 4 bytes per slot: 16 + 128 * 4 = 528.
constexpr size_t DATA = 528;
constexpr int SLOTS = 128;
}

AbstractBank* PviIO::load(const BinaryContainer& c) const
{
	if (c.size() < 4) throw FileCorruptionError(TYPE, 0);
	const std::string magic = c.readString(0, 4);
	if (magic != "PVI1" && magic != "PVI2") throw FileCorruptionError(TYPE, 0);
	// The full table is required even for a small count, which also covers the reads at 8 and 11.
	if (c.size() < DATA) throw FileCorruptionError(TYPE, 16);
	const uint16_t deltaN = c.readUint16(8);
	// The table has room for 128 slots; a larger count would read sample data as addresses.
	const int count = std::min<int>(c.readUint8(11), SLOTS);

	std::vector<int> ids;
	std::vector<std::vector<uint8_t>> samples;
	foreign::readBlockAddressTable(c, TABLE, DATA, count, TYPE, ids, samples);
	return new PviBank(ids, deltaN, samples);
}

AbstractInstrument* PviIO::loadInstrument(const std::vector<uint8_t>& sample, uint16_t deltaN,
										  std::weak_ptr<InstrumentsManager> instMan, int instNum)
{
	// Holding the shared pointer keeps the manager alive during the build.
	std::shared_ptr<InstrumentsManager> man = foreign::lockManager(instMan);
	return foreign::buildAdpcmInstrument(*man, instNum, "", sample, { 60, deltaN, true, false }, TYPE);
}
}
