/*
 * Checks the magic and the stored end address of a PPC file, then has the shared block-table
 * reader collect the slots' data for a PpcBank. No encoding is needed, so an instrument is built
 * straight from an entry's bytes.
 */
#include "io/ppc_io.h"
#include "instrument/instruments_manager.h"
#include "io/file_corruption_error.h"
#include "io/foreign_import.h"
#include "io/ppc_bank.h"

namespace io
{
namespace
{
constexpr FileType TYPE = FileType::Bank;
constexpr size_t TABLE = 32;
constexpr size_t DATA = 1056;
}

AbstractBank* PpcIO::load(const BinaryContainer& c) const
{
	static const std::string MAGIC = "ADPCM DATA for  PMD ver.4.4-  ";
	if (c.size() < MAGIC.size() || c.readString(0, MAGIC.size()) != MAGIC) throw FileCorruptionError(TYPE, 0);
	// The magic fills 30 bytes; the end address behind it needs two more.
	if (c.size() < 32) throw FileCorruptionError(TYPE, 30);
	// The end address counts 32-byte blocks from the chip's address 0, five blocks before
	// the file's start; unsigned 32-bit as the driver computes it.
	const uint32_t end = c.readUint16(30);
	// An end of 38 gives 33 * 32 = 1056, the smallest size that also passes the next check.
	if (c.size() != static_cast<uint32_t>((end - 5u) * 32u)) throw FileCorruptionError(TYPE, 30);
	if (c.size() < DATA) throw FileCorruptionError(TYPE, 32);

	std::vector<int> ids;
	std::vector<std::vector<uint8_t>> samples;
	foreign::readBlockAddressTable(c, TABLE, DATA, 256, TYPE, ids, samples);
	return new PpcBank(ids, samples);
}

AbstractInstrument* PpcIO::loadInstrument(const std::vector<uint8_t>& sample, std::weak_ptr<InstrumentsManager> instMan,
										  int instNum)
{
	std::shared_ptr<InstrumentsManager> man = foreign::lockManager(instMan);
	return foreign::buildAdpcmInstrument(*man, instNum, "", sample, { 67, 18893, true, false }, TYPE);
}
}
