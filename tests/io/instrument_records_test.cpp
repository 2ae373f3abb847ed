/*
 * Checks how the instrument section of a module is written and read back. The round trip uses the
 * real writer, while the other tests assemble sections by hand, so that they can use older layouts
 * or plant a bad field. Each section goes through one load helper into a manager, and the tests
 * then inspect the instruments or the position in the error. Lengths in this format count their
 * own four bytes, and most expected offsets depend on that.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>
#include "instrument/instrument.h"
#include "instrument/instruments_manager.h"
#include "io/file_corruption_error.h"
#include "io/instrument_records.h"
#include "io/version.h"

namespace
{
// Layout with both the per-operator references and the pan fields; 1.5.1 lacks pan and 1.0.2 lacks
// both.
const uint32_t CURRENT = Version::toBCD(1, 6, 1);

std::shared_ptr<InstrumentsManager> makeManager() { return std::make_shared<InstrumentsManager>(true); }

// The section body after the tag: placeholder length, then what the test appends.
struct SectionBuilder
{
	io::BinaryContainer c;
	// Offset of the section length, 8 here, kept so that done() can fill it in.
	size_t lenPos;
	// The count is written as given and not checked against the records added, which lets a test
	// claim more records than it supplies.
	explicit SectionBuilder(int count)
	{
		c.appendString("INSTRMNT");
		lenPos = c.size();
		c.appendUint32(0);
		c.appendUint8(static_cast<uint8_t>(count));
	}
	// One record: number, length, name, kind, then the given body bytes.
	SectionBuilder& record(int number, const std::string& name, int kind, const std::vector<uint8_t>& body,
						   size_t extraLength = 0)
	{
		c.appendUint8(static_cast<uint8_t>(number));
		// Taken before the placeholder, so the length patched in below includes its own four
		// bytes.
		const size_t rec = c.size();
		c.appendUint32(0);
		c.appendUint32(static_cast<uint32_t>(name.size()));
		c.appendString(name);
		c.appendUint8(static_cast<uint8_t>(kind));
		c.appendVector(body);
		// Filler bytes fall inside the record length but belong to no field.
		for (size_t i = 0; i < extraLength; ++i) c.appendUint8(0xEE);
		// An empty name and five body bytes give 4 + 4 + 0 + 1 + 5 = 14.
		c.writeUint32(rec, static_cast<uint32_t>(c.size() - rec));
		return *this;
	}
	// Call it after the last record, since the section length is fixed here. The length leaves out
	// the eight tag bytes: without records it is 4 + 1 = 5 in a section of 13 bytes.
	io::BinaryContainer done()
	{
		c.writeUint32(lenPos, static_cast<uint32_t>(c.size() - lenPos));
		return c;
	}
};

// Starts at offset 8, just behind the tag, and returns the position where reading ended.
size_t load(const io::BinaryContainer& c, std::shared_ptr<InstrumentsManager> m, uint32_t version)
{
	return io::loadInstrumentSection(m, c, 8, version);
}

// Returns null, with a failure recorded, when the number is unused or holds another kind. The test
// goes on, so check the result before a longer run of uses.
template <class T>
std::shared_ptr<T> as(const std::shared_ptr<InstrumentsManager>& m, int n)
{
	auto p = std::dynamic_pointer_cast<T>(m->getInstrumentSharedPtr(n));
	EXPECT_TRUE(p) << "instrument " << n;
	return p;
}

// FM body of the given version layout: plain envelope, refs, flags; per-op and pan optional.
std::vector<uint8_t> fmBody(bool perOperator, bool pan)
{
	// Comes to 43 bytes in the oldest layout, 51 with the per-operator references and 52 with pan
	// as well.
	std::vector<uint8_t> b;
	b.push_back(3);     // envelope
	b.push_back(0x85);  // LFO off, 5
	// Operator sequences are all off, but each keeps its own number, so a shift by one byte would
	// show.
	for (int i = 0; i < 38; ++i) b.push_back(static_cast<uint8_t>(0x80 | i));
	b.push_back(0x07);  // arpeggio all: on 7
	b.push_back(0x88);  // pitch all: off 8
	b.push_back(0x11);  // reset: all and op 4
	if (perOperator) {
		// Arpeggios are on with 10 to 13; the pitches below are off with 20 to 23.
		for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(10 + i));
		for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(0x80 | (20 + i)));
	}
	if (pan) b.push_back(0x09);
	return b;
}

// Gives the error position, or SIZE_MAX if the section loads. Any other exception is not caught
// and fails the calling test.
size_t corruptionAt(const io::BinaryContainer& c, uint32_t version)
{
	try {
		load(c, makeManager(), version);
	}
	catch (const io::FileCorruptionError& e) {
		EXPECT_EQ(e.getFileType(), io::FileType::Module);
		return e.getPosition();
	}
	return SIZE_MAX;
}
}

TEST(InstrumentRecordsTest, EveryKindRoundTrips)
{
	auto src = makeManager();
	// The manager takes over the instrument, but the raw pointer stays usable for the comparisons
	// below as long as src lives.
	auto fm = new InstrumentFM(2, "Lead", src.get());
	fm->setEnvelopeNumber(4);
	fm->setLFOEnabled(false);
	fm->setLFONumber(5);
	fm->setOperatorSequenceEnabled(FMEnvelopeParameter::TL3, true);
	fm->setOperatorSequenceNumber(FMEnvelopeParameter::TL3, 9);
	// A number set on a reference that stays off must survive as well; 127 is the largest that
	// fits in seven bits.
	fm->setOperatorSequenceNumber(FMEnvelopeParameter::DT4, 127);
	fm->setArpeggioEnabled(FMOperatorType::All, true);
	fm->setArpeggioNumber(FMOperatorType::All, 1);
	fm->setArpeggioEnabled(FMOperatorType::Op3, true);
	fm->setArpeggioNumber(FMOperatorType::Op3, 2);
	fm->setPitchNumber(FMOperatorType::Op2, 6);
	fm->setPitchEnabled(FMOperatorType::Op4, true);
	fm->setPitchNumber(FMOperatorType::Op4, 3);
	fm->setEnvelopeResetEnabled(FMOperatorType::Op1, true);
	fm->setEnvelopeResetEnabled(FMOperatorType::Op4, true);
	fm->setPanEnabled(true);
	fm->setPanNumber(11);
	src->addInstrument(fm);
	auto ssg = new InstrumentSSG(0, "", src.get());
	ssg->setWaveformEnabled(true);
	ssg->setWaveformNumber(1);
	ssg->setToneNoiseNumber(2);
	ssg->setEnvelopeEnabled(true);
	ssg->setEnvelopeNumber(3);
	ssg->setArpeggioNumber(4);
	ssg->setPitchEnabled(true);
	ssg->setPitchNumber(5);
	src->addInstrument(ssg);
	// A name outside ASCII has to come back byte for byte, and 127 is the highest instrument
	// number.
	auto adpcm = new InstrumentADPCM(127, "Snare \xE3\x81\x82", src.get());
	adpcm->setSampleNumber(7);
	adpcm->setEnvelopeEnabled(true);
	adpcm->setEnvelopeNumber(1);
	adpcm->setPitchNumber(2);
	adpcm->setPanEnabled(true);
	adpcm->setPanNumber(3);
	src->addInstrument(adpcm);
	auto kit = new InstrumentDrumkit(64, "Kit", src.get());
	kit->setSampleEnabled(36, true);
	kit->setSampleNumber(36, 5);
	// Pitch is signed, so a negative value and the upper limit of 127 are both tried.
	kit->setPitch(36, -12);
	kit->setPan(36, 1);
	kit->setSampleEnabled(38, true);
	kit->setSampleNumber(38, 6);
	// Pan is left unset for this key, to see the default of 3 return.
	kit->setPitch(38, 127);
	src->addInstrument(kit);
	// A kit without keys still needs a record of its own.
	auto emptyKit = new InstrumentDrumkit(65, "Empty", src.get());
	src->addInstrument(emptyKit);

	io::BinaryContainer c;
	io::writeInstrumentSection(c, *src);
	EXPECT_EQ(c.readString(0, 8), "INSTRMNT");
	// The stored length starts at its own field, so the eight tag bytes are not part of it.
	EXPECT_EQ(c.readUint32(8), c.size() - 8);
	EXPECT_EQ(c.readUint8(12), 5);
	EXPECT_EQ(c.readUint8(13), 0);  // ascending numbers: SSG 0 first

	auto dst = makeManager();
	// The reader must end exactly at the end of the section.
	EXPECT_EQ(load(c, dst, CURRENT), c.size());
	EXPECT_EQ(dst->getInstrumentIndices(), (std::vector<int>{ 0, 2, 64, 65, 127 }));

	auto f = as<InstrumentFM>(dst, 2);
	ASSERT_TRUE(f);
	EXPECT_EQ(f->getName(), "Lead");
	EXPECT_EQ(f->getEnvelopeNumber(), 4);
	EXPECT_FALSE(f->getLFOEnabled());
	EXPECT_EQ(f->getLFONumber(), 5);
	// Covers all 38 sequence references, so a swap between neighbours is caught and not just the
	// loss of the two set above.
	for (int p = 0; p < 38; ++p) {
		const auto param = static_cast<FMEnvelopeParameter>(p);
		EXPECT_EQ(f->getOperatorSequenceEnabled(param), fm->getOperatorSequenceEnabled(param)) << p;
		EXPECT_EQ(f->getOperatorSequenceNumber(param), fm->getOperatorSequenceNumber(param)) << p;
	}
	// Covers the entry for all operators and the four single ones.
	for (int t = 0; t <= 4; ++t) {
		const auto op = static_cast<FMOperatorType>(t);
		SCOPED_TRACE(t);
		EXPECT_EQ(f->getArpeggioEnabled(op), fm->getArpeggioEnabled(op));
		EXPECT_EQ(f->getArpeggioNumber(op), fm->getArpeggioNumber(op));
		EXPECT_EQ(f->getPitchEnabled(op), fm->getPitchEnabled(op));
		EXPECT_EQ(f->getPitchNumber(op), fm->getPitchNumber(op));
		EXPECT_EQ(f->getEnvelopeResetEnabled(op), fm->getEnvelopeResetEnabled(op));
	}
	EXPECT_TRUE(f->getPanEnabled());
	EXPECT_EQ(f->getPanNumber(), 11);

	auto s = as<InstrumentSSG>(dst, 0);
	ASSERT_TRUE(s);
	EXPECT_EQ(s->getName(), "");
	EXPECT_TRUE(s->getWaveformEnabled());
	EXPECT_EQ(s->getWaveformNumber(), 1);
	EXPECT_FALSE(s->getToneNoiseEnabled());
	EXPECT_EQ(s->getToneNoiseNumber(), 2);
	EXPECT_EQ(s->getEnvelopeNumber(), 3);
	EXPECT_FALSE(s->getArpeggioEnabled());
	EXPECT_EQ(s->getArpeggioNumber(), 4);
	EXPECT_TRUE(s->getPitchEnabled());
	EXPECT_EQ(s->getPitchNumber(), 5);

	auto a = as<InstrumentADPCM>(dst, 127);
	ASSERT_TRUE(a);
	EXPECT_EQ(a->getName(), "Snare \xE3\x81\x82");
	EXPECT_EQ(a->getSampleNumber(), 7);
	EXPECT_TRUE(a->getEnvelopeEnabled());
	EXPECT_FALSE(a->getPitchEnabled());
	EXPECT_EQ(a->getPitchNumber(), 2);
	EXPECT_TRUE(a->getPanEnabled());
	EXPECT_EQ(a->getPanNumber(), 3);

	auto k = as<InstrumentDrumkit>(dst, 64);
	ASSERT_TRUE(k);
	auto keys = k->getAssignedKeys();
	// Sorted so that the check does not rely on the order in which the kit lists its keys.
	std::sort(keys.begin(), keys.end());
	EXPECT_EQ(keys, (std::vector<int>{ 36, 38 }));
	EXPECT_EQ(k->getSampleNumber(36), 5);
	EXPECT_EQ(k->getPitch(36), -12);
	EXPECT_EQ(k->getPan(36), 1);
	EXPECT_EQ(k->getSampleNumber(38), 6);
	EXPECT_EQ(k->getPitch(38), 127);
	EXPECT_EQ(k->getPan(38), 3);
	EXPECT_TRUE(as<InstrumentDrumkit>(dst, 65)->getAssignedKeys().empty());
}

TEST(InstrumentRecordsTest, ReferenceBytesKeepNumbersOfSwitchedOffReferences)
{
	struct Case
	{
		bool on;
		int number;
		uint8_t byte;
	};
	// The top bit set means off and the low seven bits hold the number, so off with 5 is 0x80 + 5
	// = 0x85. A number of 200 loses its top bit: 200 - 128 = 72, or 0x48, and the on state stays
	// intact.
	const Case cases[] = { { false, 5, 0x85 }, { true, 5, 0x05 }, { true, 127, 0x7F }, { false, 0, 0x80 }, { true, 200, 0x48 } };
	for (const Case& k : cases) {
		SCOPED_TRACE(std::to_string(k.number) + (k.on ? " on" : " off"));
		EXPECT_EQ(io::referenceByte(k.on, k.number), k.byte);
		EXPECT_EQ(io::referenceEnabled(k.byte), k.on);
		EXPECT_EQ(io::referenceNumber(k.byte), k.number & 0x7F);
	}
}

TEST(InstrumentRecordsTest, OlderLayoutsLoadWithFallbacks)
{
	// 1.0.2: no per-operator references, no pan; a second record follows and must be reached.
	io::BinaryContainer v102 = SectionBuilder(2)
								   .record(1, "old", 0, fmBody(false, false))
								   .record(2, "ssg", 1, { 0x81, 2, 3, 4, 5 })
								   .done();
	auto m = makeManager();
	load(v102, m, Version::toBCD(1, 0, 2));
	auto f = as<InstrumentFM>(m, 1);
	ASSERT_TRUE(f);
	EXPECT_EQ(f->getEnvelopeNumber(), 3);
	EXPECT_TRUE(f->getArpeggioEnabled(FMOperatorType::All));
	EXPECT_EQ(f->getArpeggioNumber(FMOperatorType::All), 7);
	// The reset byte 0x11 has bits 0 and 4 set: bit 0 stands for all operators and bit 4 for
	// operator 4.
	EXPECT_TRUE(f->getEnvelopeResetEnabled(FMOperatorType::All));
	EXPECT_TRUE(f->getEnvelopeResetEnabled(FMOperatorType::Op4));
	EXPECT_FALSE(f->getEnvelopeResetEnabled(FMOperatorType::Op1));
	// Fields that this layout does not have must come out as off with number 0.
	for (auto op : { FMOperatorType::Op1, FMOperatorType::Op2, FMOperatorType::Op3, FMOperatorType::Op4 }) {
		EXPECT_FALSE(f->getArpeggioEnabled(op));
		EXPECT_EQ(f->getArpeggioNumber(op), 0);
		EXPECT_FALSE(f->getPitchEnabled(op));
	}
	EXPECT_FALSE(f->getPanEnabled());
	// The byte 0x81 means off with number 1. Reading it correctly also shows that the FM record
	// before it was consumed at its old, shorter length.
	EXPECT_EQ(as<InstrumentSSG>(m, 2)->getWaveformNumber(), 1);

	// 1.5.1: per-operator references but no pan in FM, ADPCM and drum-kit records.
	io::BinaryContainer v151 = SectionBuilder(3)
								   .record(1, "fm", 0, fmBody(true, false))
								   .record(2, "pcm", 2, { 4, 0x01, 0x82, 0x03 })
								   .record(3, "kit", 3, { 2, 40, 1, 0xFE, 41, 2, 0x05 })
								   .done();
	// A new manager, because the instrument numbers 1 and 2 are used again.
	m = makeManager();
	load(v151, m, Version::toBCD(1, 5, 1));
	f = as<InstrumentFM>(m, 1);
	EXPECT_TRUE(f->getArpeggioEnabled(FMOperatorType::Op1));
	// The fourth per-operator arpeggio byte is 10 + 3 = 13.
	EXPECT_EQ(f->getArpeggioNumber(FMOperatorType::Op4), 13);
	EXPECT_FALSE(f->getPitchEnabled(FMOperatorType::Op2));
	EXPECT_EQ(f->getPitchNumber(FMOperatorType::Op2), 21);
	EXPECT_FALSE(f->getPanEnabled());
	EXPECT_EQ(f->getPanNumber(), 0);
	auto a = as<InstrumentADPCM>(m, 2);
	EXPECT_EQ(a->getSampleNumber(), 4);
	// The byte 0x82 is off with number 2.
	EXPECT_FALSE(a->getArpeggioEnabled());
	EXPECT_FALSE(a->getPanEnabled());
	auto k = as<InstrumentDrumkit>(m, 3);
	// The byte 0xFE is read as signed, which gives -2.
	EXPECT_EQ(k->getPitch(40), -2);
	EXPECT_EQ(k->getPan(40), 3);
	EXPECT_EQ(k->getSampleNumber(41), 2);
	// Without pan in the file, each key takes three bytes and gets the default of 3.
	EXPECT_EQ(k->getPan(41), 3);
}

TEST(InstrumentRecordsTest, AnEmptySectionHoldsNoInstrument)
{
	io::BinaryContainer none = SectionBuilder(0).done();
	auto e = makeManager();
	// The whole section is 13 bytes: tag 8, length 4 and count 1.
	EXPECT_EQ(load(none, e, CURRENT), none.size());
	EXPECT_TRUE(e->getInstrumentIndices().empty());
}

TEST(InstrumentRecordsTest, DamagedRecordsFailAtTheirField)
{
	struct Case
	{
		const char* name;
		io::BinaryContainer section;
		size_t position;
	};
	// Offsets: tag 0-7, section length 8-11, count 12, first record number 13, its length 14-17,
	// name length 18-21, name from 22.
	io::BinaryContainer longName = SectionBuilder(1).record(1, "ab", 1, { 0, 0, 0, 0, 0 }).done();
	// Overwrites a length after building, so only this field disagrees with the rest.
	longName.writeUint32(18, 1000);
	io::BinaryContainer recordPastSection = SectionBuilder(1).record(1, "", 1, { 0, 0, 0, 0, 0 }).done();
	recordPastSection.writeUint32(14, 200);
	io::BinaryContainer shortRecord = SectionBuilder(1).record(1, "", 1, { 0, 0, 0, 0, 0 }).done();
	// 4 + 4 + 1 = 9 ends the record at offset 23, where the first SSG field would be.
	shortRecord.writeUint32(14, 9);  // holds name length and kind only
	// Counts two records but holds one, which ends at 14 + 14 = 28; the second is missed there.
	io::BinaryContainer missingRecord = SectionBuilder(2).record(1, "", 1, { 0, 0, 0, 0, 0 }).done();
	// With an empty name the kind is at 22 and the body starts at 23. In a drum kit the key count
	// is then at 23, the key at 24, the sample at 25, the pitch at 26 and the pan at 27.
	Case cases[] = {
		{ "kind byte 4", SectionBuilder(1).record(1, "x", 4, {}).done(), 24 },
		{ "instrument number 128", SectionBuilder(1).record(128, "", 1, { 0, 0, 0, 0, 0 }).done(), 13 },
		{ "count above 128", SectionBuilder(129).done(), 12 },
		{ "FM envelope number 200", SectionBuilder(1).record(1, "", 0, [] { auto b = fmBody(true, true); b[0] = 200; return b; }()).done(), 23 },
		{ "ADPCM sample number 128", SectionBuilder(1).record(1, "", 2, { 128, 0, 0, 0, 0 }).done(), 23 },
		{ "drum key 128", SectionBuilder(1).record(1, "", 3, { 1, 128, 0, 0, 3 }).done(), 24 },
		{ "drum sample 130", SectionBuilder(1).record(1, "", 3, { 1, 36, 130, 0, 3 }).done(), 25 },
		{ "drum pan 4", SectionBuilder(1).record(1, "", 3, { 1, 36, 0, 0, 4 }).done(), 27 },
		{ "drum key count above 128", SectionBuilder(1).record(1, "", 3, { 200 }).done(), 23 },
		{ "name longer than its record", longName, 18 },
		{ "record longer than its section", recordPastSection, 14 },
		{ "fields past the record length", shortRecord, 23 },
		{ "fewer records than counted", missingRecord, 28 },
		// Offsets: name "pad" 22-24, kind 25, SSG body 26-30: the first byte left over.
		{ "record longer than its fields", SectionBuilder(2).record(1, "pad", 1, { 0, 0, 0, 0, 0 }, 17)
											   .record(2, "next", 1, { 1, 1, 1, 1, 1 }).done(), 31 },
		{ "section longer than its records", [] {
			io::BinaryContainer c = SectionBuilder(1).record(1, "", 1, { 0, 0, 0, 0, 0 }).done();
			c.appendUint8(0);
			// The length must grow with the extra byte; otherwise the byte would lie outside the
			// section and not test it.
			c.writeUint32(8, c.readUint32(8) + 1);
			return c;
		}(), 28 },
	};
	for (Case& k : cases) {
		SCOPED_TRACE(k.name);
		EXPECT_EQ(corruptionAt(k.section, CURRENT), k.position);
	}
}

TEST(InstrumentRecordsTest, TruncatedSectionIsRefusedAtItsLength)
{
	io::BinaryContainer c = SectionBuilder(1).record(1, "name", 1, { 0, 0, 0, 0, 0 }).done();
	// The cuts fall inside the length field, before the count, inside the record and one byte
	// before the end. All of them are reported at the section length, before any record is looked
	// at.
	for (size_t len : { size_t(9), size_t(12), size_t(20), c.size() - 1 }) {
		SCOPED_TRACE(len);
		EXPECT_EQ(corruptionAt(c.getSubcontainer(0, len), CURRENT), 8u);
	}
}

TEST(InstrumentRecordsTest, EarlierInstrumentsStayAfterAFailure)
{
	io::BinaryContainer c = SectionBuilder(2).record(3, "good", 1, { 0, 0, 0, 0, 0 }).record(4, "bad", 9, {}).done();
	auto m = makeManager();
	EXPECT_THROW(load(c, m, CURRENT), io::FileCorruptionError);
	// Loading does not roll back: record 3 stays although record 4 throws. A caller that wants all
	// or nothing has to discard the manager itself.
	EXPECT_EQ(m->getInstrumentIndices(), std::vector<int>{ 3 });
}

// Random damage may end in a successful load, a corruption error or a range error from the byte
// container; anything else fails the test.
TEST(InstrumentRecordsTest, DamagedSectionsRaiseOnlyFileErrors)
{
	auto src = makeManager();
	auto fm = new InstrumentFM(1, "fm", src.get());
	fm->setPanEnabled(true);
	src->addInstrument(fm);
	src->addInstrument(new InstrumentSSG(2, "ssg", src.get()));
	src->addInstrument(new InstrumentADPCM(3, "adpcm", src.get()));
	auto kit = new InstrumentDrumkit(4, "kit", src.get());
	kit->setSampleEnabled(36, true);
	kit->setSampleEnabled(40, true);
	src->addInstrument(kit);
	io::BinaryContainer good;
	io::writeInstrumentSection(good, *src);
	const std::vector<uint8_t> bytes = good.toVector();

	// A fixed seed repeats the same damage on each run. The unsigned arithmetic wraps by
	// definition.
	uint32_t seed = 777;
	auto rnd = [&seed] {
		seed = seed * 1103515245u + 12345u;
		// Drops the low bits, which repeat after a short cycle in this kind of generator.
		return seed >> 8;
	};
	// Shared by all rounds, so later loads also meet instrument numbers that are already in use.
	auto dst = makeManager();
	int loaded = 0;
	for (int round = 0; round < 400; ++round) {
		std::vector<uint8_t> b = bytes;
		const int flips = 1 + static_cast<int>(rnd() % 3);
		// Starts at offset 12 to leave the tag and section length alone; a broken length would be
		// refused before the records are read.
		for (int f = 0; f < flips; ++f) b[12 + rnd() % (b.size() - 12)] = static_cast<uint8_t>(rnd());
		// Every fifth round also shortens the data, but keeps at least the first 12 bytes.
		if (round % 5 == 0) b.resize(12 + rnd() % (b.size() - 12));
		io::BinaryContainer c(b);
		// Every third round reads the current bytes as the 1.0.2 layout, which puts fields out of
		// step even where no byte was changed.
		const uint32_t version = (round % 3 == 0) ? Version::toBCD(1, 0, 2) : CURRENT;
		try {
			load(c, dst, version);
			++loaded;
		}
		catch (const io::FileCorruptionError& e) {
			// An error may point at the end of the data but not beyond it.
			EXPECT_LE(e.getPosition(), c.size()) << "round " << round;
		}
		catch (const std::out_of_range&) {
		}
	}
	// At least one damaged section must load, or the test would show nothing about values that are
	// accepted.
	EXPECT_GT(loaded, 0);
	for (int n : dst->getInstrumentIndices()) EXPECT_LT(n, 128);
}
