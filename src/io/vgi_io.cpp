/*
 * Reads a fixed 43-byte FM voice, which has an LFO byte before its operators, and passes it to the
 * shared FM builder.
 */
#include "io/vgi_io.h"
#include "instrument/instruments_manager.h"
#include "io/file_corruption_error.h"
#include "io/foreign_import.h"

namespace io
{
AbstractInstrument* VgiIO::load(const BinaryContainer& c, const std::string& name,
								std::weak_ptr<InstrumentsManager> instMan, int instNum) const
{
	constexpr FileType type = FileType::Instrument;
	std::shared_ptr<InstrumentsManager> man = foreign::lockManager(instMan);
	if (c.size() != 43) throw FileCorruptionError(type, 0);

	foreign::FmVoice v;
	v.al = c.readUint8(0);
	v.fb = c.readUint8(1);
	const uint8_t lfo = c.readUint8(2);
	v.hasLfo = lfo != 0;
	// The byte holds two fields: 0x35 gives pms 5 and ams 3. Bit 3 enters neither, but still
	// counts for hasLfo.
	v.pms = lfo & 0x07;
	v.ams = lfo >> 4;
	foreign::readTfiVgiOperators(c, 3, type, true, v);
	return foreign::buildFmInstrument(*man, instNum, name, v, type, { 0, 43 });
}
}
