/*
 * Tests the import of PMD FF and MUCOM88 voice banks, from raw bytes to FM instruments. Small
 * builders assemble 32-byte records around a shared 25-byte voice, the bank loaders list them, and
 * the loaded instruments are checked through the envelope they occupy in an instruments manager.
 * Because envelope values live in that manager, a test must keep it and read it with the envelope
 * number the instrument reports. Other tests cover renaming, rejected input and the decoding of
 * Shift-JIS names.
 */
#include <gtest/gtest.h>
#include <QString>
#include "foreign_test_support.h"
#include "io/dat_io.h"
#include "io/ff_bank.h"
#include "io/ff_io.h"
#include "io/mucom88_bank.h"
#include "io/foreign_import.h"

using namespace foreign_test;

// PMD FF and MUCOM88 share the 25-byte voice record; they differ in the record frame, the
// name length and PMD's SSG-EG bits.
namespace
{
// A voice with distinct values per operator. Groups: DT/ML, TL, KS/AR, DR, SR, SL/RR; within
// each group the bytes of operators 1, 3, 2, 4.
std::vector<int> voice()
{
	return {
		0x71, 0x13, 0x02, 0x44,  // ML 1 3 2 4 (file order), DT 7 1 0 4
		0x0A, 0x1E, 0x14, 0x28,  // TL 10 30 20 40
		0xDF, 0x5D, 0x1E, 0x9C,  // AR 31 29 30 28, KS 3 1 0 2
		0x05, 0x07, 0x06, 0x08,  // DR
		0x04, 0x06, 0x05, 0x07,  // SR
		0x23, 0x45, 0x34, 0x56,  // SL/RR
		0x3C,                    // FB 7, AL 4
	};
}

// Indexed by operator 1 to 4, whereas voice() stores 1, 3, 2, 4, so row 2 comes from the third
// byte of each group. The columns are AR, DR, SR, RR, SL, TL, KS, ML, DT and SSG-EG, with -1 for
// SSG-EG off. For operator 1, 0xDF splits into KS 3 and AR 31, and 0x23 into SL 2 and RR 3.
const OpValues WANT[4] = {
	{ 31, 5, 4, 3, 2, 10, 3, 1, 7, -1 },
	{ 30, 6, 5, 4, 3, 20, 0, 2, 0, -1 },
	{ 29, 7, 6, 5, 4, 30, 1, 3, 1, -1 },
	{ 28, 8, 7, 6, 5, 40, 2, 4, 4, -1 },
};

// 25 voice bytes and a 7-byte name, zero-padded or cut, make 32 bytes. A name of seven characters
// has no terminator.
Bytes ffRecord(const std::vector<int>& v, const std::string& name)
{
	Bytes b;
	for (int x : v) b.u8(x);
	std::string n = name;
	n.resize(7, '\0');
	return b.str(n);
}

// Places records by number in a zero-filled image of 256 slots of 32 bytes. Slots that are not
// given stay empty, and a repeated number overwrites the earlier record.
Bytes datFile(const std::vector<std::pair<int, Bytes>>& records)
{
	Bytes b;
	b.fill(8192);
	for (const auto& r : records) {
		for (size_t i = 0; i < r.second.size(); ++i) b.b[32 * r.first + i] = r.second.b[i];
	}
	return b;
}

// Same 32 bytes as an FF record, but a leading byte shifts the voice by one and leaves six bytes
// for the name.
Bytes datRecord(int first, const std::vector<int>& v, const std::string& name)
{
	Bytes b;
	b.u8(first);
	for (int x : v) b.u8(x);
	std::string n = name;
	n.resize(6, '\0');
	return b.str(n);
}

// Reports a wrong type but still returns null, so callers assert on the result before using it.
// Ownership stays with the caller's pointer.
InstrumentFM* asFm(AbstractInstrument* inst)
{
	auto* fm = dynamic_cast<InstrumentFM*>(inst);
	EXPECT_NE(fm, nullptr);
	return fm;
}
}

TEST(FfDatIOTest, VoicesAreListedByRecordNumberAndTurnIntoInstruments)
{
	// The middle record is all zero and unnamed, so it is skipped. The identifiers still give the
	// record numbers 0 and 2, while calls to the bank use list positions 0 and 1.
	Bytes ff = ffRecord(voice(), "Piano").append(ffRecord(std::vector<int>(25, 0), "")).append(ffRecord(voice(), "StrLong"));
	const Bytes dat = datFile({ { 0, datRecord(0, voice(), "Piano") }, { 2, datRecord(0, voice(), "Str6ch") } });
	struct Case { const char* name; std::unique_ptr<AbstractBank> bank; const char* lastName; };
	Case cases[] = {
		{ "ff", std::unique_ptr<AbstractBank>(io::FfIO().load(ff.container())), "StrLong" },
		{ "dat", std::unique_ptr<AbstractBank>(io::DatIO().load(dat.container())), "Str6ch" },
	};
	for (Case& c : cases) {
		SCOPED_TRACE(c.name);
		ASSERT_EQ(c.bank->getNumInstruments(), 2u);
		EXPECT_EQ(c.bank->getInstrumentIdentifier(0), "0");
		EXPECT_EQ(c.bank->getInstrumentIdentifier(1), "2");
		EXPECT_EQ(c.bank->getInstrumentName(0), "Piano");
		EXPECT_EQ(c.bank->getInstrumentName(1), c.lastName);
		// Record number 2 exists, but list position 2 does not, so mixing up the two would show
		// here.
		EXPECT_THROW(c.bank->getInstrumentName(2), std::out_of_range);
		EXPECT_THROW(c.bank->loadInstrument(2, makeManager(), 0), std::out_of_range);

		std::shared_ptr<InstrumentsManager> man = makeManager();
		// Position 1 in the list and instrument number 7 differ, which catches a loader that
		// confuses its arguments.
		std::unique_ptr<AbstractInstrument> inst(c.bank->loadInstrument(1, man, 7));
		InstrumentFM* fm = asFm(inst.get());
		ASSERT_NE(fm, nullptr);
		EXPECT_EQ(fm->getNumber(), 7);
		EXPECT_EQ(fm->getName(), c.lastName);
		EXPECT_FALSE(fm->getLFOEnabled());
		EXPECT_FALSE(fm->getArpeggioEnabled(FMOperatorType::All));
		const int env = fm->getEnvelopeNumber();
		// The last voice byte, 0x3C, holds FB in bits 5 to 3 and AL in bits 2 to 0: 7 and 4.
		EXPECT_EQ(man->getEnvelopeFMParameter(env, FMEnvelopeParameter::AL), 4);
		EXPECT_EQ(man->getEnvelopeFMParameter(env, FMEnvelopeParameter::FB), 7);
		for (int op = 0; op < 4; ++op) EXPECT_EQ(describe(readOp(*man, env, op)), describe(WANT[op])) << "operator " << op + 1;
	}
}

TEST(FfDatIOTest, PmdSsgEgBitsAndChipWidths)
{
	struct Case { const char* name; int dtml, tl, dr; OpValues want; };
	// Operator 1: DT/ML, TL and DR bytes; the rest of the voice is zero.
	const Case cases[] = {
		{ "SSG-EG on with shape 6", 0x93, 0x85, 0x5F, { 0, 31, 0, 0, 0, 5, 0, 3, 1, 6 } },
		{ "SSG-EG off whatever the shape bits", 0x13, 0x85, 0x7F, { 0, 31, 0, 0, 0, 5, 0, 3, 1, -1 } },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		std::vector<int> v(25, 0);
		// Indices 0, 4 and 12 are the first bytes of the DT/ML, TL and DR groups, which belong to
		// operator 1.
		v[0] = c.dtml;
		v[4] = c.tl;
		v[12] = c.dr;
		std::shared_ptr<InstrumentsManager> man = makeManager();
		std::unique_ptr<AbstractInstrument> inst(io::FfIO::loadInstrument(ffRecord(v, "").container().getSubcontainer(0, 25), "v", man, 0));
		InstrumentFM* fm = asFm(inst.get());
		ASSERT_NE(fm, nullptr);
		EXPECT_EQ(describe(readOp(*man, fm->getEnvelopeNumber(), 0)), describe(c.want));
	}
	// MUCOM88 writes no SSG-EG, and the DT bit the chip lacks (0x93: bit 7) is dropped.
	std::vector<int> v(25, 0);
	v[0] = 0x93;
	v[4] = 0x85;
	// 0xFF in the SR byte and in the FB/AL byte sets bits beyond the chip's fields. They must be
	// masked off, leaving FB and AL at 7 each.
	v[16] = 0xFF;
	v[24] = 0xFF;
	std::shared_ptr<InstrumentsManager> man = makeManager();
	std::unique_ptr<AbstractInstrument> inst(io::DatIO::loadInstrument(ffRecord(v, "").container().getSubcontainer(0, 25), "v", man, 0));
	InstrumentFM* fm = asFm(inst.get());
	ASSERT_NE(fm, nullptr);
	const OpValues op1 = readOp(*man, fm->getEnvelopeNumber(), 0);
	EXPECT_TRUE(withinChipRange(op1)) << describe(op1);
	EXPECT_EQ(op1.dt, 1);
	EXPECT_EQ(op1.ml, 3);
	EXPECT_EQ(op1.tl, 5);
	EXPECT_EQ(op1.ssgeg, -1);
	EXPECT_EQ(man->getEnvelopeFMParameter(fm->getEnvelopeNumber(), FMEnvelopeParameter::FB), 7);
	EXPECT_EQ(man->getEnvelopeFMParameter(fm->getEnvelopeNumber(), FMEnvelopeParameter::AL), 7);
}

TEST(FfDatIOTest, EmptyRecordsAreLeftOut)
{
	// A named record of zero voice bytes is listed; MUCOM88's unread first byte does not count.
	const Bytes ff = ffRecord(std::vector<int>(25, 0), "Blank");
	std::unique_ptr<AbstractBank> ffBank(io::FfIO().load(ff.container()));
	ASSERT_EQ(ffBank->getNumInstruments(), 1u);
	EXPECT_EQ(ffBank->getInstrumentName(0), "Blank");
	// Slot 5 has only its first byte set, to 0x55, so a loader that counted that byte would list
	// one instrument.
	std::unique_ptr<AbstractBank> datBank(io::DatIO().load(datFile({ { 5, datRecord(0x55, std::vector<int>(25, 0), "") } }).container()));
	EXPECT_EQ(datBank->getNumInstruments(), 0u);
}

TEST(FfDatIOTest, RenamedEntriesNameTheirInstruments)
{
	// The first name is given as Shift-JIS bytes, while the names set below are UTF-8 and must
	// come back unchanged.
	std::unique_ptr<AbstractBank> loaded(io::FfIO().load(ffRecord(voice(), "\x83\x73").append(ffRecord(voice(), "b")).container()));
	auto* bank = dynamic_cast<FfBank*>(loaded.get());
	ASSERT_NE(bank, nullptr);
	bank->setInstrumentName(0, "ピ");
	bank->setInstrumentName(1, "Organ");
	EXPECT_THROW(bank->setInstrumentName(2, "x"), std::out_of_range);
	EXPECT_EQ(bank->getInstrumentName(0), "ピ");
	std::shared_ptr<InstrumentsManager> man = makeManager();
	// The new name has to reach the instrument as well as the list, so the loader may not take it
	// from the record again.
	std::unique_ptr<AbstractInstrument> inst(bank->loadInstrument(1, man, 0));
	EXPECT_EQ(inst->getName(), "Organ");

	std::unique_ptr<AbstractBank> datLoaded(io::DatIO().load(datFile({ { 0, datRecord(0, voice(), "a") } }).container()));
	auto* dat = dynamic_cast<Mucom88Bank*>(datLoaded.get());
	ASSERT_NE(dat, nullptr);
	dat->setInstrumentName(0, "Bass");
	std::unique_ptr<AbstractInstrument> d(dat->loadInstrument(0, man, 1));
	EXPECT_EQ(d->getName(), "Bass");
}

TEST(FfDatIOTest, WrongSizesAndFullManagersAreRefusedAtZero)
{
	// An FF file must be a whole number of 32-byte records, from 1 to 256. 31 and 33 break the
	// record size, and 8224 is 257 records.
	for (size_t size : { 0, 31, 33, 8224 }) {
		SCOPED_TRACE("ff of " + std::to_string(size) + " bytes");
		EXPECT_EQ(bankCorruption(io::FfIO(), Bytes().fill(size, 1)), 0u);
	}
	// A DAT file has one valid size, 8192 bytes, so a single byte less or more is refused.
	for (size_t size : { 8191, 8193, 0 }) {
		SCOPED_TRACE("dat of " + std::to_string(size) + " bytes");
		EXPECT_EQ(bankCorruption(io::DatIO(), Bytes().fill(size, 1)), 0u);
	}
	// The largest accepted FF file. The fill value 1 keeps every record from counting as empty, so
	// all 256 are listed.
	std::unique_ptr<AbstractBank> ff(io::FfIO().load(Bytes().fill(8192, 1).container()));
	EXPECT_EQ(ff->getNumInstruments(), 256u);
	std::shared_ptr<InstrumentsManager> man = makeManager();
	// The bank itself is valid here; the import must fail because the manager has no FM envelope
	// left to give.
	exhaust(*man, Exhaust::EnvelopeFM);
	try {
		std::unique_ptr<AbstractInstrument> inst(ff->loadInstrument(0, man, 0));
		// Reached only if nothing was thrown. A different exception type passes the catch below
		// and fails the test by itself.
		ADD_FAILURE() << "accepted";
	}
	catch (const io::FileCorruptionError& e) {
		EXPECT_EQ(e.getPosition(), 0u);
		EXPECT_EQ(e.getFileType(), io::FileType::Bank);
	}
}

TEST(FfDatIOTest, ShiftJisNamesDecodeToUtf8)
{
	struct Case { const char* name; std::string bytes; std::string utf8; };
	// Full-width katakana take two bytes each, half-width ones a single byte. In the last case the
	// explicit length of 6 keeps the zero byte and the stray lead byte after it in the input.
	const Case cases[] = {
		{ "ascii", "Piano", "Piano" },
		{ "katakana", "\x83\x73\x83\x41\x83\x6d", "ピアノ" },
		{ "half-width katakana", "\xB2\xC4", "ｲﾄ" },
		{ "stops at the zero byte", std::string("Bass\0\x83", 6), "Bass" },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(io::foreign::fromShiftJis(c.bytes), c.utf8);
	}
	// Bytes that are no Shift-JIS never pass through raw: the result is valid UTF-8.
	for (const std::string& bad : { std::string("A\x83"), std::string("\x83\x20z"), std::string("\xFD\xFE\xFF") }) {
		const std::string out = io::foreign::fromShiftJis(bad);
		// fromUtf8 replaces malformed sequences, so the round trip returns the same bytes only
		// when the text was valid UTF-8.
		EXPECT_EQ(QString::fromUtf8(out.data(), static_cast<int>(out.size())).toStdString(), out);
		// 0x83 can also occur inside valid UTF-8, as in ピ (E3 83 94), so this check suits only
		// inputs that do not decode to such characters.
		EXPECT_EQ(out.find('\x83'), std::string::npos);
	}
}
