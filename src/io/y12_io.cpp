#include "io/y12_io.h"
#include "instrument/instruments_manager.h"
#include "io/file_corruption_error.h"
#include "io/foreign_import.h"

namespace io
{
AbstractInstrument* Y12IO::load(const BinaryContainer& c, const std::string& name,
								std::weak_ptr<InstrumentsManager> instMan, int instNum) const
{
	constexpr FileType type = FileType::Instrument;
	std::shared_ptr<InstrumentsManager> man = foreign::lockManager(instMan);
	if (c.size() != 128) throw FileCorruptionError(type, 0);

	// A dump of the chip's registers: each operator block starts with the bytes of
	// registers 30, 40, 50, 60, 70, 80 and 90 in that order.
	foreign::FmVoice v;
	for (int k = 0; k < 4; ++k) {
		const size_t b = 16 * k;
		foreign::FmOperator& op = v.ops[foreign::FILE_OP_ORDER[k]];
		const uint8_t dtml = c.readUint8(b);
		op.ml = dtml & 0x0F;
		op.dt = (dtml >> 4) & 0x07;
		op.tl = c.readUint8(b + 1) & 0x7F;
		const uint8_t ksar = c.readUint8(b + 2);
		op.ar = ksar & 0x1F;
		op.ks = ksar >> 6;
		op.dr = c.readUint8(b + 3) & 0x1F;
		op.sr = c.readUint8(b + 4) & 0x1F;
		const uint8_t slrr = c.readUint8(b + 5);
		op.rr = slrr & 0x0F;
		op.sl = slrr >> 4;
		op.ssgeg = foreign::ssgegFromByte(c.readUint8(b + 6));
	}
	// Stored as whole bytes; the voice builder keeps them within the chip's three bits.
	v.al = c.readUint8(64);
	v.fb = c.readUint8(65);
	return foreign::buildFmInstrument(*man, instNum, name, v, type, { 0, 0 });
}
}
