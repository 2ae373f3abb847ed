#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>
#include "instrument/instrument_adpcm.h"
#include "instrument/instrument_drumkit.h"
#include "instrument/instrument_fm.h"
#include "instrument/instrument_ssg.h"
#include "instrument/instruments_manager.h"
#include "module/module.h"
#include "io/file_corruption_error.h"
#include "io/file_version_error.h"
#include "io/native_file.h"
#include "io/instrument_io.h"
#include "io/oci_io.h"
#include "io/ocm_io.h"
#include "io/property_records.h"
#include "ocm_instrument_fixture.h"
#include "record_copy.h"

namespace
{
using Bytes = io::BinaryContainer;
using O = FMOperatorType;

Bytes save(const std::shared_ptr<InstrumentsManager>& m, int n)
{
	Bytes c;
	io::OciIO().save(c, m, n);
	return c;
}

template <class T>
std::unique_ptr<T> load(const Bytes& c, const std::shared_ptr<InstrumentsManager>& m, int n = 100)
{
	std::unique_ptr<AbstractInstrument> inst(io::OciIO().load(c, "file name", m, n));
	auto* typed = dynamic_cast<T*>(inst.get());
	if (!typed) throw std::logic_error("wrong kind");
	inst.release();
	return std::unique_ptr<T>(typed);
}

std::shared_ptr<InstrumentsManager> filled()
{
	auto m = std::make_shared<InstrumentsManager>(true);
	fixture::fillInstruments(*m);
	return m;
}

TEST(OciInstrument, WritesFMArpeggioIndicesAndGivesEachStoredArpeggioItsOwnNumber)
{
	auto m = filled();
	const Bytes file = save(m, fixture::FM_LEAD);
	const size_t data = 41 + 4;  // name "lead"
	const std::vector<uint8_t> arpIndices = { 0, 1, 0, 1, 0 };  // 5 first, then 9
	const std::vector<uint8_t> pitchIndices = { 0x80, 0x80, 0, 0x80, 0x80 };
	for (size_t k = 0; k < 5; ++k) {
		EXPECT_EQ(file.readUint8(data + 1 + k), arpIndices[k]) << "arpeggio byte " << k;
		EXPECT_EQ(file.readUint8(data + 6 + k), pitchIndices[k]) << "pitch byte " << k;
	}
	EXPECT_EQ(file.readUint8(data), 1 << 3);  // envelope reset of operator 3

	// Loaded into the manager it came from: the stored arpeggios 5 and 9 are in use there,
	// so both get new numbers, different from each other.
	auto fm = load<InstrumentFM>(file, m);
	EXPECT_EQ(fm->getNumber(), 100);
	EXPECT_EQ(fm->getName(), "lead");
	const int a = fm->getArpeggioNumber(O::All);
	const int b = fm->getArpeggioNumber(O::Op1);
	for (O op : { O::All, O::Op1, O::Op2, O::Op3, O::Op4 }) EXPECT_TRUE(fm->getArpeggioEnabled(op));
	EXPECT_EQ(fm->getArpeggioNumber(O::Op2), a);
	EXPECT_EQ(fm->getArpeggioNumber(O::Op4), a);
	EXPECT_EQ(fm->getArpeggioNumber(O::Op3), b);
	EXPECT_NE(a, b);
	for (int n : { a, b }) EXPECT_TRUE(n != 5 && n != 9) << n;
	EXPECT_EQ(m->getArpeggioFMSequence(a), m->getArpeggioFMSequence(5));
	EXPECT_EQ(m->getArpeggioFMLoopRoot(a).getAllInnerLoops(), m->getArpeggioFMLoopRoot(5).getAllInnerLoops());
	EXPECT_EQ(m->getArpeggioFMRelease(a), m->getArpeggioFMRelease(5));
	EXPECT_EQ(m->getArpeggioFMType(a), SequenceType::Fixed);
	EXPECT_EQ(m->getArpeggioFMSequence(b), m->getArpeggioFMSequence(9));
	EXPECT_TRUE(fm->getPitchEnabled(O::Op2));
	EXPECT_FALSE(fm->getPitchEnabled(O::All));
	EXPECT_EQ(m->getPitchFMType(fm->getPitchNumber(O::Op2)), SequenceType::Relative);
	EXPECT_TRUE(fm->getEnvelopeResetEnabled(O::Op3));
	EXPECT_FALSE(fm->getEnvelopeResetEnabled(O::All));

	const int env = fm->getEnvelopeNumber();
	EXPECT_NE(env, 3);
	for (int p = 0; p <= static_cast<int>(FMEnvelopeParameter::SSGEG4); ++p) {
		const auto param = static_cast<FMEnvelopeParameter>(p);
		EXPECT_EQ(m->getEnvelopeFMParameter(env, param), m->getEnvelopeFMParameter(3, param)) << p;
	}
	EXPECT_FALSE(m->getEnvelopeFMOperatorEnabled(env, 3));
	EXPECT_TRUE(fm->getLFOEnabled());
	EXPECT_EQ(m->getLFOFMparameter(fm->getLFONumber(), FMLFOParameter::COUNT), 12);
	EXPECT_TRUE(fm->getOperatorSequenceEnabled(FMEnvelopeParameter::AR1));
	EXPECT_FALSE(fm->getOperatorSequenceEnabled(FMEnvelopeParameter::AR2));
	EXPECT_EQ(m->getOperatorSequenceFMSequence(FMEnvelopeParameter::AR1, fm->getOperatorSequenceNumber(FMEnvelopeParameter::AR1)),
			  m->getOperatorSequenceFMSequence(FMEnvelopeParameter::AR1, 4));
	EXPECT_TRUE(fm->getPanEnabled());
	EXPECT_EQ(m->getPanFMSequence(fm->getPanNumber()), m->getPanFMSequence(1));

	// Adding it registers it as the only user of its new properties.
	const int added = fm->getNumber();
	m->addInstrument(fm.release());
	EXPECT_EQ(m->getArpeggioFMUsers(a).count(added), 3u);
	EXPECT_EQ(m->getArpeggioFMUsers(b).count(added), 2u);
}

TEST(OciInstrument, ReadsSeveralRecordsOfOneKindIntoDistinctFreeNumbersInAnEmptyManager)
{
	auto from = filled();
	const Bytes fmFile = save(from, fixture::FM_LEAD);
	const Bytes kitFile = save(from, fixture::DRUMS);

	auto m = std::make_shared<InstrumentsManager>(false);
	auto fm = load<InstrumentFM>(fmFile, m);
	EXPECT_EQ(fm->getArpeggioNumber(O::All), 0);
	EXPECT_EQ(fm->getArpeggioNumber(O::Op1), 1);

	// Keys 10, 20, 30 on samples 7, 7, 2: indices 0, 0, 1, and sample 7's record first.
	const size_t keys = 41 + 3;
	for (size_t k = 0; k < 3; ++k) {
		EXPECT_EQ(kitFile.readUint8(keys + 1 + 4 * k), 10 * (k + 1));
		EXPECT_EQ(kitFile.readUint8(keys + 2 + 4 * k), k == 2 ? 1 : 0);
	}
	auto kit = load<InstrumentDrumkit>(kitFile, m, 101);
	const int s10 = kit->getSampleNumber(10);
	EXPECT_EQ(kit->getSampleNumber(20), s10);
	const int s30 = kit->getSampleNumber(30);
	EXPECT_EQ(s10, 0);
	EXPECT_EQ(s30, 1);
	EXPECT_EQ(m->getSampleADPCMRawSample(s10), from->getSampleADPCMRawSample(7));
	EXPECT_EQ(m->getSampleADPCMRawSample(s30), from->getSampleADPCMRawSample(2));
	EXPECT_EQ(kit->getPitch(10), -1);
	EXPECT_EQ(kit->getPan(20), 1);
}

TEST(OciInstrument, RoundTripsSSGAndADPCMInstruments)
{
	auto m = filled();
	auto ssg = load<InstrumentSSG>(save(m, fixture::SSG_SOUND), m);
	EXPECT_EQ(ssg->getName(), "square");
	ASSERT_TRUE(ssg->getWaveformEnabled() && ssg->getToneNoiseEnabled() && ssg->getEnvelopeEnabled()
				&& ssg->getArpeggioEnabled() && ssg->getPitchEnabled());
	EXPECT_EQ(m->getWaveformSSGSequence(ssg->getWaveformNumber()), m->getWaveformSSGSequence(1));
	EXPECT_EQ(m->getToneNoiseSSGSequence(ssg->getToneNoiseNumber()), m->getToneNoiseSSGSequence(2));
	EXPECT_EQ(m->getEnvelopeSSGSequence(ssg->getEnvelopeNumber()), m->getEnvelopeSSGSequence(3));
	EXPECT_EQ(m->getEnvelopeSSGRelease(ssg->getEnvelopeNumber()), m->getEnvelopeSSGRelease(3));
	EXPECT_EQ(m->getPitchSSGSequence(ssg->getPitchNumber()), m->getPitchSSGSequence(5));

	auto adpcm = load<InstrumentADPCM>(save(m, fixture::ADPCM_SOUND), m);
	const int s = adpcm->getSampleNumber();
	EXPECT_NE(s, 2);
	EXPECT_EQ(m->getSampleADPCMRawSample(s), m->getSampleADPCMRawSample(2));
	EXPECT_EQ(m->getSampleADPCMRootKeyNumber(s), 67);
	EXPECT_EQ(m->getSampleADPCMRootDeltaN(s), 0x3A00);
	EXPECT_TRUE(m->isSampleADPCMRepeatable(s));
	EXPECT_EQ(m->getSampleADPCMRepeatRange(s), (SampleRepeatRange{ 1, 2 }));
	ASSERT_TRUE(adpcm->getEnvelopeEnabled() && adpcm->getArpeggioEnabled() && adpcm->getPitchEnabled() && adpcm->getPanEnabled());
	EXPECT_EQ(m->getPanADPCMSequence(adpcm->getPanNumber()), m->getPanADPCMSequence(4));
}

// Hand-built instrument files in older layouts.
struct OciWriter
{
	Bytes c;
	size_t instLen = 0, propLen = 0;
	OciWriter(uint32_t version, const std::string& name, uint8_t kind)
	{
		io::appendNativeHeader(c, io::INSTRUMENT_MAGIC, version);
		instLen = io::beginSection(c, "INSTRMNT");
		io::appendText(c, name);
		c.appendUint8(kind);
	}
	void props()
	{
		io::fillLength32(c, instLen);
		propLen = io::beginSection(c, "INSTPROP");
	}
	Bytes finish()
	{
		io::fillLength32(c, propLen);
		io::finishNativeFile(c);
		return c;
	}
};

// An FM envelope body, which no version changed.
void appendEnvelope(Bytes& c)
{
	InstrumentsManager m(true);
	m.setEnvelopeFMParameter(0, FMEnvelopeParameter::AL, 4);
	c.appendUint8(io::PROPERTY_ENVELOPE_FM);
	io::writePropertyBody(c, io::PROPERTY_ENVELOPE_FM, 0, m);
}

TEST(OciInstrument, ReadsOlderLayouts)
{
	{
		SCOPED_TRACE("1.0.0 FM: one arpeggio record for all operators, 4-byte units, no type byte");
		OciWriter w(0x010000, "old", 0);
		w.c.appendUint8(0x01);  // reset of all operators; no index bytes before 1.1.0
		w.props();
		appendEnvelope(w.c);
		w.c.appendUint8(io::PROPERTY_ARPEGGIO_FM);
		for (uint8_t b : { 15, 0, 2, 0, 50, 0, 0xAA, 0xBB, 60, 0, 0xCC, 0xDD, 0, 0, 0 }) w.c.appendUint8(b);
		auto m = std::make_shared<InstrumentsManager>(true);
		auto fm = load<InstrumentFM>(w.finish(), m);
		EXPECT_TRUE(fm->getEnvelopeResetEnabled(O::All));
		ASSERT_TRUE(fm->getArpeggioEnabled(O::All));
		for (O op : { O::Op1, O::Op2, O::Op3, O::Op4 }) EXPECT_FALSE(fm->getArpeggioEnabled(op));
		const auto units = m->getArpeggioFMSequence(fm->getArpeggioNumber(O::All));
		ASSERT_EQ(units.size(), 2u);
		EXPECT_EQ(units[0].data, 50);
		EXPECT_EQ(units[1].data, 60);
		EXPECT_EQ(m->getEnvelopeFMParameter(fm->getEnvelopeNumber(), FMEnvelopeParameter::AL), 4);
	}
	{
		SCOPED_TRACE("1.4.0 drum kit: 3-byte keys read with pan 3");
		OciWriter w(0x010400, "", 3);
		w.c.appendUint8(2);
		for (uint8_t b : { 40, 0, 0xFF, 41, 0, 2 }) w.c.appendUint8(b);
		w.props();
		w.c.appendUint8(io::PROPERTY_SAMPLE_ADPCM);
		// Sample body of a 1.4.0 file: no repeat range.
		for (uint8_t b : { 16, 0, 0, 0, 60, 0x00, 0x10, 0, 4, 0, 0, 0, 1, 2, 3, 4 }) w.c.appendUint8(b);
		auto m = std::make_shared<InstrumentsManager>(true);
		auto kit = load<InstrumentDrumkit>(w.finish(), m);
		EXPECT_EQ(kit->getName(), "");
		EXPECT_EQ(kit->getPan(40), 3);
		EXPECT_EQ(kit->getPan(41), 3);
		EXPECT_EQ(kit->getPitch(40), -1);
		EXPECT_EQ(kit->getSampleNumber(41), kit->getSampleNumber(40));
		EXPECT_EQ(m->getSampleADPCMRawSample(kit->getSampleNumber(40)), (std::vector<uint8_t>{ 1, 2, 3, 4 }));
	}
	{
		SCOPED_TRACE("no property record at all: the constructor's settings");
		OciWriter w(0x010501, "bare", 0);
		for (int k = 0; k < 11; ++k) w.c.appendUint8(k == 0 ? 0 : 0x80);
		w.props();
		auto m = std::make_shared<InstrumentsManager>(true);
		auto fm = load<InstrumentFM>(w.finish(), m);
		EXPECT_EQ(fm->getEnvelopeNumber(), 0);
		EXPECT_FALSE(fm->getLFOEnabled());
		EXPECT_FALSE(fm->getArpeggioEnabled(O::All));
		EXPECT_TRUE(m->getEnvelopeFMEntriedIndices().empty());
	}
}

TEST(OciInstrument, ReportsEachFaultAtItsPosition)
{
	auto src = filled();
	const Bytes good = save(src, fixture::FM_LEAD);
	const size_t L = good.readUint32(32);
	struct Case { const char* name; std::function<void(std::vector<uint8_t>&)> spoil; size_t position; };
	const Case cases[] = {
		{ "magic", [](std::vector<uint8_t>& v) { v[15] = 'x'; }, 0 },
		{ "no INSTRMNT tag", [](std::vector<uint8_t>& v) { v[24] = 'i'; }, 24 },
		{ "kind 4", [](std::vector<uint8_t>& v) { v[40 + 4] = 4; }, 41 + 4 },
		{ "no INSTPROP tag", [L](std::vector<uint8_t>& v) { v[32 + L + 7] = 0; }, 32 + L },
		// Reported at the code byte itself: the instrument file's records start 44 + L in.
		{ "unknown record code", [L](std::vector<uint8_t>& v) { v[44 + L] = 0x2B; }, 44 + L },
		{ "a record of another instrument kind", [L](std::vector<uint8_t>& v) { v[44 + L] = 0x31; }, 44 + L },
		// The stated file length must fit the file, as a module's must.
		{ "stated length 0xFFFFFFFF", [](std::vector<uint8_t>& v) { std::fill(v.begin() + 16, v.begin() + 20, 0xFF); }, 16 },
		{ "stated length one past the file", [](std::vector<uint8_t>& v) { v[16] = static_cast<uint8_t>(v.size() - 16 + 1); v[17] = static_cast<uint8_t>((v.size() - 16 + 1) >> 8); v[18] = v[19] = 0; }, 16 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		std::vector<uint8_t> v = good.toVector();
		c.spoil(v);
		auto m = std::make_shared<InstrumentsManager>(true);
		try {
			load<InstrumentFM>(Bytes(v), m);
			ADD_FAILURE() << "loaded";
		}
		catch (const io::FileCorruptionError& e) {
			EXPECT_EQ(e.getFileType(), io::FileType::Instrument);
			EXPECT_EQ(e.getPosition(), c.position);
		}
	}
	std::vector<uint8_t> newer = good.toVector();
	newer[20] = 0x02;  // 1.5.2
	auto m = std::make_shared<InstrumentsManager>(true);
	EXPECT_THROW(load<InstrumentFM>(Bytes(newer), m), io::FileVersionError);

	// Cut short anywhere, the reader fails cleanly.
	const std::vector<uint8_t> v = good.toVector();
	for (size_t cut = 0; cut < v.size(); ++cut) {
		auto target = std::make_shared<InstrumentsManager>(true);
		EXPECT_ANY_THROW(load<InstrumentFM>(Bytes(std::vector<uint8_t>(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(cut))), target))
			<< "cut at " << cut;
	}
}

size_t corruptionAt(const std::vector<uint8_t>& v)
{
	auto m = std::make_shared<InstrumentsManager>(true);
	try {
		std::unique_ptr<AbstractInstrument>(io::OciIO().load(Bytes(v), "file name", m, 100));
	}
	catch (const io::FileCorruptionError& e) {
		EXPECT_EQ(e.getFileType(), io::FileType::Instrument);
		return e.getPosition();
	}
	return SIZE_MAX;
}

// Inserts a byte at pos and counts it in each uint32 length field given (and the file's).
std::vector<uint8_t> withByteInside(const Bytes& good, size_t pos, uint8_t byte, const std::vector<size_t>& lengths)
{
	std::vector<uint8_t> v = good.toVector();
	v.insert(v.begin() + static_cast<std::ptrdiff_t>(pos), byte);
	Bytes c(v);
	c.writeUint32(16, good.readUint32(16) + 1);
	for (const size_t at : lengths) c.writeUint32(at, good.readUint32(at) + 1);
	return c.toVector();
}

// The stated file length covers the file exactly, and each record's fields fill its stated
// length: a file cut at its property section, or with a byte more or less in a record, is
// refused where the damage shows, never read as another instrument.
TEST(OciInstrument, RefusesALengthThatDoesNotMatchWhatItHolds)
{
	auto src = filled();
	for (const int inst : { fixture::FM_LEAD, fixture::DRUMS }) {
		SCOPED_TRACE("instrument " + std::to_string(inst));
		const Bytes good = save(src, inst);
		const size_t L = good.readUint32(32);
		const size_t prop = 32 + L;          // the property section's tag
		const size_t record = prop + 12;     // its first record's code
		const size_t width = good.readUint8(record) == io::PROPERTY_SAMPLE_ADPCM ? 4 : 1;
		const size_t recordEnd = record + 1 + (width == 1 ? good.readUint8(record + 1) : good.readUint32(record + 1));
		for (const uint32_t length : { 0u, static_cast<uint32_t>(prop - 16), static_cast<uint32_t>(good.size() - 17) }) {
			Bytes c(good.toVector());
			c.writeUint32(16, length);
			EXPECT_EQ(corruptionAt(c.toVector()), 16u) << "stated length " << length;
		}
		std::vector<uint8_t> trailing = good.toVector();
		trailing.push_back(0);
		EXPECT_EQ(corruptionAt(trailing), 16u) << "a byte behind the stated end";

		EXPECT_EQ(corruptionAt(withByteInside(good, prop, 0, { 32 })), prop) << "instrument section a byte longer";
		EXPECT_EQ(corruptionAt(withByteInside(good, good.size(), 0, {})), good.size()) << "a byte after the last section";
		EXPECT_EQ(corruptionAt(withByteInside(good, good.size(), 0xFF, { prop + 8 })), good.size())
			<< "property section a byte longer";
		std::vector<uint8_t> longer = withByteInside(good, recordEnd, 0, { prop + 8 });
		ASSERT_NE(longer[record + 1], 0xFF);
		++longer[record + 1];  // the low byte of its length, whatever the width
		EXPECT_EQ(corruptionAt(longer), recordEnd) << "property record a byte longer";
		std::vector<uint8_t> shorter = good.toVector();
		--shorter[32];
		const size_t pos = corruptionAt(shorter);
		EXPECT_GE(pos, 36u) << "instrument section a byte shorter";
		EXPECT_LE(pos, prop) << "instrument section a byte shorter";
	}
}

TEST(OciInstrument, IgnoresIndicesThatNameNoRecordAndRefusesRecordsThatNoKeyNames)
{
	auto src = filled();
	std::vector<uint8_t> fm = save(src, fixture::FM_LEAD).toVector();
	fm[41 + 4 + 5] = 7;  // operator 4's arpeggio: there are only two records
	auto m = std::make_shared<InstrumentsManager>(true);
	auto inst = load<InstrumentFM>(Bytes(fm), m);
	EXPECT_FALSE(inst->getArpeggioEnabled(O::Op4));
	EXPECT_TRUE(inst->getArpeggioEnabled(O::Op2));

	// Keys 10 and 20 share one sample record, key 30 names the other; pointing key 30 at
	// key 10's record leaves the other without a key.
	std::vector<uint8_t> kit = save(src, fixture::DRUMS).toVector();
	const size_t keys = 41 + 3;  // name "kit"
	ASSERT_EQ(kit[keys], 3);
	size_t at10 = 0, at20 = 0, at30 = 0;
	for (size_t k = 0; k < 3; ++k) {
		if (kit[keys + 1 + 4 * k] == 10) at10 = keys + 2 + 4 * k;
		if (kit[keys + 1 + 4 * k] == 20) at20 = keys + 2 + 4 * k;
		if (kit[keys + 1 + 4 * k] == 30) at30 = keys + 2 + 4 * k;
	}
	ASSERT_TRUE(at10 && at30);
	ASSERT_NE(kit[at10], kit[at30]);
	std::vector<uint8_t> unnamed = kit;
	unnamed[at30] = unnamed[at10];
	EXPECT_THROW(load<InstrumentDrumkit>(Bytes(unnamed), m), io::FileCorruptionError);
	// A key naming a record the file does not hold is refused at that key.
	std::vector<uint8_t> missing = kit;
	missing[at20] = 5;
	try {
		load<InstrumentDrumkit>(Bytes(missing), m);
		ADD_FAILURE() << "loaded";
	}
	catch (const io::FileCorruptionError& e) {
		EXPECT_EQ(e.getPosition(), at20 - 1);
	}
}

// What the manager holds: the instrument and property sections of a module saved with it.
std::vector<uint8_t> imageOf(const std::shared_ptr<InstrumentsManager>& m)
{
	Bytes c;
	io::OcmIO().save(c, std::make_shared<Module>(), m);
	return c.toVector();
}

// No writer repeats a record: read again, a copy of a sequence record took the first one's
// number and merged into it (ten steps read as nineteen), and other copies stayed in the
// manager unused. A kind holds one record, but for the FM arpeggios and pitches, one for each
// index the operators name, and the samples of a kit, one for each index its keys name; a
// copy of any is refused where it starts, and the manager stays as it was.
TEST(OciInstrument, RefusesARecordThatComesTwiceAndLeavesTheManagerAsItWas)
{
	auto src = filled();
	struct Case
	{
		const char* name;
		int instrument;
		int code;  // the first record of this kind is copied behind the last; -1: the first key
	};
	const Case cases[] = {
		{ "FM envelope", fixture::FM_LEAD, io::PROPERTY_ENVELOPE_FM },
		{ "FM LFO", fixture::FM_LEAD, io::PROPERTY_LFO_FM },
		{ "FM operator sequence", fixture::FM_LEAD, io::PROPERTY_OPERATOR_SEQUENCE_FM_FIRST + static_cast<int>(FMEnvelopeParameter::AR1) },
		{ "FM arpeggio that no operator names", fixture::FM_LEAD, io::PROPERTY_ARPEGGIO_FM },
		{ "FM pitch that no operator names", fixture::FM_LEAD, io::PROPERTY_PITCH_FM },
		{ "SSG envelope", fixture::SSG_SOUND, io::PROPERTY_ENVELOPE_SSG },
		{ "SSG waveform", fixture::SSG_SOUND, io::PROPERTY_WAVEFORM_SSG },
		{ "ADPCM sample", fixture::ADPCM_SOUND, io::PROPERTY_SAMPLE_ADPCM },
		{ "ADPCM pan", fixture::ADPCM_SOUND, io::PROPERTY_PAN_ADPCM },
		{ "drum-kit key", fixture::DRUMS, -1 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		const Bytes good = save(src, c.instrument);
		const size_t L = good.readUint32(32);
		// The copied bytes go in at copyAt, and every length over them grows by their size.
		size_t from = 0, size = 0, copyAt = good.size();
		std::vector<size_t> counts, lengths;
		if (c.code < 0) {
			const size_t count = 41 + good.readUint32(36);
			ASSERT_EQ(good.readUint8(count - 1), static_cast<uint8_t>(InstrumentType::Drumkit));
			from = count + 1;
			size = 4;
			copyAt = from + size;
			lengths.push_back(32);
			counts.push_back(count);
		}
		else {
			from = 44 + L;
			while (from < good.size() && good.readUint8(from) != c.code) {
				from += 1 + io::readPropertyBodyLength(good, from + 1, good.readUint8(from));
			}
			ASSERT_LT(from, good.size());
			size = 1 + io::readPropertyBodyLength(good, from + 1, c.code);
			lengths.push_back(40 + L);
		}
		const Bytes bad = withCopy(good, from, size, copyAt, counts, lengths);
		auto m = filled();
		const std::vector<uint8_t> before = imageOf(m);
		try {
			std::unique_ptr<AbstractInstrument>(io::InstrumentIO::getInstance()->loadInstrument(bad, "copy.oci", m, 100));
			ADD_FAILURE() << "loaded";
		}
		catch (const io::FileCorruptionError& e) {
			EXPECT_EQ(e.getFileType(), io::FileType::Instrument);
			EXPECT_EQ(e.getPosition(), copyAt);
		}
		EXPECT_TRUE(imageOf(m) == before) << "the manager changed";
	}
}

TEST(OciInstrument, FailsWithoutAFreeEnvelopeAndLeavesTheManagerAsItWas)
{
	auto src = filled();
	const Bytes file = save(src, fixture::FM_LEAD);
	auto m = std::make_shared<InstrumentsManager>(true);
	for (int n = 0; n < 128; ++n) m->setEnvelopeFMParameter(n, FMEnvelopeParameter::FB, 1);  // all edited
	const std::vector<int> arpsBefore = m->getArpeggioFMEntriedIndices();
	const size_t L = file.readUint32(32);
	try {
		load<InstrumentFM>(file, m);
		ADD_FAILURE() << "loaded";
	}
	catch (const io::FileCorruptionError& e) {
		EXPECT_EQ(e.getPosition(), 44 + L + 1);
	}
	EXPECT_EQ(m->getArpeggioFMEntriedIndices(), arpsBefore);
	EXPECT_TRUE(m->getInstrumentIndices().empty());
}
}
