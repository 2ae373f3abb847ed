/*
 * Turns a parsed WOPN instrument record into an FM voice and has the shared import helper build
 * the instrument from it. The file loader parses the bytes first, reports a parse failure at the
 * position the parser reached, and then uses the same conversion as other callers, with its own
 * error type.
 */
#include "io/opni_io.h"
#include <algorithm>
#include "instrument/instruments_manager.h"
#include "io/file_corruption_error.h"
#include "io/foreign_import.h"

namespace io
{
AbstractInstrument* OpniIO::load(const BinaryContainer& c, const std::string& /*name*/,
								 std::weak_ptr<InstrumentsManager> instMan, int instNum) const
{
	const std::vector<uint8_t> bytes = c.toVector();
	WOPNInstFile file;
	size_t pos = 0;
	if (wopn::loadInstFromMem(file, bytes.data(), bytes.size(), &pos) != wopn::OK) {
		throw FileCorruptionError(FileType::Instrument, pos);
	}
	return loadWOPNInstrument(file.instrument, instMan, instNum, FileType::Instrument);
}

AbstractInstrument* OpniIO::loadWOPNInstrument(const WOPNInstrument& record, std::weak_ptr<InstrumentsManager> instMan,
											   int instNum, FileType errorType)
{
	std::shared_ptr<InstrumentsManager> man = foreign::lockManager(instMan);
	foreign::FmVoice v;
	// Algorithm in bits 0 to 2, feedback in bits 3 to 5: 0x3A gives al 2 and fb 7.
	v.al = record.fbalg & 0x07;
	v.fb = (record.fbalg >> 3) & 0x07;
	for (int k = 0; k < 4; ++k) {
		const auto& r = record.operators[k].regs;
		// The record's operator k goes to the index the table gives, not simply to k.
		foreign::FmOperator& op = v.ops[foreign::FILE_OP_ORDER[k]];
		op.ml = r[0] & 0x0F;
		op.dt = (r[0] >> 4) & 0x07;
		op.tl = r[1] & 0x7F;
		op.ar = r[2] & 0x1F;
		op.ks = r[2] >> 6;
		op.dr = r[3] & 0x1F;
		op.am = (r[3] & 0x80) != 0;
		op.sr = r[4] & 0x1F;
		op.rr = r[5] & 0x0F;
		op.sl = r[5] >> 4;
		op.ssgeg = foreign::ssgegFromByte(r[6]);
	}
	v.hasLfo = record.lfosens != 0;
	v.pms = record.lfosens & 0x07;
	v.ams = (record.lfosens >> 4) & 0x03;
	// The arpeggio's zero point is 48; offsets beyond the note range are held at its ends.
	v.hasArpeggio = record.noteOffset != 0;
	// An offset of -60 comes to -12 and is held at 0.
	v.arpeggioUnit = std::clamp(48 + record.noteOffset, 0, 95);
	return foreign::buildFmInstrument(*man, instNum, record.name, v, errorType, { 0, 0, 0 });
}
}
