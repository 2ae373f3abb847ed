/*
 * Takes the whole file as sample bytes, reading no header, and passes them to the shared ADPCM
 * builder with a fixed root key and delta-N.
 */
#include "io/spb_io.h"
#include "instrument/instruments_manager.h"
#include "io/foreign_import.h"

namespace io
{
AbstractInstrument* RawAdpcmIO::load(const BinaryContainer& c, const std::string& name,
									 std::weak_ptr<InstrumentsManager> instMan, int instNum) const
{
	std::shared_ptr<InstrumentsManager> man = foreign::lockManager(instMan);
	foreign::SampleSettings settings;
	settings.rootKey = 60;
	settings.rootDeltaN = 18893;
	settings.setRepeat = false;
	return foreign::buildAdpcmInstrument(*man, instNum, name, c.toVector(), settings, FileType::Instrument);
}
}
