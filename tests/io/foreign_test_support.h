#pragma once
// Helpers for the tests of the foreign file readers: byte fixtures and a manager whose
// properties of one kind are all taken.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>
#include "instrument/instrument_adpcm.h"
#include "instrument/instrument_fm.h"
#include "instrument/instrument_ssg.h"
#include "instrument/instruments_manager.h"
#include "io/binary_container.h"

namespace foreign_test
{
// A growing byte fixture with the writes the layouts need.
struct Bytes
{
	std::vector<uint8_t> b;

	Bytes& u8(int v) { b.push_back(static_cast<uint8_t>(v)); return *this; }
	Bytes& u8s(std::initializer_list<int> vs) { for (int v : vs) u8(v); return *this; }
	Bytes& fill(size_t n, int v = 0) { b.insert(b.end(), n, static_cast<uint8_t>(v)); return *this; }
	Bytes& u16(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
	Bytes& u16be(unsigned v) { return u8((v >> 8) & 0xFF).u8(v & 0xFF); }
	Bytes& u24(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF).u8((v >> 16) & 0xFF); }
	Bytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
	Bytes& str(const std::string& s) { b.insert(b.end(), s.begin(), s.end()); return *this; }
	// Writes at an absolute position, growing the fixture with zeros as needed.
	Bytes& at(size_t pos, std::initializer_list<int> vs)
	{
		if (b.size() < pos + vs.size()) b.resize(pos + vs.size(), 0);
		for (int v : vs) b[pos++] = static_cast<uint8_t>(v);
		return *this;
	}
	Bytes& at16(size_t pos, unsigned v) { return at(pos, { int(v & 0xFF), int((v >> 8) & 0xFF) }); }
	Bytes& at24(size_t pos, unsigned v) { return at(pos, { int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF) }); }
	Bytes& at32(size_t pos, uint32_t v) { return at16(pos, v & 0xFFFF).at16(pos + 2, v >> 16); }
	size_t size() const { return b.size(); }
	io::BinaryContainer container() const { return io::BinaryContainer(b); }
};

inline std::shared_ptr<InstrumentsManager> makeManager()
{
	return std::make_shared<InstrumentsManager>(false);
}

enum class Exhaust
{
	EnvelopeFM, LFOFM, ArpeggioFM, EnvelopeSSG, ArpeggioSSG, SampleADPCM
};

// Puts 128 instruments into the manager so that every property of the kind is in use.
// The instruments of the FM kinds other than the envelope share envelope 0.
inline void exhaust(InstrumentsManager& man, Exhaust kind)
{
	for (int n = 0; n < 128; ++n) {
		switch (kind) {
		case Exhaust::EnvelopeFM:
		case Exhaust::LFOFM:
		case Exhaust::ArpeggioFM:
		{
			auto* fm = new InstrumentFM(n, "", &man);
			if (kind == Exhaust::EnvelopeFM) fm->setEnvelopeNumber(n);
			if (kind == Exhaust::LFOFM) { fm->setLFOEnabled(true); fm->setLFONumber(n); }
			if (kind == Exhaust::ArpeggioFM) {
				fm->setArpeggioEnabled(FMOperatorType::All, true);
				fm->setArpeggioNumber(FMOperatorType::All, n);
			}
			man.addInstrument(fm);
			break;
		}
		case Exhaust::EnvelopeSSG:
		case Exhaust::ArpeggioSSG:
		{
			auto* ssg = new InstrumentSSG(n, "", &man);
			if (kind == Exhaust::EnvelopeSSG) { ssg->setEnvelopeEnabled(true); ssg->setEnvelopeNumber(n); }
			else { ssg->setArpeggioEnabled(true); ssg->setArpeggioNumber(n); }
			man.addInstrument(ssg);
			break;
		}
		case Exhaust::SampleADPCM:
		{
			auto* a = new InstrumentADPCM(n, "", &man);
			a->setSampleNumber(n);
			man.addInstrument(a);
			break;
		}
		}
	}
}

// The envelope values an FM import is judged by, per program operator (0-based).
struct OpValues
{
	int ar, dr, sr, rr, sl, tl, ks, ml, dt, ssgeg;
};

inline OpValues readOp(const InstrumentsManager& man, int env, int op)
{
	auto p = [&](int k) { return man.getEnvelopeFMParameter(env, static_cast<FMEnvelopeParameter>(2 + 9 * op + k)); };
	return { p(0), p(1), p(2), p(3), p(4), p(5), p(6), p(7), p(8),
			 man.getEnvelopeFMParameter(env, static_cast<FMEnvelopeParameter>(38 + op)) };
}

inline std::string describe(const OpValues& v)
{
	return "AR " + std::to_string(v.ar) + " DR " + std::to_string(v.dr) + " SR " + std::to_string(v.sr)
		   + " RR " + std::to_string(v.rr) + " SL " + std::to_string(v.sl) + " TL " + std::to_string(v.tl)
		   + " KS " + std::to_string(v.ks) + " ML " + std::to_string(v.ml) + " DT " + std::to_string(v.dt)
		   + " SSGEG " + std::to_string(v.ssgeg);
}

inline bool operator==(const OpValues& a, const OpValues& b)
{
	return describe(a) == describe(b);
}

// Every operator value must stay inside the chip's field widths.
inline bool withinChipRange(const OpValues& v)
{
	return v.ar >= 0 && v.ar <= 31 && v.dr >= 0 && v.dr <= 31 && v.sr >= 0 && v.sr <= 31 && v.rr >= 0
		   && v.rr <= 15 && v.sl >= 0 && v.sl <= 15 && v.tl >= 0 && v.tl <= 127 && v.ks >= 0 && v.ks <= 3
		   && v.ml >= 0 && v.ml <= 15 && v.dt >= 0 && v.dt <= 7 && v.ssgeg >= -1 && v.ssgeg <= 7;
}
}
