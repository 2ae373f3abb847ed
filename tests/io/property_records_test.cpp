/*
 * Checks the reading and writing of instrument property records, both single bodies and whole
 * module sections. Tests fill an InstrumentsManager or build raw bytes with SeqBody, pass them
 * through the record functions, and compare the values found in a second manager. Version rules
 * select older layouts and how strictly type codes are taken. Refused input is checked by the
 * position in the FileCorruptionError, which corruptionAt() turns into a plain number, so the byte
 * offsets in the tables follow directly from the record layouts.
 */
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>
#include "instrument/instruments_manager.h"
#include "io/file_corruption_error.h"
#include "io/property_records.h"
#include "io/version.h"
#include "module/note.h"

namespace
{
using Rules = io::PropertyReadRules;
using ExtUnit = InstrumentSequenceExtendUnit;

std::shared_ptr<InstrumentsManager> makeManager() { return std::make_shared<InstrumentsManager>(true); }

// Keeps the main value of each unit and drops the rest. SSG waveform and envelope units carry
// subdata as well, so the tests compare those sequences whole.
std::vector<int> values(const std::vector<InstrumentSequenceBaseUnit>& u)
{
	std::vector<int> v;
	for (const auto& x : u) v.push_back(x.data);
	return v;
}

// A loop as plain numbers for use in tables. Both begin and end name units inside the loop, so {
// 3, 3, 1 } covers unit 3 alone, and a times value of 1 stands for an endless loop.
struct Loop
{
	int begin, end, times;
};

std::vector<Loop> loopsOf(const InstrumentSequenceLoopRoot& root)
{
	std::vector<Loop> v;
	for (const auto& l : root.getAllInnerLoops()) v.push_back({ l.getBeginPos(), l.getEndPos(), l.getTimes() });
	return v;
}

// EXPECT_EQ on vectors of Loop needs this comparison.
bool operator==(const Loop& a, const Loop& b) { return a.begin == b.begin && a.end == b.end && a.times == b.times; }

// A sequence body: each unit is its uint16 value followed by `pad` (raw bytes) per unit.
struct SeqBody
{
	// Written as uint16, so a table can also hold values that the kind under test must refuse,
	// such as 256 for an ADPCM envelope.
	std::vector<int> units;
	std::vector<std::vector<uint8_t>> unitTails;  // per unit, after the value; empty: none
	std::vector<Loop> loops;
	// 0 is no release, 1 a fixed and 3 a relative one. Other codes can be set to check that they
	// are refused.
	int releaseType = 0;
	// Written just when releaseType is not 0, because a body without a release has no position
	// field.
	int releasePos = 0;
	int trailing = -1;  // -1: no trailing byte

	// Layout: uint16 length, uint16 unit count, units, uint16 loop count, five bytes per loop,
	// release type, optional release position, optional trailing byte. Two plain units with no
	// loop, no release and no trailing byte give 2 + 2 + 4 + 2 + 1 = 11 bytes. Error positions in
	// the tests are worked out from this order. The prefix puts filler in front, so a body can
	// start at a position other than 0.
	io::BinaryContainer build(size_t prefix = 0) const
	{
		io::BinaryContainer c;
		for (size_t i = 0; i < prefix; ++i) c.appendUint8(0xAA);
		const size_t at = c.size();
		c.appendUint16(0);
		c.appendUint16(static_cast<uint16_t>(units.size()));
		for (size_t i = 0; i < units.size(); ++i) {
			c.appendUint16(static_cast<uint16_t>(units[i]));
			if (i < unitTails.size()) c.appendVector(unitTails[i]);
		}
		c.appendUint16(static_cast<uint16_t>(loops.size()));
		for (const Loop& l : loops) {
			c.appendUint16(static_cast<uint16_t>(l.begin));
			c.appendUint16(static_cast<uint16_t>(l.end));
			c.appendUint8(static_cast<uint8_t>(l.times));
		}
		c.appendUint8(static_cast<uint8_t>(releaseType));
		if (releaseType) c.appendUint16(static_cast<uint16_t>(releasePos));
		if (trailing >= 0) c.appendUint8(static_cast<uint8_t>(trailing));
		// The length counts its own two bytes but not the prefix, and is known only now, so it
		// replaces the 0 written first.
		c.writeUint16(at, static_cast<uint16_t>(c.size() - at));
		return c;
	}
};

std::vector<std::vector<uint8_t>> tails(size_t n, std::vector<uint8_t> tail) { return std::vector<std::vector<uint8_t>>(n, tail); }

// Returns SIZE_MAX when f ends without an error, a value that cannot be mistaken for a position.
// Exceptions of other types pass through and fail the test.
size_t corruptionAt(std::function<void()> f)
{
	try {
		f();
	}
	catch (const io::FileCorruptionError& e) {
		return e.getPosition();
	}
	return SIZE_MAX;
}

Rules instrumentFile(unsigned a, unsigned b, unsigned c) { return Rules::forInstrumentFile(Version::toBCD(a, b, c)); }
}

// Fills one manager with varied properties, writes them as a module section, loads that into a
// second manager and compares. Properties sit at different numbers, so a record stored under the
// wrong number shows up.
TEST(PropertyRecordsTest, EveryKindRoundTripsThroughTheModuleSection)
{
	auto src = makeManager();
	// FM envelope 3 and LFO 2.
	src->setEnvelopeFMParameter(3, FMEnvelopeParameter::AL, 5);
	src->setEnvelopeFMParameter(3, FMEnvelopeParameter::FB, 7);
	for (int op = 0; op < 4; ++op) {
		// Parameters are addressed by number here: after the first two come nine for each
		// operator, so operator 2 covers 20 to 28. Many values depend on op, which exposes
		// operators that get swapped.
		const int base = 2 + 9 * op;
		const int vals[9] = { 31 - op, 17 + op, 9, 15, 14 - op, 127 - op, op, 15 - op, 7 - op };
		for (int k = 0; k < 9; ++k) src->setEnvelopeFMParameter(3, static_cast<FMEnvelopeParameter>(base + k), vals[k]);
		src->setEnvelopeFMOperatorEnabled(3, op, op != 2);
	}
	// -1 and 0 are different settings, so both are stored to see that the file keeps them apart.
	src->setEnvelopeFMParameter(3, FMEnvelopeParameter::SSGEG2, -1);
	src->setEnvelopeFMParameter(3, FMEnvelopeParameter::SSGEG3, 5);
	src->setEnvelopeFMParameter(3, FMEnvelopeParameter::SSGEG4, 0);
	// Pairs with lfoValues by index; the comparison after loading uses the same two arrays.
	const FMLFOParameter lfoParams[] = { FMLFOParameter::FREQ, FMLFOParameter::AMS, FMLFOParameter::PMS, FMLFOParameter::COUNT,
										 FMLFOParameter::AM1, FMLFOParameter::AM2, FMLFOParameter::AM3, FMLFOParameter::AM4 };
	const int lfoValues[] = { 6, 3, 7, 200, 1, 0, 1, 1 };
	for (int i = 0; i < 8; ++i) src->setLFOFMParameter(2, lfoParams[i], lfoValues[i]);
	// Sequences of several kinds.
	src->setOperatorSequenceFMSequenceData(FMEnvelopeParameter::TL2, 1, 0, 10);
	src->addOperatorSequenceFMSequenceData(FMEnvelopeParameter::TL2, 1, 20);
	src->addOperatorSequenceFMLoop(FMEnvelopeParameter::TL2, 1, InstrumentSequenceLoop(0, 1, 3));
	// These four come after the default unit, so the sequence has five units, and the loops and
	// the release at 3 lie inside it.
	for (int v : { 36, 40, 43, 48 }) src->addArpeggioFMSequenceData(4, v);
	src->addArpeggioFMLoop(4, InstrumentSequenceLoop(0, 3, 2));
	src->addArpeggioFMLoop(4, InstrumentSequenceLoop(1, 2, 1));
	src->setArpeggioFMType(4, SequenceType::Fixed);
	src->setArpeggioFMRelease(4, InstrumentSequenceRelease(InstrumentSequenceRelease::FixedRelease, 3));
	src->addPitchSSGSequenceData(0, 130);
	src->setPitchSSGType(0, SequenceType::Relative);
	src->addPanFMSequenceData(9, 1);
	src->addPanADPCMSequenceData(9, 2);
	// The four units cover the forms that subdata can take: a raw value, a ratio, a shift, here a
	// negative one, and none at all.
	src->setWaveformSSGSequenceData(5, 0, ExtUnit::makeRawUnit(4, 0x123));
	src->addWaveformSSGSequenceData(5, ExtUnit::makeRatioUnit(5, 3, 2));
	src->addWaveformSSGSequenceData(5, ExtUnit::makeShiftUnit(6, -3));
	src->addWaveformSSGSequenceData(5, ExtUnit::makeOnlyDataUnit(1));
	src->setEnvelopeSSGSequenceData(6, 0, ExtUnit::makeShiftUnit(18, 2));
	src->addEnvelopeSSGSequenceData(6, ExtUnit::makeOnlyDataUnit(12));
	src->setEnvelopeSSGRelease(6, InstrumentSequenceRelease(InstrumentSequenceRelease::AbsoluteRelease, 1));
	src->addToneNoiseSSGSequenceData(7, 33);
	src->addArpeggioSSGSequenceData(8, 60);
	src->addArpeggioADPCMSequenceData(10, 50);
	src->setArpeggioADPCMType(10, SequenceType::Relative);
	src->addPitchFMSequenceData(11, 120);
	src->addPitchADPCMSequenceData(12, 125);
	src->addEnvelopeADPCMSequenceData(13, 100);
	src->setEnvelopeADPCMRelease(13, InstrumentSequenceRelease(InstrumentSequenceRelease::RelativeRelease, 1));
	// A sample.
	std::vector<uint8_t> raw(100);
	for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i * 7);
	src->storeSampleADPCMRawSample(14, raw);
	src->setSampleADPCMRootKeyNumber(14, 72);
	src->setSampleADPCMRootDeltaN(14, 0x1234);
	src->setSampleADPCMRepeatEnabled(14, true);
	src->setSampleADPCMRepeatrange(14, SampleRepeatRange{ 1, 2 });

	io::BinaryContainer c;
	io::writeModulePropertySection(c, *src);
	EXPECT_EQ(c.readString(0, 8), "INSTPROP");
	auto dst = makeManager();
	// Loading starts after the eight tag bytes and returns the position behind the section, which
	// here is the end of the container.
	EXPECT_EQ(io::loadPropertySection(dst, c, 8, Version::toBCD(1, 6, 1)), c.size());

	for (int p = 0; p < 42; ++p) {
		const auto param = static_cast<FMEnvelopeParameter>(p);
		EXPECT_EQ(dst->getEnvelopeFMParameter(3, param), src->getEnvelopeFMParameter(3, param)) << "parameter " << p;
	}
	for (int op = 0; op < 4; ++op) EXPECT_EQ(dst->getEnvelopeFMOperatorEnabled(3, op), op != 2) << op;
	for (int i = 0; i < 8; ++i) EXPECT_EQ(dst->getLFOFMparameter(2, lfoParams[i]), lfoValues[i]) << i;

	EXPECT_EQ(values(dst->getOperatorSequenceFMSequence(FMEnvelopeParameter::TL2, 1)), (std::vector<int>{ 10, 20 }));
	EXPECT_EQ(loopsOf(dst->getOperatorSequenceFMLoopRoot(FMEnvelopeParameter::TL2, 1)), (std::vector<Loop>{ { 0, 1, 3 } }));
	EXPECT_EQ(values(dst->getArpeggioFMSequence(4)), values(src->getArpeggioFMSequence(4)));
	EXPECT_EQ(loopsOf(dst->getArpeggioFMLoopRoot(4)), (std::vector<Loop>{ { 0, 3, 2 }, { 1, 2, 1 } }));
	EXPECT_EQ(dst->getArpeggioFMType(4), SequenceType::Fixed);
	EXPECT_EQ(dst->getArpeggioFMRelease(4), InstrumentSequenceRelease(InstrumentSequenceRelease::FixedRelease, 3));
	EXPECT_EQ(dst->getPitchSSGType(0), SequenceType::Relative);
	EXPECT_EQ(values(dst->getPitchSSGSequence(0)), values(src->getPitchSSGSequence(0)));
	EXPECT_EQ(values(dst->getPanFMSequence(9)), values(src->getPanFMSequence(9)));
	EXPECT_EQ(values(dst->getPanADPCMSequence(9)), values(src->getPanADPCMSequence(9)));
	// Compared as whole units, since values() would hide a loss of subdata.
	EXPECT_EQ(dst->getWaveformSSGSequence(5), src->getWaveformSSGSequence(5));
	EXPECT_EQ(dst->getEnvelopeSSGSequence(6), src->getEnvelopeSSGSequence(6));
	EXPECT_EQ(dst->getEnvelopeSSGRelease(6), src->getEnvelopeSSGRelease(6));
	EXPECT_EQ(values(dst->getToneNoiseSSGSequence(7)), values(src->getToneNoiseSSGSequence(7)));
	EXPECT_EQ(values(dst->getArpeggioSSGSequence(8)), values(src->getArpeggioSSGSequence(8)));
	EXPECT_EQ(dst->getArpeggioADPCMType(10), SequenceType::Relative);
	EXPECT_EQ(values(dst->getPitchFMSequence(11)), values(src->getPitchFMSequence(11)));
	EXPECT_EQ(values(dst->getPitchADPCMSequence(12)), values(src->getPitchADPCMSequence(12)));
	EXPECT_EQ(values(dst->getEnvelopeADPCMSequence(13)), values(src->getEnvelopeADPCMSequence(13)));
	EXPECT_EQ(dst->getEnvelopeADPCMRelease(13), src->getEnvelopeADPCMRelease(13));
	EXPECT_EQ(dst->getSampleADPCMRawSample(14), raw);
	EXPECT_EQ(dst->getSampleADPCMRootKeyNumber(14), 72);
	EXPECT_EQ(dst->getSampleADPCMRootDeltaN(14), 0x1234);
	EXPECT_TRUE(dst->isSampleADPCMRepeatable(14));
	EXPECT_EQ(dst->getSampleADPCMRepeatRange(14), (SampleRepeatRange{ 1, 2 }));
	// Nothing unedited and unused was written.
	EXPECT_EQ(dst->getEnvelopeFMEntriedIndices(), std::vector<int>{ 3 });
}

// Checks single bytes of an FM envelope body: a length byte, one byte for AL and FB, then six
// bytes per operator. The operators therefore start at 2, 8, 14 and 20, and the last byte of each
// holds SSGEG and ML.
TEST(PropertyRecordsTest, EnvelopeBytesAndMaskedFields)
{
	auto m = makeManager();
	m->setEnvelopeFMParameter(0, FMEnvelopeParameter::ML2, 9);
	m->setEnvelopeFMParameter(0, FMEnvelopeParameter::SSGEG2, -1);
	m->setEnvelopeFMParameter(0, FMEnvelopeParameter::ML3, 4);
	m->setEnvelopeFMParameter(0, FMEnvelopeParameter::SSGEG3, 5);
	// Out-of-range values in the model must not reach the neighbouring fields.
	m->setEnvelopeFMParameter(0, FMEnvelopeParameter::AR1, 0x3F);
	m->setEnvelopeFMParameter(0, FMEnvelopeParameter::RR1, 0x1F);
	m->setEnvelopeFMOperatorEnabled(0, 0, false);
	io::BinaryContainer c;
	io::writePropertyBody(c, io::PROPERTY_ENVELOPE_FM, 0, *m);
	ASSERT_EQ(c.size(), 26u);
	EXPECT_EQ(c.readUint8(0), 26);
	// Without the mask, bit 5 of 0x3F would land among the bits above AR, where the operator's
	// on/off state is kept.
	EXPECT_EQ(c.readUint8(2), 0x1F);  // operator off, AR masked to 5 bits
	// RR was set to 0x1F, whose bit 4 would change the SL stored in the upper half of this byte.
	EXPECT_EQ(c.readUint8(5) & 0xF0, m->getEnvelopeFMParameter(0, FMEnvelopeParameter::SL1) << 4);
	// Bit 7 marks SSGEG as off, which is how -1 is stored; operator 2 starts at 8, so its last
	// byte is 13.
	EXPECT_EQ(c.readUint8(13), 0x80 | 9);
	EXPECT_EQ(c.readUint8(19), 0x50 | 4);
	auto d = makeManager();
	// The body does not contain its property number, so what was written from envelope 0 can be
	// read into envelope 7.
	io::readPropertyBody(c, 0, io::PROPERTY_ENVELOPE_FM, 7, *d, Rules(), io::FileType::Module);
	EXPECT_EQ(d->getEnvelopeFMParameter(7, FMEnvelopeParameter::SSGEG2), -1);
	EXPECT_EQ(d->getEnvelopeFMParameter(7, FMEnvelopeParameter::SSGEG3), 5);
	EXPECT_EQ(d->getEnvelopeFMParameter(7, FMEnvelopeParameter::ML2), 9);
}

// Reads each body, writes the result back and reads that again, so both managers must agree with
// the table. A fixed release has to lie below the unit count: with three units position 2 stays
// and 3 is dropped without an error. With no units even position 0 is out of range.
TEST(PropertyRecordsTest, UnitCountsReleasesAndTypes)
{
	struct Case
	{
		const char* name;
		int code;
		SeqBody body;
		std::vector<int> units;
		InstrumentSequenceRelease release;
		size_t loops;
	};
	using R = InstrumentSequenceRelease;
	const Case cases[] = {
		{ "no units keeps the default, loops still added, fixed release dropped", io::PROPERTY_ARPEGGIO_SSG,
		  { {}, {}, { { 0, 0, 2 } }, 1, 0, 0 }, { 48 }, R(), 1 },
		{ "fixed release at the last unit stays", io::PROPERTY_PITCH_FM, { { 1, 2, 3 }, {}, {}, 1, 2, 0 }, { 1, 2, 3 }, R(R::FixedRelease, 2), 0 },
		{ "fixed release at the unit count is dropped", io::PROPERTY_PITCH_FM, { { 1, 2, 3 }, {}, {}, 1, 3, 0 }, { 1, 2, 3 }, R(), 0 },
		{ "relative release in the ADPCM envelope", io::PROPERTY_ENVELOPE_ADPCM, { { 200, 100 }, {}, {}, 3, 1, 0 }, { 200, 100 }, R(R::RelativeRelease, 1), 0 },
		{ "pan has no trailing byte", io::PROPERTY_PAN_ADPCM, { { 1, 2 }, {}, {}, 0, 0, -1 }, { 1, 2 }, R(), 0 },
	};
	for (const Case& k : cases) {
		SCOPED_TRACE(k.name);
		auto m = makeManager();
		// The three filler bytes show that offsets are taken relative to the start of the body,
		// while the returned end is a position in the container.
		const io::BinaryContainer c = k.body.build(3);
		EXPECT_EQ(io::readPropertyBody(c, 3, k.code, 5, *m, Rules(), io::FileType::Bank), c.size());
		io::BinaryContainer back;
		io::writePropertyBody(back, k.code, 5, *m);
		auto again = makeManager();
		io::readPropertyBody(back, 0, k.code, 5, *again, Rules(), io::FileType::Bank);
		for (auto* mgr : { m.get(), again.get() }) {
			std::vector<int> got;
			InstrumentSequenceRelease rel;
			// Stays 0 for the kinds that do not count loops below; their table rows expect 0.
			size_t loops = 0;
			switch (k.code) {
			case io::PROPERTY_ARPEGGIO_SSG: got = values(mgr->getArpeggioSSGSequence(5)); rel = mgr->getArpeggioSSGRelease(5); loops = loopsOf(mgr->getArpeggioSSGLoopRoot(5)).size(); break;
			case io::PROPERTY_PITCH_FM: got = values(mgr->getPitchFMSequence(5)); rel = mgr->getPitchFMRelease(5); break;
			case io::PROPERTY_ENVELOPE_ADPCM: got = values(mgr->getEnvelopeADPCMSequence(5)); rel = mgr->getEnvelopeADPCMRelease(5); break;
			case io::PROPERTY_PAN_ADPCM: got = values(mgr->getPanADPCMSequence(5)); rel = mgr->getPanADPCMRelease(5); break;
			}
			EXPECT_EQ(got, k.units);
			EXPECT_EQ(rel.getType(), k.release.getType());
			// Without a release the position means nothing, so it is compared only when there is
			// one.
			if (k.release.getType() != R::NoRelease) { EXPECT_EQ(rel.getBeginPos(), k.release.getBeginPos()); }
			EXPECT_EQ(loops, k.loops);
		}
	}
}

// A type byte that is unknown for its kind is either an error or read as absolute, depending on
// the file version. The limit differs by file: module files are strict from 1.3.2 on, while an
// instrument file of 1.2.2 is still lax. The ADPCM arpeggio is strict even with the rules of
// 1.0.0.
TEST(PropertyRecordsTest, TypeCodesByVersion)
{
	struct Case
	{
		const char* name;
		int code;
		// Goes into the trailing byte of the sequence body.
		int typeByte;
		Rules rules;
		bool fails;
		SequenceType type;
	};
	const Case cases[] = {
		{ "arpeggio code 7 in a 1.2.2 instrument file reads absolute", io::PROPERTY_ARPEGGIO_FM, 7, instrumentFile(1, 2, 2), false, SequenceType::Absolute },
		{ "arpeggio code 7 in a 1.5.1 instrument file fails", io::PROPERTY_ARPEGGIO_FM, 7, instrumentFile(1, 5, 1), true, SequenceType::Absolute },
		{ "pitch code 1 (fixed) fails in new files", io::PROPERTY_PITCH_SSG, 1, instrumentFile(1, 5, 1), true, SequenceType::Absolute },
		{ "pitch code 2 is relative", io::PROPERTY_PITCH_SSG, 2, instrumentFile(1, 5, 1), false, SequenceType::Relative },
		{ "ADPCM arpeggio is always strict", io::PROPERTY_ARPEGGIO_ADPCM, 7, instrumentFile(1, 0, 0), true, SequenceType::Absolute },
		{ "old bank is lax", io::PROPERTY_ARPEGGIO_SSG, 9, Rules::forBankFile(Version::toBCD(1, 0, 1)), false, SequenceType::Absolute },
		{ "module 1.3.2 is strict", io::PROPERTY_ARPEGGIO_SSG, 9, Rules::forModuleFile(Version::toBCD(1, 3, 2)), true, SequenceType::Absolute },
		{ "module 1.3.1 is lax", io::PROPERTY_ARPEGGIO_SSG, 9, Rules::forModuleFile(Version::toBCD(1, 3, 1)), false, SequenceType::Absolute },
	};
	for (const Case& k : cases) {
		SCOPED_TRACE(k.name);
		SeqBody b{ { 1, 2 }, {}, {}, 0, 0, k.typeByte };
		// Under rules without short arpeggio units, two more bytes follow each value. Without this
		// padding the reader would take the type from the wrong place.
		if (!k.rules.shortArpeggioUnits) b.unitTails = tails(2, { 0, 0 });
		const io::BinaryContainer c = b.build();
		auto m = makeManager();
		const size_t pos = corruptionAt([&] { io::readPropertyBody(c, 0, k.code, 1, *m, k.rules, io::FileType::Instrument); });
		if (k.fails) {
			EXPECT_EQ(pos, c.size());  // just after the type byte
		}
		else {
			EXPECT_EQ(pos, SIZE_MAX);
			// The ADPCM arpeggio needs no branch here, as its row expects a failure and never
			// reaches this point.
			const SequenceType t = k.code == io::PROPERTY_PITCH_SSG ? m->getPitchSSGType(1)
								   : k.code == io::PROPERTY_ARPEGGIO_FM ? m->getArpeggioFMType(1)
																		: m->getArpeggioSSGType(1);
			EXPECT_EQ(t, k.type);
		}
	}
}

// The accepted release codes depend on the kind: code 3 is read for an ADPCM envelope in an
// earlier test but refused for an ADPCM arpeggio. The position is one past the code because the
// byte has been read by then.
TEST(PropertyRecordsTest, ReleaseCodeOutsideTheKindFailsAfterIt)
{
	// Release type 3 (relative) in an ADPCM arpeggio; the release type byte is at 4 + 2 units * 2 + 2.
	SeqBody b{ { 48, 50 }, {}, {}, 3, 1, 0 };
	const io::BinaryContainer c = b.build();
	auto m = makeManager();
	EXPECT_EQ(corruptionAt([&] { io::readPropertyBody(c, 0, io::PROPERTY_ARPEGGIO_ADPCM, 1, *m, Rules(), io::FileType::Module); }), 11u);
	// An SSG envelope unit is 6 bytes: the release type byte stands at 12.
	SeqBody bad{ { 15 }, tails(1, { 0xFF, 0xFF, 0xFF, 0xFF }), {}, 4, 0, 0 };
	EXPECT_EQ(corruptionAt([&] { io::readPropertyBody(bad.build(), 0, io::PROPERTY_ENVELOPE_SSG, 1, *m, Rules(), io::FileType::Module); }), 13u);
}

// Older files spaced or numbered their units differently, and the version rules must turn them
// into today's values. Each layout is loaded into its own property number, so no result can come
// from an earlier load.
TEST(PropertyRecordsTest, OldUnitLayouts)
{
	// A 1.2.0 instrument file: arpeggio units 2 bytes apart, operator-sequence units 4 bytes apart.
	auto m = makeManager();
	SeqBody arp{ { 40, 41, 42 }, {}, {}, 0, 0, 0 };
	io::readPropertyBody(arp.build(), 0, io::PROPERTY_ARPEGGIO_FM, 1, *m, instrumentFile(1, 2, 0), io::FileType::Instrument);
	EXPECT_EQ(values(m->getArpeggioFMSequence(1)), (std::vector<int>{ 40, 41, 42 }));
	SeqBody op{ { 5, 6, 7 }, tails(3, { 0xFF, 0xFF }), {}, 0, 0, 0 };
	// An operator sequence code is the first code plus the parameter's number, and 7 selects TL1.
	// The two bytes after each value are skipped; taking them as units would give 0xFFFF.
	io::readPropertyBody(op.build(), 0, io::PROPERTY_OPERATOR_SEQUENCE_FM_FIRST + 7, 1, *m, instrumentFile(1, 2, 0), io::FileType::Instrument);
	EXPECT_EQ(values(m->getOperatorSequenceFMSequence(FMEnvelopeParameter::TL1, 1)), (std::vector<int>{ 5, 6, 7 }));

	// Tone/noise values in their old order before 1.2.2.
	SeqBody tn{ { 1, 32, 33, 64, 0 }, {}, {}, 0, 0, 0 };
	// The old order swaps pairs of values: 1 and 32 change places, as do 33 and 64, while 0 stays.
	// The same bytes read under 1.2.2 rules below come through unchanged.
	io::readPropertyBody(tn.build(), 0, io::PROPERTY_TONE_NOISE_SSG, 2, *m, instrumentFile(1, 2, 1), io::FileType::Instrument);
	EXPECT_EQ(values(m->getToneNoiseSSGSequence(2)), (std::vector<int>{ 32, 1, 64, 33, 0 }));
	io::readPropertyBody(tn.build(), 0, io::PROPERTY_TONE_NOISE_SSG, 3, *m, instrumentFile(1, 2, 2), io::FileType::Instrument);
	EXPECT_EQ(values(m->getToneNoiseSSGSequence(3)), (std::vector<int>{ 1, 32, 33, 64, 0 }));

	// 6-byte ADPCM envelope units before 1.5.0.
	SeqBody env{ { 255, 128 }, tails(2, { 1, 2, 3, 4 }), {}, 0, 0, 0 };
	// Just the first two of the six bytes count; the filler 1, 2, 3, 4 must not show up as levels.
	io::readPropertyBody(env.build(), 0, io::PROPERTY_ENVELOPE_ADPCM, 4, *m, instrumentFile(1, 4, 0), io::FileType::Instrument);
	EXPECT_EQ(values(m->getEnvelopeADPCMSequence(4)), (std::vector<int>{ 255, 128 }));

	// SSG waveform before 1.2.0: value and pitch index; shapes 3 and 4 were one lower.
	SeqBody wave{ { 0, 3, 4, 2 }, { { 0, 0 }, { 0x80, 0x01 }, { 0x00, 0x02 }, { 0xFF, 0xFF } }, {}, 0, 0, 0 };
	// The second unit holds shape 3 and the bytes 0x80 0x01, which is index 0x180 with the low
	// byte first. It becomes shape 4 with the period looked up for that index.
	io::readPropertyBody(wave.build(), 0, io::PROPERTY_WAVEFORM_SSG, 5, *m, instrumentFile(1, 1, 0), io::FileType::Instrument);
	const auto w = m->getWaveformSSGSequence(5);
	ASSERT_EQ(w.size(), 4u);
	EXPECT_EQ(w[0], ExtUnit::makeOnlyDataUnit(0));
	EXPECT_EQ(w[1], ExtUnit::makeUnitWithDecode(4, note_utils::calculateSSGSquareTP(0x180, 0)));
	EXPECT_EQ(w[2], ExtUnit::makeUnitWithDecode(5, note_utils::calculateSSGSquareTP(0x200, 0)));
	EXPECT_EQ(w[1].subdataType, ExtUnit::RawSubdata);
	// The index of a shape that needs no period is not looked at.
	EXPECT_EQ(w[3], ExtUnit::makeOnlyDataUnit(2));

	// A pitch index beyond the table is refused at the index.
	SeqBody badIndex{ { 3 }, { { 0x00, 0x0C } }, {}, 0, 0, 0 };  // index 3072
	// The unit starts at 4 and its value takes two bytes, so the index, and with it the error, is
	// at 6.
	EXPECT_EQ(corruptionAt([&] { io::readPropertyBody(badIndex.build(), 0, io::PROPERTY_WAVEFORM_SSG, 6, *m, instrumentFile(1, 0, 0), io::FileType::Instrument); }), 6u);

	// SSG envelope before 1.2.0: value and uint16 sub-value.
	SeqBody senv{ { 16, 10 }, { { 0x34, 0x12 }, { 0, 0 } }, {}, 0, 0, 0 };
	// The bytes 0x34 0x12 are read low byte first as 0x1234 and kept as the subdata of value 16.
	io::readPropertyBody(senv.build(), 0, io::PROPERTY_ENVELOPE_SSG, 7, *m, instrumentFile(1, 1, 0), io::FileType::Instrument);
	const auto e = m->getEnvelopeSSGSequence(7);
	EXPECT_EQ(e[0], ExtUnit::makeUnitWithDecode(16, 0x1234));
	EXPECT_EQ(e[1], ExtUnit::makeOnlyDataUnit(10));
}

// In older files a fixed arpeggio gets its last unit again at the end, with an endless loop on
// that copy: 0, 4, 7 becomes 0, 4, 7, 7 with the loop { 3, 3, 1 }. A counted loop is kept beside
// the new one. A sequence that already has an endless loop is left as it is, and so is one from
// 1.5.1.
TEST(PropertyRecordsTest, OldFixedArpeggiosGetAnEndlessLastUnit)
{
	struct Case
	{
		const char* name;
		Rules rules;
		std::vector<Loop> loops;
		std::vector<int> units;
		std::vector<Loop> expectedLoops;
	};
	const Case cases[] = {
		{ "1.4.0 without loops", instrumentFile(1, 4, 0), {}, { 0, 4, 7, 7 }, { { 3, 3, 1 } } },
		{ "1.4.0 with a counted loop", instrumentFile(1, 4, 0), { { 0, 1, 3 } }, { 0, 4, 7, 7 }, { { 0, 1, 3 }, { 3, 3, 1 } } },
		{ "1.4.0 with an endless loop", instrumentFile(1, 4, 0), { { 1, 2, 1 } }, { 0, 4, 7 }, { { 1, 2, 1 } } },
		{ "1.5.1 as stored", instrumentFile(1, 5, 1), {}, { 0, 4, 7 }, {} },
		{ "bank 1.3.0", Rules::forBankFile(Version::toBCD(1, 3, 0)), {}, { 0, 4, 7, 7 }, { { 3, 3, 1 } } },
	};
	for (const Case& k : cases) {
		SCOPED_TRACE(k.name);
		// The trailing 1 makes the arpeggio fixed.
		SeqBody b{ { 0, 4, 7 }, {}, k.loops, 0, 0, 1 };
		auto m = makeManager();
		io::readPropertyBody(b.build(), 0, io::PROPERTY_ARPEGGIO_SSG, 2, *m, k.rules, io::FileType::Instrument);
		EXPECT_EQ(values(m->getArpeggioSSGSequence(2)), k.units);
		EXPECT_EQ(loopsOf(m->getArpeggioSSGLoopRoot(2)), k.expectedLoops);
	}
}

TEST(PropertyRecordsTest, SampleRanges)
{
	// Builds a sample body: uint32 length, root key at 4, root delta-N at 5, repeat flag at 7,
	// byte count at 8 and the data from 12. The repeat range after the data is optional because
	// files under the 1.5.0 rules do not have one.
	auto body = [](uint32_t size, bool withRange, uint16_t first, uint16_t last) {
		io::BinaryContainer c;
		c.appendUint32(0);
		c.appendUint8(60);
		c.appendUint16(0x49BA);
		c.appendUint8(1);
		c.appendUint32(size);
		for (uint32_t i = 0; i < size; ++i) c.appendUint8(static_cast<uint8_t>(i));
		if (withRange) {
			c.appendUint16(first);
			c.appendUint16(last);
		}
		c.writeUint32(0, static_cast<uint32_t>(c.size()));
		return c;
	};
	auto m = makeManager();
	io::readPropertyBody(body(100, false, 0, 0), 0, io::PROPERTY_SAMPLE_ADPCM, 1, *m, instrumentFile(1, 5, 0), io::FileType::Instrument);
	// With no stored range the whole sample repeats: 100 bytes need four 32-byte blocks, so the
	// last block is 3.
	EXPECT_EQ(m->getSampleADPCMRepeatRange(1), (SampleRepeatRange{ 0, 3 }));
	EXPECT_EQ(m->getSampleADPCMRawSample(1).size(), 100u);
	EXPECT_EQ(m->getSampleADPCMRootDeltaN(1), 0x49BA);

	// No bytes: the old bytes stay and the range is judged against them.
	const std::vector<uint8_t> old(64, 0x11);
	m->storeSampleADPCMRawSample(2, old);
	m->setSampleADPCMRepeatrange(2, SampleRepeatRange{ 0, 1 });
	// The 64 old bytes are two blocks, so the range that results is 0 to 1; judged by the stored
	// count of 0 there would be no block to name.
	io::readPropertyBody(body(0, false, 0, 0), 0, io::PROPERTY_SAMPLE_ADPCM, 2, *m, instrumentFile(1, 5, 0), io::FileType::Instrument);
	EXPECT_EQ(m->getSampleADPCMRawSample(2), old);
	EXPECT_EQ(m->getSampleADPCMRepeatRange(2), (SampleRepeatRange{ 0, 1 }));

	// A repeat range ending before it starts is a file error at the range.
	EXPECT_EQ(corruptionAt([&] {
		io::readPropertyBody(body(64, true, 2, 1), 0, io::PROPERTY_SAMPLE_ADPCM, 3, *m, Rules(), io::FileType::Instrument);
	}), 12u + 64u);
	// A byte count beyond its record.
	io::BinaryContainer big = body(4, true, 0, 0);
	// The count claims 5000 bytes while the record's own length still covers 4, so the error
	// points at the count.
	big.writeUint32(8, 5000);
	EXPECT_EQ(corruptionAt([&] { io::readPropertyBody(big, 0, io::PROPERTY_SAMPLE_ADPCM, 4, *m, Rules(), io::FileType::Instrument); }), 8u);
}

// Each body breaks one rule, and the error must give the position of the offending field. Sequence
// units start at 4, so for two plain units the loop count is at 8 and the first loop at 10.
TEST(PropertyRecordsTest, HostileValuesFailAtTheirPosition)
{
	struct Case
	{
		const char* name;
		int code;
		io::BinaryContainer body;
		size_t position;
	};
	// All fields are zero apart from the length and the one byte given, so a failure can come from
	// that byte alone. At offset 9, for example, 0xA0 holds 5 in its top three bits, the KS of
	// operator 2.
	auto envelope = [](size_t at, uint8_t v) {
		io::BinaryContainer c(std::vector<uint8_t>(26, 0));
		c.writeUint8(0, 26);
		c.writeUint8(at, v);
		return c;
	};
	// The stated length of 3 matches the bytes present, but an LFO body has a fourth byte, so
	// reading fails at 3.
	io::BinaryContainer shortLfo(std::vector<uint8_t>{ 3, 0x11, 0x01 });
	io::BinaryContainer zeroLength(std::vector<uint8_t>{ 0, 0, 0, 0 });
	io::BinaryContainer manyUnits = SeqBody{ { 1 }, {}, {}, 0, 0, 0 }.build();
	// The body is 10 bytes long and has one real unit. The reader runs over the remaining fields
	// as if they were units and must stop at 10, the end of the body.
	manyUnits.writeUint16(2, 1000);
	Case cases[] = {
		{ "AL 9", io::PROPERTY_ENVELOPE_FM, envelope(1, 0x90), 1 },
		{ "FB 8", io::PROPERTY_ENVELOPE_FM, envelope(1, 0x08), 1 },
		{ "KS 5 on operator 2", io::PROPERTY_ENVELOPE_FM, envelope(9, 0xA0), 9 },
		{ "TL 128 on operator 4", io::PROPERTY_ENVELOPE_FM, envelope(24, 128), 24 },
		{ "envelope length shorter than its fields", io::PROPERTY_ENVELOPE_FM, [] { io::BinaryContainer c(std::vector<uint8_t>(26, 0)); c.writeUint8(0, 20); return c; }(), 20 },
		{ "LFO frequency 8", io::PROPERTY_LFO_FM, io::BinaryContainer(std::vector<uint8_t>{ 4, 0x80, 0, 0 }), 1 },
		{ "LFO AMS 4", io::PROPERTY_LFO_FM, io::BinaryContainer(std::vector<uint8_t>{ 4, 0, 0x04, 0 }), 2 },
		{ "LFO body too short", io::PROPERTY_LFO_FM, shortLfo, 3 },
		{ "body length 0", io::PROPERTY_ARPEGGIO_FM, zeroLength, 0 },
		{ "loop past the last unit", io::PROPERTY_ARPEGGIO_FM, SeqBody{ { 1, 2 }, {}, { { 0, 2, 1 } }, 0, 0, 0 }.build(), 10 },
		{ "loop with begin after end", io::PROPERTY_PITCH_FM, SeqBody{ { 1, 2, 3 }, {}, { { 2, 1, 1 } }, 0, 0, 0 }.build(), 12 },
		{ "pan unit 4", io::PROPERTY_PAN_FM, SeqBody{ { 1, 4 }, {}, {}, 0, 0, -1 }.build(), 6 },
		{ "ADPCM envelope unit 256", io::PROPERTY_ENVELOPE_ADPCM, SeqBody{ { 256 }, {}, {}, 0, 0, 0 }.build(), 4 },
		{ "more units than the body holds", io::PROPERTY_ARPEGGIO_FM, manyUnits, 10 },
	};
	for (Case& k : cases) {
		SCOPED_TRACE(k.name);
		auto m = makeManager();
		// Taken before the read, for the rows that load an FM arpeggio: units read ahead of the
		// fault must not stay behind in the sequence.
		const auto before = m->getArpeggioFMSequence(1);
		EXPECT_EQ(corruptionAt([&] { io::readPropertyBody(k.body, 0, k.code, 1, *m, Rules(), io::FileType::Module); }), k.position);
		// A refused sequence changes nothing.
		EXPECT_EQ(values(m->getArpeggioFMSequence(1)), values(before));
	}
}

// Older builds stored a repeat count of 256 as its low byte; that 0 reads as a count of 1.
TEST(PropertyRecordsTest, AStoredRepeatCountOf0ReadsAs1)
{
	auto m = makeManager();
	// The loop's last byte is the 0 in question, and no trailing byte is written because a pan
	// body has none.
	io::readPropertyBody(SeqBody{ { 1, 2 }, {}, { { 0, 1, 0 } }, 0, 0, -1 }.build(), 0, io::PROPERTY_PAN_FM, 1, *m, Rules(),
						 io::FileType::Module);
	const auto loops = m->getPanFMLoopRoot(1).getAllInnerLoops();
	ASSERT_EQ(loops.size(), 1u);
	EXPECT_EQ(loops[0].getTimes(), 1);
}

// When the record's own length is sound but the container ends too early, the container raises
// std::out_of_range. That is not a FileCorruptionError, so callers have to expect both.
TEST(PropertyRecordsTest, BodiesPastTheDataFailInTheContainer)
{
	auto m = makeManager();
	io::BinaryContainer c = SeqBody{ { 1, 2, 3 }, {}, {}, 0, 0, 0 }.build();
	// Drops the last byte while the length field still counts it.
	io::BinaryContainer cut = c.getSubcontainer(0, c.size() - 1);
	EXPECT_THROW(io::readPropertyBody(cut, 0, io::PROPERTY_ARPEGGIO_FM, 1, *m, Rules(), io::FileType::Module), std::out_of_range);
	EXPECT_THROW(io::readPropertyBody(io::BinaryContainer(), 0, io::PROPERTY_LFO_FM, 1, *m, Rules(), io::FileType::Module), std::out_of_range);
}

// A group is a code, a count and then, for each property, its number and body. The code is
// therefore at 12, the count at 13, the first number at 14 and its body at 15.
TEST(PropertyRecordsTest, ModuleSectionChecksGroups)
{
	struct Case
	{
		const char* name;
		std::vector<uint8_t> body;
		size_t position;
	};
	// Section: tag (0-7), length (8-11), groups from 12.
	const Case cases[] = {
		{ "unknown code", { 0x2B, 1 }, 12 },
		{ "property number 128", { 0x01, 1, 128, 4, 0, 0, 0 }, 14 },
		{ "record longer than the section", { 0x01, 1, 0, 9, 0, 0, 0 }, 15 },
		{ "count larger than the records", { 0x01, 2, 0, 4, 0, 0, 0 }, 19 },
	};
	for (const Case& k : cases) {
		SCOPED_TRACE(k.name);
		io::BinaryContainer c;
		c.appendString("INSTPROP");
		// The section length includes its own four bytes.
		c.appendUint32(static_cast<uint32_t>(4 + k.body.size()));
		c.appendVector(k.body);
		auto m = makeManager();
		EXPECT_EQ(corruptionAt([&] { io::loadPropertySection(m, c, 8, Version::toBCD(1, 6, 1)); }), k.position);
	}
}

TEST(PropertyRecordsTest, DamagedSectionsRaiseOnlyFileErrors)
{
	// A section holding every kind, then many copies with bytes flipped, cut or stretched:
	// each must load or fail with a file error, never anything else (the sanitizers watch
	// for out-of-bounds reads).
	auto src = makeManager();
	src->setEnvelopeFMParameter(1, FMEnvelopeParameter::AL, 3);
	src->setLFOFMParameter(1, FMLFOParameter::FREQ, 2);
	src->addArpeggioFMSequenceData(1, 50);
	src->addArpeggioFMLoop(1, InstrumentSequenceLoop(0, 1, 2));
	src->setArpeggioFMRelease(1, InstrumentSequenceRelease(InstrumentSequenceRelease::FixedRelease, 1));
	src->addWaveformSSGSequenceData(1, ExtUnit::makeShiftUnit(5, 2));
	src->addEnvelopeSSGSequenceData(1, ExtUnit::makeRatioUnit(17, 1, 2));
	src->addToneNoiseSSGSequenceData(1, 5);
	src->addPanADPCMSequenceData(1, 1);
	src->storeSampleADPCMRawSample(1, std::vector<uint8_t>(40, 0x77));
	io::BinaryContainer good;
	io::writeModulePropertySection(good, *src);
	const std::vector<uint8_t> bytes = good.toVector();

	// The fixed seed makes each run use the same damage, so a failing round can be repeated from
	// its number.
	uint32_t seed = 12345;
	auto rnd = [&seed] {
		seed = seed * 1103515245u + 12345u;
		// The low bits of such a generator repeat after short periods, so they are dropped.
		return seed >> 8;
	};
	// Shared by all rounds, so later sections are loaded over whatever the earlier ones left in
	// the manager.
	auto dst = makeManager();
	int loaded = 0;
	for (int round = 0; round < 400; ++round) {
		std::vector<uint8_t> b = bytes;
		const int flips = 1 + static_cast<int>(rnd() % 4);
		for (int f = 0; f < flips; ++f) {
			// Flips spare the first 12 bytes; the length at 8 is changed separately below, and the
			// tag is not read because loading starts behind it.
			const size_t at = 12 + rnd() % (b.size() - 12);
			b[at] = (rnd() % 3 == 0) ? 0xFF : static_cast<uint8_t>(rnd());
		}
		// Every fifth round cuts the data somewhere after the length field, so the stated length
		// then exceeds what is there.
		if (round % 5 == 0) b.resize(12 + rnd() % (b.size() - 12));
		io::BinaryContainer c(b);
		// The new length lies between 0 and just under twice the data size, so it may be too small
		// even for itself or reach past the end.
		if (round % 7 == 0) c.writeUint32(8, static_cast<uint32_t>(rnd() % (2 * b.size())));
		// Every third round uses the oldest rules. As 3, 5 and 7 share no factor, the version, the
		// cut and the false length meet in different combinations.
		const uint32_t version = (round % 3 == 0) ? Version::toBCD(1, 0, 0) : Version::toBCD(1, 6, 1);
		try {
			io::loadPropertySection(dst, c, 8, version);
			++loaded;
		}
		catch (const io::FileCorruptionError& e) {
			// A position equal to the size is allowed, since a fault may be noticed right at the
			// end of the data.
			EXPECT_LE(e.getPosition(), c.size()) << "round " << round;
		}
		catch (const std::out_of_range&) {
		}
		catch (const std::invalid_argument& e) {
			// Of the std::invalid_argument errors only this message is accepted; another text
			// would mean a different failure got out.
			EXPECT_STREQ(e.what(), "Invalid range") << "round " << round;
		}
	}
	// If not one round loaded, the test would merely show that everything is refused.
	EXPECT_GT(loaded, 0);
}

TEST(PropertyRecordsTest, GroupsCarryTheirOwnCodeAndNumbers)
{
	// Banks file ADPCM pans under the SSG pitch code; the body stays a pan body.
	auto m = makeManager();
	m->addPanADPCMSequenceData(5, 1);
	m->addPanADPCMSequenceData(9, 2);
	io::BinaryContainer c;
	// The first code is the one written to the group, the second decides how the bodies are built.
	// A reader has to know the body's kind by itself, since the group does not tell.
	io::appendPropertyGroup(c, io::PROPERTY_PITCH_SSG, io::PROPERTY_PAN_ADPCM, { 5, 9 }, *m);
	// An empty list of numbers must write nothing, not even a group with count 0; the check
	// against c.size() below would notice extra bytes.
	io::appendPropertyGroup(c, io::PROPERTY_LFO_FM, io::PROPERTY_LFO_FM, {}, *m);
	EXPECT_EQ(c.readUint8(0), io::PROPERTY_PITCH_SSG);
	EXPECT_EQ(c.readUint8(1), 2);
	EXPECT_EQ(c.readUint8(2), 5);
	// The first body starts at 3, after code, count and number. Adding its length gives the place
	// of the second number, and the second body follows one byte later.
	const size_t second = 3 + io::readPropertyBodyLength(c, 3, io::PROPERTY_PAN_ADPCM);
	EXPECT_EQ(c.readUint8(second), 9);
	auto d = makeManager();
	EXPECT_EQ(io::readPropertyBody(c, second + 1, io::PROPERTY_PAN_ADPCM, 9, *d, Rules(), io::FileType::Bank), c.size());
	EXPECT_EQ(values(d->getPanADPCMSequence(9)), values(m->getPanADPCMSequence(9)));
}
