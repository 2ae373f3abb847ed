/*
 * Reads a fixed 42-byte FM voice and passes it to the shared FM builder.
 */
#include "io/tfi_io.h"
#include "instrument/instruments_manager.h"
#include "io/file_corruption_error.h"
#include "io/foreign_import.h"

namespace io
{
AbstractInstrument* TfiIO::load(const BinaryContainer& c, const std::string& name,
								std::weak_ptr<InstrumentsManager> instMan, int instNum) const
{
	constexpr FileType type = FileType::Instrument;
	std::shared_ptr<InstrumentsManager> man = foreign::lockManager(instMan);
	// The exact size makes the fixed offsets below valid: two voice bytes, then 40 bytes left for
	// the operators.
	if (c.size() != 42) throw FileCorruptionError(type, 0);

	foreign::FmVoice v;
	v.al = c.readUint8(0);
	v.fb = c.readUint8(1);
	foreign::readTfiVgiOperators(c, 2, type, false, v);
	return foreign::buildFmInstrument(*man, instNum, name, v, type, { 0, 0 });
}
}
