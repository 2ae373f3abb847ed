#include "io/tfi_io.h"
#include "instrument/instruments_manager.h"
#include "io/dmp_io.h"
#include "io/file_corruption_error.h"
#include "io/foreign_import.h"

namespace io
{
AbstractInstrument* TfiIO::load(const BinaryContainer& c, const std::string& name,
								std::weak_ptr<InstrumentsManager> instMan, int instNum) const
{
	constexpr FileType type = FileType::Instrument;
	std::shared_ptr<InstrumentsManager> man = foreign::lockManager(instMan);
	if (c.size() != 42) throw FileCorruptionError(type, 0);

	foreign::FmVoice v;
	v.al = c.readUint8(0);
	v.fb = c.readUint8(1);
	for (int k = 0; k < 4; ++k) {
		const size_t b = 2 + 10 * k;
		foreign::FmOperator& op = v.ops[foreign::FILE_OP_ORDER[k]];
		op.ml = c.readUint8(b);
		const int dt = c.readUint8(b + 1);
		if (dt > 7) throw FileCorruptionError(type, b + 1);
		op.dt = convertDtFromDmpTfiVgi(dt);
		op.tl = c.readUint8(b + 2);
		op.ks = c.readUint8(b + 3);
		op.ar = c.readUint8(b + 4);
		op.dr = c.readUint8(b + 5);
		op.sr = c.readUint8(b + 6);
		op.rr = c.readUint8(b + 7);
		op.sl = c.readUint8(b + 8);
		op.ssgeg = foreign::ssgegFromByte(c.readUint8(b + 9));
	}
	return foreign::buildFmInstrument(*man, instNum, name, v, type, { 0, 0 });
}
}
