#include "io/dmp_io.h"
#include <cstdint>
#include <stdexcept>
#include <vector>
#include "instrument/instrument_ssg.h"
#include "instrument/instruments_manager.h"
#include "io/file_corruption_error.h"
#include "io/property_records.h"
#include "io/property_table_full_error.h"
#include "io/foreign_import.h"

namespace io
{
int convertDtFromDmpTfiVgi(int dt)
{
	static constexpr int table[8] = { 7, 6, 5, 0, 1, 2, 3, 3 };
	if (dt < 0 || dt > 7) throw std::out_of_range("Out of range dt");
	return table[dt];
}

namespace
{
constexpr FileType TYPE = FileType::Instrument;

// Where the fields of one preset version lie.
struct FmLayout
{
	size_t pms, fb, al, ams, ops;
};

// Reads the four 11-byte operator blocks and the voice values at the layout's offsets.
foreign::FmVoice readFmVoice(const BinaryContainer& c, const FmLayout& l)
{
	foreign::FmVoice v;
	v.fb = c.readUint8(l.fb);
	v.al = c.readUint8(l.al);
	v.pms = c.readUint8(l.pms);
	v.ams = c.readUint8(l.ams);
	v.hasLfo = v.pms != 0 || v.ams != 0;
	for (int k = 0; k < 4; ++k) {
		const size_t b = l.ops + 11 * k;
		foreign::FmOperator& op = v.ops[foreign::FILE_OP_ORDER[k]];
		op.ml = c.readUint8(b);
		op.tl = c.readUint8(b + 1);
		op.ar = c.readUint8(b + 2);
		op.dr = c.readUint8(b + 3);
		op.sl = c.readUint8(b + 4);
		op.rr = c.readUint8(b + 5);
		op.am = c.readUint8(b + 6) != 0;
		op.ks = c.readUint8(b + 7);
		const int dt = c.readUint8(b + 8) & 0x0F;
		if (dt > 7) throw FileCorruptionError(TYPE, b + 8);
		op.dt = convertDtFromDmpTfiVgi(dt);
		op.sr = c.readUint8(b + 9);
		op.ssgeg = foreign::ssgegFromByte(c.readUint8(b + 10));
	}
	return v;
}

// One macro of the SSG preset: a count byte, that many 32-bit values and a loop byte
// (the arpeggio adds a mode byte after them).
struct Macro
{
	std::vector<int64_t> values;
	int loop = -1;
	bool fixed = false;
	size_t end = 0;  // offset just after the count byte when empty, else after the loop byte
};

Macro readMacro(const BinaryContainer& c, size_t pos, bool withMode)
{
	Macro m;
	if (pos >= c.size()) throw FileCorruptionError(TYPE, pos);
	const size_t n = c.readUint8(pos);
	if (n == 0) {
		m.end = pos + 1;
		return m;
	}
	// The count comes from the file: check that its values, loop (and mode) byte are there.
	const size_t need = pos + 1 + 4 * n + 1 + (withMode ? 1 : 0);
	if (need > c.size()) throw FileCorruptionError(TYPE, pos);
	for (size_t i = 0; i < n; ++i) m.values.push_back(c.readInt32(pos + 1 + 4 * i));
	const int loop = c.readInt8(pos + 1 + 4 * n);
	// A loop that starts past the last value would be empty; it is dropped.
	if (loop >= 0 && static_cast<size_t>(loop) < n) m.loop = loop;
	if (withMode) m.fixed = c.readUint8(pos + 4 * n + 2) == 1;
	m.end = pos + 4 * n + 2;
	return m;
}

AbstractInstrument* loadSsg(const BinaryContainer& c, size_t p, InstrumentsManager& man,
							const std::string& name, int instNum)
{
	// Check the whole preset before anything is taken from the manager.
	const Macro vol = readMacro(c, p, false);
	const size_t q = vol.end;
	const Macro arp = readMacro(c, q, true);

	auto inst = std::make_unique<InstrumentSSG>(instNum, name, &man);
	if (!vol.values.empty()) {
		const int env = man.findFirstAssignableEnvelopeSSG();
		if (env < 0) throw PropertyTableFullError(TYPE, p + 1, propertyKindName(PROPERTY_ENVELOPE_SSG));
		inst->setEnvelopeEnabled(true);
		inst->setEnvelopeNumber(env);
		for (size_t i = 0; i < vol.values.size(); ++i) {
			// DefleMask's volume steps are finer at the top; 64-bit so no file value overflows.
			const int64_t v = vol.values[i];
			const int64_t u = v <= 0 ? v : 15 - (2 * (15 - v)) / 3;
			const auto unit = InstrumentSequenceExtendUnit::makeOnlyDataUnit(
				static_cast<int>(u < 0 ? 0 : (u > 15 ? 15 : u)));
			if (i == 0) man.setEnvelopeSSGSequenceData(env, 0, unit);
			else man.addEnvelopeSSGSequenceData(env, unit);
		}
		if (vol.loop >= 0) {
			man.addEnvelopeSSGLoop(env, InstrumentSequenceLoop(vol.loop, static_cast<int>(vol.values.size()) - 1, 1));
		}
	}
	if (!arp.values.empty()) {
		const int n = man.findFirstAssignableArpeggioSSG();
		if (n < 0) throw PropertyTableFullError(TYPE, q + 1, propertyKindName(PROPERTY_ARPEGGIO_SSG));
		inst->setArpeggioEnabled(true);
		inst->setArpeggioNumber(n);
		if (arp.fixed) man.setArpeggioSSGType(n, SequenceType::Fixed);
		const int64_t base = arp.fixed ? 12 : 36;
		for (size_t i = 0; i < arp.values.size(); ++i) {
			const int64_t u = arp.values[i] + base;
			const int unit = static_cast<int>(u < 0 ? 0 : (u > 95 ? 95 : u));
			if (i == 0) man.setArpeggioSSGSequenceData(n, 0, unit);
			else man.addArpeggioSSGSequenceData(n, unit);
		}
		if (arp.loop >= 0) {
			man.addArpeggioSSGLoop(n, InstrumentSequenceLoop(arp.loop, static_cast<int>(arp.values.size()) - 1, 1));
		}
	}
	return inst.release();
}
}

AbstractInstrument* DmpIO::load(const BinaryContainer& c, const std::string& name,
								std::weak_ptr<InstrumentsManager> instMan, int instNum) const
{
	std::shared_ptr<InstrumentsManager> man = foreign::lockManager(instMan);
	if (c.size() == 0) throw FileCorruptionError(TYPE, 0);
	const int version = c.readUint8(0);

	if (version == 0) {
		if (c.size() != 49) throw FileCorruptionError(TYPE, 1);
		const foreign::FmVoice v = readFmVoice(c, { 1, 2, 3, 4, 5 });
		return foreign::buildFmInstrument(*man, instNum, name, v, TYPE, { 1, 49 });
	}
	if (version < 9) throw FileCorruptionError(TYPE, 1);
	if (version == 9 && c.size() != 51) throw FileCorruptionError(TYPE, 1);

	size_t modePos = 1;
	if (version >= 11) {
		const int system = c.size() > 1 ? c.readUint8(1) : -1;
		if (system != 2 && system != 3 && system != 8 && system != 9) throw FileCorruptionError(TYPE, 2);
		modePos = 2;
	}
	if (modePos >= c.size()) throw FileCorruptionError(TYPE, modePos);
	const int mode = c.readUint8(modePos);

	if (mode == 1) {
		const FmLayout layout = version == 10 ? FmLayout{ 2, 3, 4, 5, 6 } : FmLayout{ 3, 4, 5, 6, 7 };
		const size_t end = layout.ops + 44;
		if (c.size() < end) throw FileCorruptionError(TYPE, c.size());
		const foreign::FmVoice v = readFmVoice(c, layout);
		return foreign::buildFmInstrument(*man, instNum, name, v, TYPE, { modePos + 1, end });
	}
	if (mode == 0) return loadSsg(c, version >= 11 ? 3 : 2, *man, name, instNum);
	// Neither FM nor SSG: there is no instrument to make, and saying so beats returning none.
	throw FileCorruptionError(TYPE, modePos);
}
}
