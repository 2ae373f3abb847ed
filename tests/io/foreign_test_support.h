#pragma once
// Helpers for the tests of the foreign file readers: byte fixtures and a manager whose
// properties of one kind are all taken.
#include <cmath>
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
	Bytes& append(const Bytes& o) { b.insert(b.end(), o.b.begin(), o.b.end()); return *this; }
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

#include "chip/emu/ymb_codec.h"
#include "io/abstract_bank_io.h"
#include "io/bank.h"
#include "io/file_corruption_error.h"

namespace foreign_test
{
// Decodes ADPCM-B bytes as the chip plays them, two samples per byte.
inline std::vector<int16_t> decode(const std::vector<uint8_t>& adpcm)
{
	std::vector<int16_t> pcm(adpcm.size() * 2);
	if (!adpcm.empty()) codec::ymb_decode(adpcm.data(), pcm.size(), pcm.data());
	return pcm;
}

// Root-mean-square difference between the decoded sound and the source, over the source's length.
inline double rmsError(const std::vector<int16_t>& decoded, const std::vector<int>& source)
{
	double sum = 0;
	for (size_t i = 0; i < source.size(); ++i) {
		const double d = decoded.at(i) - source[i];
		sum += d * d;
	}
	return source.empty() ? 0 : std::sqrt(sum / source.size());
}

// The corruption position of a bank read, or SIZE_MAX (with a failure) when it succeeds.
inline size_t bankCorruption(const io::AbstractBankIO& reader, const Bytes& b)
{
	try {
		std::unique_ptr<AbstractBank> bank(reader.load(b.container()));
	}
	catch (const io::FileCorruptionError& e) {
		EXPECT_EQ(e.getFileType(), io::FileType::Bank);
		return e.getPosition();
	}
	ADD_FAILURE() << "no corruption error";
	return SIZE_MAX;
}

// Takes an entry of a sample bank into a manager and checks what every sample bank sets.
inline InstrumentADPCM* takeSample(const AbstractBank& bank, size_t index, InstrumentsManager& man,
								   const std::shared_ptr<InstrumentsManager>& handle, int rootKey, int deltaN)
{
	AbstractInstrument* inst = bank.loadInstrument(index, handle, 3);
	auto* a = dynamic_cast<InstrumentADPCM*>(inst);
	EXPECT_NE(a, nullptr);
	if (!a) { delete inst; return nullptr; }
	const int s = a->getSampleNumber();
	EXPECT_EQ(man.getSampleADPCMRootKeyNumber(s), rootKey);
	EXPECT_EQ(man.getSampleADPCMRootDeltaN(s), deltaN);
	const auto data = man.getSampleADPCMRawSample(s);
	if (!data.empty()) {
		EXPECT_EQ(man.getSampleADPCMRepeatRange(s).first, 0u);
		EXPECT_EQ(man.getSampleADPCMRepeatRange(s).last, (data.size() - 1) / 32);
	}
	return a;
}
}
