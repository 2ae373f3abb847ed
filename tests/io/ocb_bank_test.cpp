/*
 * Checks instrument banks by a round trip: a filled manager is saved to bytes, the bytes are
 * opened as a bank, and its entries are imported into a fresh manager and compared with the
 * source. Opening and importing are separate steps, and the tests pin which of them refuses a
 * given fault and at which position. Most of the damaged files start from a good one, with one
 * change at an offset worked out from the file's own length fields. Those offsets rest on one
 * layout: the instrument section's tag at 24, its length at 32, its record count at 36 and its
 * first record at 37, then the property section.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>
#include "instrument/instrument_adpcm.h"
#include "instrument/instrument_drumkit.h"
#include "instrument/instrument_fm.h"
#include "instrument/instrument_ssg.h"
#include "instrument/instruments_manager.h"
#include "io/file_corruption_error.h"
#include "io/file_version_error.h"
#include "io/native_file.h"
#include "io/oc_bank.h"
#include "io/ocb_io.h"
#include "io/property_records.h"
#include "ocm_instrument_fixture.h"
#include "record_copy.h"

namespace
{
using Bytes = io::BinaryContainer;
using O = FMOperatorType;

// A new manager for each call, so a test can edit its source without touching another's.
std::shared_ptr<InstrumentsManager> filled()
{
	auto m = std::make_shared<InstrumentsManager>(true);
	fixture::fillInstruments(*m);
	return m;
}

Bytes save(const std::shared_ptr<InstrumentsManager>& m, const std::vector<int>& nums)
{
	Bytes c;
	io::OcbIO().save(c, m, nums);
	return c;
}

// The caller owns the bank. Several tests pass a temporary, so the bank has to work after c is
// gone.
std::unique_ptr<AbstractBank> load(const Bytes& c)
{
	return std::unique_ptr<AbstractBank>(io::OcbIO().load(c));
}

// Imports entry index of the bank as instrument n of m. The result is not yet in m; a test that
// wants to ask m about it by number must add it first.
template <class T>
std::unique_ptr<T> take(const AbstractBank& bank, size_t index, const std::shared_ptr<InstrumentsManager>& m, int n)
{
	std::unique_ptr<AbstractInstrument> inst(bank.loadInstrument(index, m, n));
	// inst keeps ownership until the cast has succeeded, so the throw below frees an instrument of
	// the wrong kind.
	auto* typed = dynamic_cast<T*>(inst.get());
	if (!typed) throw std::logic_error("wrong kind");
	inst.release();
	return std::unique_ptr<T>(typed);
}

// (file code, property number) of every record in the bank's property section, in order.
std::vector<std::pair<int, int>> records(const Bytes& bank)
{
	// L is the instrument section's length, counted from its field at 32. The property section's
	// tag is therefore at 32 + L, its own length at 40 + L and its first group at 44 + L.
	const size_t L = bank.readUint32(32);
	const size_t end = 40 + L + bank.readUint32(40 + L);
	std::vector<std::pair<int, int>> out;
	size_t p = 44 + L;
	while (p < end) {
		// A group is a code byte, a count byte and that many records, each a number byte followed
		// by its body.
		const int code = bank.readUint8(p);
		const int count = bank.readUint8(p + 1);
		p += 2;
		for (int k = 0; k < count; ++k) {
			out.emplace_back(code, bank.readUint8(p));
			// The 1 is the number byte; the body length includes the body's own length field, so p
			// lands on the next record or group.
			p += 1 + io::readPropertyBodyLength(bank, p + 1, code);
		}
	}
	return out;
}

size_t countOf(const std::vector<std::pair<int, int>>& recs, int code, int n)
{
	size_t c = 0;
	for (const auto& r : recs) c += r.first == code && r.second == n;
	return c;
}

TEST(OcbBank, StoresASharedPropertyOnceAndImportsEachInstrumentWithItsOwnCopy)
{
	auto src = filled();
	const Bytes file = save(src, { fixture::FM_LEAD, fixture::FM_SHARE });
	const auto recs = records(file);
	EXPECT_EQ(countOf(recs, 0x00, 3), 1u);  // envelope 3, used by both
	EXPECT_EQ(countOf(recs, 0x28, 5), 1u);  // arpeggio 5, used by both
	EXPECT_EQ(countOf(recs, 0x28, 9), 1u);
	EXPECT_EQ(countOf(recs, 0x01, 5), 0u);  // FM_SHARE's LFO is off
	for (const auto& r : recs) EXPECT_LT(r.first, 0x30) << "no SSG or ADPCM property was exported";

	auto bank = load(file);
	ASSERT_EQ(bank->getNumInstruments(), 2u);
	EXPECT_EQ(bank->getInstrumentIdentifier(0), "0");
	EXPECT_EQ(bank->getInstrumentIdentifier(1), "1");
	EXPECT_EQ(bank->getInstrumentName(0), "lead");
	EXPECT_EQ(bank->getInstrumentName(1), "");

	auto m = std::make_shared<InstrumentsManager>(true);
	auto lead = take<InstrumentFM>(*bank, 0, m, 10);
	// The first import joins the manager before the second one starts, so the second must find
	// properties beside those in use. The look-ups by number 10 need it there as well.
	m->addInstrument(lead.release());
	auto share = take<InstrumentFM>(*bank, 1, m, 11);
	EXPECT_NE(share->getEnvelopeNumber(), m->getInstrumentFMEnvelope(10));
	// Both copies must hold the source's value: different numbers alone would not show that the
	// second envelope was filled.
	EXPECT_EQ(m->getEnvelopeFMParameter(share->getEnvelopeNumber(), FMEnvelopeParameter::TL2), 40);
	EXPECT_EQ(m->getEnvelopeFMParameter(m->getInstrumentFMEnvelope(10), FMEnvelopeParameter::TL2), 40);
	EXPECT_NE(share->getArpeggioNumber(O::All), m->getInstrumentFMArpeggio(10, O::All));
	EXPECT_EQ(m->getArpeggioFMSequence(share->getArpeggioNumber(O::All)), src->getArpeggioFMSequence(5));
	EXPECT_FALSE(share->getLFOEnabled());
	EXPECT_EQ(share->getLFONumber(), 5);  // a switched-off reference keeps its number

	// Within one instrument, operators that shared a property share one again.
	const int all = m->getInstrumentFMArpeggio(10, O::All);
	const int op1 = m->getInstrumentFMArpeggio(10, O::Op1);
	EXPECT_NE(all, op1);
	// Op2 and Op4 follow All, and Op3 follows Op1: the sharing inside the instrument is rebuilt
	// although the numbers may differ from the source.
	EXPECT_EQ(m->getInstrumentFMArpeggio(10, O::Op2), all);
	EXPECT_EQ(m->getInstrumentFMArpeggio(10, O::Op4), all);
	EXPECT_EQ(m->getInstrumentFMArpeggio(10, O::Op3), op1);
	EXPECT_EQ(m->getArpeggioFMSequence(op1), src->getArpeggioFMSequence(9));
	EXPECT_EQ(m->getArpeggioFMType(all), SequenceType::Fixed);
	EXPECT_TRUE(m->getInstrumentFMPanEnabled(10));
	EXPECT_EQ(m->getPanFMSequence(m->getInstrumentFMPan(10)), src->getPanFMSequence(1));
	EXPECT_EQ(m->getPitchFMType(m->getInstrumentFMPitch(10, O::Op2)), SequenceType::Relative);
}

TEST(OcbBank, WritesOnlyWhatTheExportedInstrumentsNeed)
{
	auto src = filled();
	src->addInstrument(20, InstrumentType::FM, "plain");  // unedited envelope 0
	struct Case { const char* name; std::vector<int> nums; std::vector<int> codesPresent; std::vector<int> codesAbsent; };
	// The lists hold property codes. 0x34 is expected for SSG and for ADPCM, because ADPCM pans
	// are stored under the SSG pitch code.
	const Case cases[] = {
		{ "an unedited envelope is left out", { 20 }, {}, { 0x00 } },
		{ "SSG alone", { fixture::SSG_SOUND }, { 0x30, 0x31, 0x32, 0x33, 0x34 }, { 0x00, 0x28, 0x40, 0x41 } },
		{ "ADPCM alone", { fixture::ADPCM_SOUND }, { 0x40, 0x41, 0x42, 0x43, 0x34 }, { 0x30, 0x00 } },
		{ "drum kit alone", { fixture::DRUMS }, { 0x40 }, { 0x41, 0x34 } },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		const auto recs = records(save(src, c.nums));
		for (int code : c.codesPresent) {
			bool found = false;
			for (const auto& r : recs) found |= r.first == code;
			EXPECT_TRUE(found) << std::hex << code;
		}
		// An absent code fails at the record that carries it, so this loop also passes when the
		// bank has no records, as the first case allows.
		for (const auto& r : recs) {
			for (int code : c.codesAbsent) EXPECT_NE(r.first, code) << std::hex << code;
		}
	}
	// The left-out envelope must still come back with usable values, so the import is compared
	// with envelope 0 of the source.
	auto m = std::make_shared<InstrumentsManager>(true);
	auto plain = take<InstrumentFM>(*load(save(src, { 20 })), 0, m, 0);
	EXPECT_EQ(m->getEnvelopeFMParameter(plain->getEnvelopeNumber(), FMEnvelopeParameter::AL),
			  src->getEnvelopeFMParameter(0, FMEnvelopeParameter::AL));
}

TEST(OcbBank, ReadsADPCMPanFromItsOwnGroupWhenAnSSGPitchHasTheSameNumber)
{
	auto src = filled();
	// Pan 5 gets two steps, 1 and 3, so that it can be told from SSG pitch 5. Both are stored
	// under code 0x34 with number 5, and a reader that took the first match would give the pan the
	// pitch's steps.
	src->setPanADPCMSequenceData(5, 0, 1);
	src->addPanADPCMSequenceData(5, 3);
	src->setInstrumentADPCMPan(fixture::ADPCM_SOUND, 5);  // SSG_SOUND uses SSG pitch 5
	auto bank = load(save(src, { fixture::SSG_SOUND, fixture::ADPCM_SOUND }));
	auto m = std::make_shared<InstrumentsManager>(true);
	auto adpcm = take<InstrumentADPCM>(*bank, 1, m, 0);
	ASSERT_TRUE(adpcm->getPanEnabled());
	EXPECT_EQ(m->getPanADPCMSequence(adpcm->getPanNumber()), src->getPanADPCMSequence(5));
	// The other direction: the pan group must not displace the pitch.
	auto ssg = take<InstrumentSSG>(*bank, 0, m, 1);
	EXPECT_EQ(m->getPitchSSGSequence(ssg->getPitchNumber()), src->getPitchSSGSequence(5));
}

TEST(OcbBank, ImportsDrumKitsAndTheSameEntryTwiceIndependently)
{
	auto src = filled();
	auto bank = load(save(src, { fixture::DRUMS }));
	auto m = std::make_shared<InstrumentsManager>(true);
	auto a = take<InstrumentDrumkit>(*bank, 0, m, 0);
	// The first kit stays in the manager while the same entry is imported again, so the second
	// import needs samples of its own.
	m->addInstrument(a.release());
	auto b = take<InstrumentDrumkit>(*bank, 0, m, 1);
	const int a10 = m->getInstrumentDrumkitSamples(0, 10);
	// Keys 10 and 20 use one sample in the source and key 30 another; the import keeps that
	// pattern.
	EXPECT_EQ(m->getInstrumentDrumkitSamples(0, 20), a10);
	EXPECT_NE(m->getInstrumentDrumkitSamples(0, 30), a10);
	EXPECT_NE(b->getSampleNumber(10), a10);
	EXPECT_EQ(b->getSampleNumber(20), b->getSampleNumber(10));
	// Different numbers are not enough: the raw data must equal that of source samples 7 and 2.
	EXPECT_EQ(m->getSampleADPCMRawSample(b->getSampleNumber(10)), src->getSampleADPCMRawSample(7));
	EXPECT_EQ(m->getSampleADPCMRawSample(b->getSampleNumber(30)), src->getSampleADPCMRawSample(2));
	EXPECT_EQ(b->getPitch(30), 1);
	EXPECT_EQ(b->getPan(20), 1);
	EXPECT_EQ(bank->getNumInstruments(), 1u);
	EXPECT_EQ(bank->getInstrumentName(0), "kit");
}

TEST(OcbBank, AnswersIndexesAsTheBankInterfaceSays)
{
	auto src = filled();
	auto bank = load(save(src, { fixture::SSG_SOUND, fixture::DRUMS }));
	// The identifier is the instrument's number in the source manager, not its index in the bank.
	EXPECT_EQ(bank->getInstrumentIdentifier(0), "2");
	EXPECT_EQ(bank->getInstrumentIdentifier(1), "5");
	auto m = std::make_shared<InstrumentsManager>(true);
	EXPECT_THROW(bank->getInstrumentIdentifier(2), std::out_of_range);
	EXPECT_THROW(bank->getInstrumentName(2), std::out_of_range);
	EXPECT_THROW(bank->loadInstrument(2, m, 0), std::out_of_range);

	// A bank made from numbers and names alone can be listed but has no records to import, so even
	// the valid index 0 throws.
	const OcBank listOnly({ 2, 7 }, { "a", "b" });
	EXPECT_EQ(listOnly.getNumInstruments(), 2u);
	EXPECT_EQ(listOnly.getInstrumentIdentifier(1), "7");
	EXPECT_EQ(listOnly.getInstrumentName(0), "a");
	EXPECT_THROW(listOnly.loadInstrument(0, m, 0), std::out_of_range);

	auto empty = load(save(src, {}));
	EXPECT_EQ(empty->getNumInstruments(), 0u);
	const Bytes emptyFile = save(src, {});
	// An empty bank still has its property section; the length 4 is the length field counting
	// itself.
	EXPECT_EQ(emptyFile.readUint32(40 + emptyFile.readUint32(32)), 4u);
}

// A raw record in the bank layout of an older version, and a property section.
Bytes record(const std::vector<uint8_t>& body)
{
	Bytes c;
	c.appendUint8(9);
	// The length starts at offset 1 and counts itself. The name's count follows at 5 and "old" at
	// 9, which puts the first byte of body, the kind, at 12.
	const size_t len = io::appendLengthPlaceholder32(c);
	io::appendText(c, "old");
	for (uint8_t b : body) c.appendUint8(b);
	io::fillLength32(c, len);
	return c;
}

TEST(OcbBank, ReadsOlderBankVersions)
{
	{
		SCOPED_TRACE("1.2.0 drum kit: 3-byte keys, pan 3");
		// Kind 3, two keys, then key, sample and pitch for each. The pitch is signed, so 0xFE is
		// -2. No pan is stored, and 3 is what the reader must supply.
		const Bytes rec = record({ 3, 2, 40, 0, 0xFE, 41, 0, 3 });
		auto m = std::make_shared<InstrumentsManager>(true);
		// The property section is empty, so sample 0 is not found there. Both keys name it and
		// must still end up with one common sample.
		std::unique_ptr<AbstractInstrument> inst(io::OcbIO::loadInstrument(rec, Bytes(), m, 4, 0x010200));
		auto* kit = dynamic_cast<InstrumentDrumkit*>(inst.get());
		ASSERT_TRUE(kit);
		EXPECT_EQ(kit->getPan(40), 3);
		EXPECT_EQ(kit->getPitch(40), -2);
		EXPECT_EQ(kit->getPitch(41), 3);
		EXPECT_EQ(kit->getSampleNumber(41), kit->getSampleNumber(40));
	}
	{
		SCOPED_TRACE("1.2.0 FM: no pan byte");
		// One kind byte and 52 bytes of settings, one short of a layout with a pan. 0x80 is a
		// switched-off reference to number 0, so what is not set below stays off.
		std::vector<uint8_t> body(1 + 52, 0x80);
		body[0] = 0;  // kind FM
		body[1] = 0;  // envelope 0
		body[43] = 0;  // reset flags
		auto m = std::make_shared<InstrumentsManager>(true);
		std::unique_ptr<AbstractInstrument> inst(io::OcbIO::loadInstrument(record(body), Bytes(), m, 4, 0x010200));
		auto* fm = dynamic_cast<InstrumentFM*>(inst.get());
		ASSERT_TRUE(fm);
		EXPECT_FALSE(fm->getPanEnabled());
		EXPECT_EQ(fm->getPanNumber(), 0);
	}
	// Tone/noise: value 1, 32, 33 in a 1.0.0 bank are in the old order.
	const auto toneNoise = [](unsigned version) {
		Bytes prop;
		prop.appendUint8(0x31);
		prop.appendUint8(1);
		prop.appendUint8(6);  // stored number
		// This length is 16 bits wide and counts itself, so it is filled after the trailing byte.
		const size_t len = io::appendLengthPlaceholder16(prop);
		prop.appendUint16(3);
		for (uint16_t v : { 1, 32, 33 }) prop.appendUint16(v);
		prop.appendUint16(0);  // loops
		prop.appendUint8(0);   // release
		prop.appendUint8(0);   // trailing byte
		io::fillLength16(prop, len);
		auto m = std::make_shared<InstrumentsManager>(true);
		std::unique_ptr<AbstractInstrument> inst(
			io::OcbIO::loadInstrument(record({ 1, 0x80, 6, 0x80, 0x80, 0x80 }), prop, m, 4, version));
		auto* ssg = dynamic_cast<InstrumentSSG*>(inst.get());
		std::vector<int> out;
		for (const auto& u : m->getToneNoiseSSGSequence(ssg->getToneNoiseNumber())) out.push_back(u.data);
		return out;
	};
	// For 1.0.0, values 1 and 32 change places and 33 becomes 64. From 1.0.1 on they are taken as
	// stored, so the conversion must stop exactly there.
	EXPECT_EQ(toneNoise(0x010000), (std::vector<int>{ 32, 1, 64 }));
	EXPECT_EQ(toneNoise(0x010001), (std::vector<int>{ 1, 32, 33 }));
}

// Gives the position at which opening c is refused, or SIZE_MAX if it opens. Another kind of
// exception passes through and fails the calling test.
size_t corruptionAt(const Bytes& c)
{
	try {
		load(c);
	}
	catch (const io::FileCorruptionError& e) {
		EXPECT_EQ(e.getFileType(), io::FileType::Bank);
		return e.getPosition();
	}
	return SIZE_MAX;
}

// Inserts a byte at pos and counts it in the file length and each uint32 length field given.
Bytes withByteInside(const Bytes& good, size_t pos, uint8_t byte, const std::vector<size_t>& lengths)
{
	std::vector<uint8_t> v = good.toVector();
	v.insert(v.begin() + static_cast<std::ptrdiff_t>(pos), byte);
	Bytes c(v);
	c.writeUint32(16, good.readUint32(16) + 1);
	for (const size_t at : lengths) c.writeUint32(at, good.readUint32(at) + 1);
	return c;
}

// The stated file length covers the bank exactly, and every instrument record's fields fill
// its stated length: a bank cut at its property section, or a record with a byte more or less,
// is refused when it is opened, where the damage shows.
TEST(OcbBank, RefusesALengthThatDoesNotMatchWhatItHolds)
{
	auto src = filled();
	const Bytes good = save(src, { fixture::FM_LEAD, fixture::SSG_SOUND, fixture::ADPCM_SOUND, fixture::DRUMS });
	const size_t L = good.readUint32(32);
	// Where the property section's tag starts, which is also the end of the instrument section.
	const size_t prop = 32 + L;
	// Nothing, a cut just before the property section, and one byte less than the true length of
	// good.size() - 16.
	for (const uint32_t length : { 0u, static_cast<uint32_t>(prop - 16), static_cast<uint32_t>(good.size() - 17) }) {
		Bytes bad(good.toVector());
		bad.writeUint32(16, length);
		EXPECT_EQ(corruptionAt(bad), 16u) << "stated length " << length;
	}
	Bytes trailing(good.toVector());
	trailing.appendUint8(0);
	EXPECT_EQ(corruptionAt(trailing), 16u) << "a byte behind the stated end";
	// The section length grows with the byte, so the records end at prop and leave the new byte
	// over.
	EXPECT_EQ(corruptionAt(withByteInside(good, prop, 0, { 32 })), prop) << "instrument section a byte longer";
	// The file length counts this byte but no section does, so it is refused where the next tag
	// would start.
	EXPECT_EQ(corruptionAt(withByteInside(good, good.size(), 0, {})), good.size()) << "a byte after the last section";

	// Each record (one of every kind): a byte more is refused at that byte, a byte less where
	// its last field crosses its end.
	size_t p = 37;
	for (int i = 0; i < 4; ++i) {
		SCOPED_TRACE("record " + std::to_string(i));
		const size_t end = p + 1 + good.readUint32(p + 1);
		// File, section and record lengths all grow by one, so nothing but the record's own fields
		// can reveal the extra byte.
		EXPECT_EQ(corruptionAt(withByteInside(good, end, 0, { 32, p + 1 })), end) << "a byte more";
		Bytes shorter(good.toVector());
		shorter.writeUint32(p + 1, good.readUint32(p + 1) - 1);
		const size_t pos = corruptionAt(shorter);
		// The exact position depends on which field comes last in that kind of record, so it is
		// only held between the record's start and its true end.
		EXPECT_GT(pos, p) << "a byte less";
		EXPECT_LT(pos, end) << "a byte less";
		p = end;
	}
	ASSERT_EQ(p, prop);

	// A property record with a byte more is refused when an instrument takes it.
	const size_t envLength = prop + 12 + 2 + 1;  // code, count, number, then the FM envelope's length
	ASSERT_EQ(good.readUint8(prop + 12), io::PROPERTY_ENVELOPE_FM);
	const size_t envEnd = envLength + good.readUint8(envLength);
	Bytes longer = withByteInside(good, envEnd, 0, { prop + 8 });
	// withByteInside raises 32-bit fields only; the envelope's length is a single byte and has to
	// be raised by hand.
	longer.writeUint8(envLength, static_cast<uint8_t>(good.readUint8(envLength) + 1));
	// Opening must succeed here: the damage lies inside a property body, which is not checked
	// until an import reads it.
	auto bank = load(longer);
	auto m = std::make_shared<InstrumentsManager>(true);
	EXPECT_THROW(std::unique_ptr<AbstractInstrument>(bank->loadInstrument(0, m, 0)), io::FileCorruptionError);
}

// No writer repeats a record: read again, a second record of one instrument was listed twice,
// a drum-kit key given twice left the second copy alone, and a copied property group or record
// was passed over by the first-match look-up. The copy is refused where it starts, when the bank
// is opened. The ADPCM pans alone stand in a second group under the SSG pitch code.
TEST(OcbBank, RefusesARecordThatComesTwice)
{
	auto src = filled();
	const Bytes good = save(src, { fixture::FM_LEAD, fixture::SSG_SOUND, fixture::ADPCM_SOUND, fixture::DRUMS });
	ASSERT_NO_THROW(load(good));
	const size_t L = good.readUint32(32);
	// It counts itself, so the groups begin four bytes further on.
	const size_t P = 40 + L;  // the property section's length field
	const size_t record0 = 37;
	const auto recordSize = [&](size_t p) { return 1 + good.readUint32(p + 1); };
	size_t kit = record0;
	// Steps over the FM, SSG and ADPCM records to reach the kit.
	for (int i = 0; i < 3; ++i) kit += recordSize(kit);
	ASSERT_EQ(good.readUint8(kit), fixture::DRUMS);
	// Before the key count come the number (1), the record length (4), the name's count (4), the
	// name itself and the kind (1), so 10 plus the name's length.
	const size_t keyCount = kit + 10 + good.readUint32(kit + 5);
	// Property groups: code, count, then per record its number and its body.
	const auto groupSize = [&](size_t g) {
		size_t p = g + 2;
		for (size_t k = 0; k < good.readUint8(g + 1); ++k) p += 1 + io::readPropertyBodyLength(good, p + 1, good.readUint8(g));
		return p - g;
	};
	const size_t group0 = P + 4;
	std::vector<size_t> pitchGroups;  // the SSG pitch group, then the ADPCM pan one
	// The property section is the last one, so its groups run to the end of the file.
	for (size_t g = group0; g < good.size(); g += groupSize(g)) {
		if (good.readUint8(g) == io::PROPERTY_PITCH_SSG) pitchGroups.push_back(g);
	}
	ASSERT_EQ(pitchGroups.size(), 2u) << "the pans of a bank share the SSG pitch code";
	const size_t adpcmPans = pitchGroups[1];
	// Each case gives the start and size of what is repeated, then the count bytes and the 32-bit
	// lengths that must grow with it, so that the repetition is the one fault left. A group has no
	// count to raise, and a drum-kit key takes 4 bytes now that its pan is stored.
	const RecordCopy cases[] = {
		{ "instrument record", record0, recordSize(record0), { 36 }, { 32 } },
		{ "drum-kit key", keyCount + 1, 4, { keyCount }, { 32, kit + 1 } },
		{ "property group", group0, groupSize(group0), {}, { P } },
		{ "property record", group0 + 2, 1 + io::readPropertyBodyLength(good, group0 + 3, good.readUint8(group0)), { group0 + 1 }, { P } },
		{ "third group under the SSG pitch code", adpcmPans, groupSize(adpcmPans), {}, { P } },
	};
	for (const RecordCopy& c : cases) {
		SCOPED_TRACE(c.name);
		// The copy goes directly behind its original, so it starts at from + size.
		const Bytes bad = withCopy(good, c.from, c.size, c.from + c.size, c.counts, c.lengths);
		EXPECT_EQ(corruptionAt(bad), c.from + c.size);
	}
	// Nor does the writer put an instrument in twice: what it saves opens again.
	Bytes twice;
	EXPECT_THROW(io::OcbIO().save(twice, src, { fixture::FM_LEAD, fixture::FM_LEAD }), std::invalid_argument);
	// The save must refuse before it writes anything, or the caller would be left with part of a
	// bank.
	EXPECT_EQ(twice.size(), 0u);
}

TEST(OcbBank, ReportsEachFaultAtItsPosition)
{
	auto src = filled();
	const Bytes good = save(src, { fixture::FM_LEAD, fixture::SSG_SOUND });
	const size_t L = good.readUint32(32);
	struct Case { const char* name; std::function<void(std::vector<uint8_t>&)> spoil; size_t position; };
	// A faulty tag is reported at its first byte, whichever letter is wrong: changing byte 31
	// gives 24. The 0x10 is the third byte of the little-endian record length at 38 and adds
	// 1,048,576 to it.
	const Case cases[] = {
		{ "magic", [](std::vector<uint8_t>& v) { v[0] = 'o'; }, 0 },
		{ "no INSTRMNT tag", [](std::vector<uint8_t>& v) { v[31] = '-'; }, 24 },
		{ "misspelt INSTPROP tag", [L](std::vector<uint8_t>& v) { v[32 + L + 4] = 'p'; }, 32 + L },
		{ "record longer than its section", [](std::vector<uint8_t>& v) { v[38 + 2] = 0x10; }, 38 },
		// The stated file length must fit the file, as a module's must.
		{ "stated length 0xFFFFFFFF", [](std::vector<uint8_t>& v) { std::fill(v.begin() + 16, v.begin() + 20, 0xFF); }, 16 },
		{ "stated length one past the file", [](std::vector<uint8_t>& v) { v[16] = static_cast<uint8_t>(v.size() - 16 + 1); v[17] = static_cast<uint8_t>((v.size() - 16 + 1) >> 8); v[18] = v[19] = 0; }, 16 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		std::vector<uint8_t> v = good.toVector();
		c.spoil(v);
		try {
			load(Bytes(v));
			ADD_FAILURE() << "loaded";
		}
		catch (const io::FileCorruptionError& e) {
			EXPECT_EQ(e.getFileType(), io::FileType::Bank);
			EXPECT_EQ(e.getPosition(), c.position);
		}
	}
	std::vector<uint8_t> newer = good.toVector();
	newer[20] = 0x02;  // 1.3.2
	EXPECT_THROW(load(Bytes(newer)), io::FileVersionError);

	// Instrument-side faults: positions within the record.
	auto m = std::make_shared<InstrumentsManager>(true);
	// The kind byte's offset in a record named "old": 9 bytes of number, length and name count,
	// then 3 letters. The error is reported after the byte has been read, hence k + 1.
	const size_t k = 9 + 3;
	try {
		std::unique_ptr<AbstractInstrument>(io::OcbIO::loadInstrument(record({ 4 }), Bytes(), m, 0, 0x010301));
		ADD_FAILURE() << "kind 4 loaded";
	}
	catch (const io::FileCorruptionError& e) {
		EXPECT_EQ(e.getPosition(), k + 1);
	}
	// An edited envelope is not free to take an import, so editing all 128 leaves no room.
	for (int n = 0; n < 128; ++n) m->setEnvelopeFMParameter(n, FMEnvelopeParameter::FB, 1);
	auto bank = load(good);
	try {
		std::unique_ptr<AbstractInstrument>(bank->loadInstrument(0, m, 0));
		ADD_FAILURE() << "loaded without a free envelope";
	}
	catch (const io::FileCorruptionError& e) {
		// 9 bytes before the name, 4 for "lead", then the kind and the envelope byte, which makes
		// 15.
		EXPECT_EQ(e.getPosition(), 9 + 4 + 2);  // just after the envelope byte of "lead"
	}

	// Cut anywhere, loading and importing fail cleanly.
	const std::vector<uint8_t> v = good.toVector();
	// Every third length from 0 up is tried, each with a new target manager. A cut may end in any
	// standard exception or in none; what it must not do is crash or throw something else.
	for (size_t cut = 0; cut < v.size(); cut += 3) {
		Bytes part(std::vector<uint8_t>(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(cut)));
		try {
			auto b = load(part);
			auto target = std::make_shared<InstrumentsManager>(true);
			// loadInstrument hands over ownership and nothing is added to target, so the result is
			// deleted at once.
			for (size_t i = 0; i < b->getNumInstruments(); ++i) delete b->loadInstrument(i, target, 0);
		}
		catch (const std::exception&) {
		}
	}
}
}
