/*
 * Parses a container's bytes as a WOPN bank and wraps the result, turning a failed parse into a
 * FileCorruptionError with its position.
 */
#include "io/wopn_io.h"
#include "io/file_corruption_error.h"
#include "io/wopn_bank.h"
#include "io/wopn_file.h"

namespace io
{
AbstractBank* WopnIO::load(const BinaryContainer& c) const
{
	const std::vector<uint8_t> bytes = c.toVector();
	size_t pos = 0;
	WOPNFile* file = wopn::loadBankFromMem(bytes.data(), bytes.size(), nullptr, &pos);
	if (!file) throw FileCorruptionError(FileType::Bank, pos);
	return new WopnBank(file);
}
}
