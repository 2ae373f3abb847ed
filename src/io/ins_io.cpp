#include "io/ins_io.h"
#include "instrument/instruments_manager.h"
#include "io/file_corruption_error.h"
#include "io/foreign_import.h"

namespace io
{
AbstractInstrument* InsIO::load(const BinaryContainer& c, const std::string& /*name*/,
								std::weak_ptr<InstrumentsManager> instMan, int instNum) const
{
	constexpr FileType type = FileType::Instrument;
	std::shared_ptr<InstrumentsManager> man = foreign::lockManager(instMan);
	if (c.size() < 4 || c.readString(0, 4) != "MVSI") throw FileCorruptionError(type, 0);
	// The version is one decimal digit; its value does not change the layout.
	if (c.size() < 5 || c.readUint8(4) < '0' || c.readUint8(4) > '9') throw FileCorruptionError(type, 4);

	size_t z = 5;
	while (z < c.size() && c.readUint8(z) != 0) ++z;
	// No terminator: the name runs off the end of the file.
	if (z == c.size()) throw FileCorruptionError(type, z);
	const std::string instName = c.readString(5, z - 5 + 1).substr(0, z - 5);
	const size_t base = z + 1;
	if (c.size() != base + 25) throw FileCorruptionError(type, base);

	// Six groups of four register bytes, operators 1 to 4 in order within each group; the
	// bits the chip has no use for are dropped.
	foreign::FmVoice v;
	for (int n = 0; n < 4; ++n) {
		foreign::FmOperator& op = v.ops[n];
		const uint8_t dtml = c.readUint8(base + n);
		op.ml = dtml & 0x0F;
		op.dt = (dtml >> 4) & 0x07;
		op.tl = c.readUint8(base + 4 + n) & 0x7F;
		const uint8_t ksar = c.readUint8(base + 8 + n);
		op.ar = ksar & 0x1F;
		op.ks = ksar >> 6;
		op.dr = c.readUint8(base + 12 + n) & 0x1F;
		op.sr = c.readUint8(base + 16 + n) & 0x1F;
		const uint8_t slrr = c.readUint8(base + 20 + n);
		op.rr = slrr & 0x0F;
		op.sl = slrr >> 4;
	}
	const uint8_t fbal = c.readUint8(base + 24);
	v.al = fbal & 0x07;
	v.fb = (fbal >> 3) & 0x07;
	return foreign::buildFmInstrument(*man, instNum, instName, v, type, { base, base });
}
}
