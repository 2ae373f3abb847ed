/*
 * Checks the readers for WOPN instrument files and banks against files built in memory. appendInst
 * writes one instrument record, and opni and wopn put headers around such records, so a test can
 * vary version, voice and bank layout, then cut or alter the bytes. The result goes through
 * OpniIO::load, or through WopnIO::load and the bank's loadInstrument, and the voice is read back
 * from the manager that received it. Refused files are checked by the byte position in the
 * corruption error. Those positions follow from the sizes written here, so changing a builder
 * shifts them too.
 */
#include <gtest/gtest.h>
#include "foreign_test_support.h"
#include "io/opni_io.h"
#include "io/wopn_bank.h"
#include "io/wopn_io.h"

using namespace foreign_test;

namespace
{
// One instrument record: name, s16be note offset, percussion key, FB/AL, LFO sensitivity,
// four operators of seven register bytes (order 1, 3, 2, 4), and the delays when asked.
struct Inst
{
	std::string name;
	int noteOffset = 0;
	int fbalg = 0;
	// PMS sits in the low bits and AMS from bit 4 up: 0x35 is PMS 5 and AMS 3.
	int lfosens = 0;
	std::vector<int> ops;  // 28 bytes, or empty for a blank voice
};

// Writes 32 + 2 + 1 + 1 + 1 + 28 = 65 bytes, or 69 with the two delay words; the positions
// expected for cut banks are multiples of these. A voice must hold exactly 28 values, since its
// length is not checked here.
void appendInst(Bytes& b, const Inst& i, bool delays)
{
	std::string n = i.name;
	// Pads a short name with NULs and cuts a long one, so the fields after it keep their offsets.
	n.resize(32, '\0');
	// The cast keeps the two's complement bits: -12 is written as 0xFFF4 and -32768 as 0x8000.
	b.str(n).u16be(static_cast<uint16_t>(i.noteOffset)).u8(0).u8(i.fbalg).u8(i.lfosens);
	if (i.ops.empty()) b.fill(28);
	else for (int v : i.ops) b.u8(v);
	if (delays) b.u16be(100).u16be(50);
}

// Operators in record order: DT/ML, TL, KS/AR, AM/DR, SR, SL/RR, SSG-EG.
const std::vector<int> VOICE = {
	0x71, 0x8A, 0xDF, 0x85, 0x04, 0x23, 0x0A,  // program operator 1
	0x13, 0x1E, 0x5D, 0x07, 0x26, 0x45, 0x00,  // program operator 3
	0x02, 0x14, 0x1E, 0x86, 0x05, 0x34, 0x08,  // program operator 2
	0x44, 0x28, 0x9C, 0x08, 0x07, 0x56, 0x0F,  // program operator 4
};

// VOICE as it should read back, in program order, so the second and third blocks of VOICE are
// swapped. The first row comes from 0x71 (DT 7, ML 1), 0x8A (TL 10 without bit 7), 0xDF (KS 3, AR
// 31), 0x85 (DR 5 without the AM bit), 0x04, 0x23 (SL 2, RR 3) and 0x0A. SSG-EG counts only with
// bit 3 set: 0x0A gives 2, 0x08 gives 0, and 0x00 gives -1.
const OpValues WANT[4] = {
	{ 31, 5, 4, 3, 2, 10, 3, 1, 7, 2 },
	{ 30, 6, 5, 4, 3, 20, 0, 2, 0, 0 },
	{ 29, 7, 6, 5, 4, 30, 1, 3, 1, -1 },
	{ 28, 8, 7, 6, 5, 40, 2, 4, 4, 7 },
};

// The record starts at byte 12 in version 1 (11 of magic, then one byte) and at byte 14 in version
// 2, which puts a two-byte version after the magic.
Bytes opni(int version, const Inst& i, bool delays = false)
{
	Bytes b;
	// The explicit length keeps the closing NUL in the string; without it the magic would be 10
	// bytes and the later fields would move.
	if (version == 1) b.str(std::string("WOPN2-INST\0", 11));
	else b.str(std::string("WOPN2-IN2T\0", 11)).u16(version);
	b.u8(0);
	appendInst(b, i, delays);
	return b;
}

struct BankDef
{
	// Stored only in version 2 files; a version 1 bank has no place for them.
	int msb, lsb;
	std::vector<std::pair<int, Inst>> programs;  // the others are blank
};

// Lays out a whole bank file: a header of 16 bytes (18 in version 2), then for version 2 a 34-byte
// entry per bank, then 128 records per bank. Melodic banks come before percussion banks in both
// sections.
Bytes wopn(int version, const std::vector<BankDef>& melodic, const std::vector<BankDef>& percussion)
{
	Bytes b;
	if (version == 1) b.str(std::string("WOPN2-BANK\0", 11));
	else b.str(std::string("WOPN2-B2NK\0", 11)).u16(version);
	b.u16be(static_cast<unsigned>(melodic.size())).u16be(static_cast<unsigned>(percussion.size())).u8(0x08);
	const bool v2 = version >= 2;
	if (v2) {
		for (const auto* list : { &melodic, &percussion }) {
			for (const BankDef& d : *list) b.str(std::string(32, '\0')).u8(d.lsb).u8(d.msb);
		}
	}
	for (const auto* list : { &melodic, &percussion }) {
		for (const BankDef& d : *list) {
			for (int p = 0; p < 128; ++p) {
				Inst blank;
				const Inst* use = &blank;
				// The search runs to the end of the list, so a program number given twice is
				// written with its later entry.
				for (const auto& e : d.programs) if (e.first == p) use = &e.second;
				appendInst(b, *use, v2);
			}
		}
	}
	return b;
}

// The pointer still belongs to the caller's unique_ptr. EXPECT_NE does not end the test, so
// callers assert on the result before using it.
InstrumentFM* asFm(AbstractInstrument* inst)
{
	auto* fm = dynamic_cast<InstrumentFM*>(inst);
	EXPECT_NE(fm, nullptr);
	return fm;
}

// Loads a file that must be refused and returns the error's position. Pass a manager to test one
// that has run out of something; by default a new one is made for the call.
size_t instCorruption(const Bytes& b, std::shared_ptr<InstrumentsManager> man = makeManager(), io::FileType type = io::FileType::Instrument)
{
	try {
		std::unique_ptr<AbstractInstrument> inst(io::OpniIO().load(b.container(), "file", man, 0));
	}
	catch (const io::FileCorruptionError& e) {
		EXPECT_EQ(e.getFileType(), type);
		return e.getPosition();
	}
	ADD_FAILURE() << "no corruption error";
	// No expected position equals this value, so the caller's comparison fails as well.
	return SIZE_MAX;
}
}

TEST(WopnIOTest, InstrumentFilesOfEveryVersionGiveTheVoice)
{
	const Inst lead{ "Lead", 0, 0x3A, 0, VOICE };
	struct Case { const char* name; Bytes file; };
	const Case cases[] = {
		{ "version 1", opni(1, lead) },
		{ "version 2 without delays", opni(2, lead) },
		{ "version 2 with delays", opni(2, lead, true) },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		std::shared_ptr<InstrumentsManager> man = makeManager();
		// The name given to load differs from the stored one, which proves that the name is taken
		// from the record.
		std::unique_ptr<AbstractInstrument> inst(io::OpniIO().load(c.file.container(), "not the name", man, 4));
		InstrumentFM* fm = asFm(inst.get());
		ASSERT_NE(fm, nullptr);
		EXPECT_EQ(fm->getName(), "Lead");
		EXPECT_EQ(fm->getNumber(), 4);
		EXPECT_FALSE(fm->getLFOEnabled());
		EXPECT_FALSE(fm->getArpeggioEnabled(FMOperatorType::All));
		const int env = fm->getEnvelopeNumber();
		// 0x3A: AL 2, FB 7.
		EXPECT_EQ(man->getEnvelopeFMParameter(env, FMEnvelopeParameter::AL), 2);
		EXPECT_EQ(man->getEnvelopeFMParameter(env, FMEnvelopeParameter::FB), 7);
		for (int op = 0; op < 4; ++op) EXPECT_EQ(describe(readOp(*man, env, op)), describe(WANT[op])) << "operator " << op + 1;
	}
}

TEST(WopnIOTest, LfoSensitivityAndNoteOffsetMakeProperties)
{
	struct Case { const char* name; int lfosens, noteOffset; bool lfo; int pms, ams; bool arp; int unit; };
	// Offset 0 makes no arpeggio. Otherwise the single absolute step is 48 plus the offset, held
	// within 0 to 95: -12 gives 36, 300 would be 348 and becomes 95, and -32768 becomes 0.
	const Case cases[] = {
		{ "LFO 0x35", 0x35, 0, true, 5, 3, false, 0 },
		{ "no LFO despite AM bits", 0, 0, false, 0, 0, false, 0 },
		{ "octave down", 0, -12, false, 0, 0, true, 36 },
		{ "offset beyond the notes", 0, 300, false, 0, 0, true, 95 },
		{ "offset below the notes", 0, -32768, false, 0, 0, true, 0 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		std::shared_ptr<InstrumentsManager> man = makeManager();
		std::unique_ptr<AbstractInstrument> inst(io::OpniIO().load(opni(2, { "x", c.noteOffset, 0, c.lfosens, VOICE }).container(), "", man, 0));
		InstrumentFM* fm = asFm(inst.get());
		ASSERT_NE(fm, nullptr);
		ASSERT_EQ(fm->getLFOEnabled(), c.lfo);
		if (c.lfo) {
			const int lfo = fm->getLFONumber();
			EXPECT_EQ(man->getLFOFMparameter(lfo, FMLFOParameter::PMS), c.pms);
			EXPECT_EQ(man->getLFOFMparameter(lfo, FMLFOParameter::AMS), c.ams);
			// AM bits of the record's operators 1 and 2 (program operators 1 and 3).
			EXPECT_EQ(man->getLFOFMparameter(lfo, FMLFOParameter::AM1), 1);
			// In VOICE bit 7 of the AM/DR byte is set in 0x85 and 0x86, the blocks labelled
			// program operators 1 and 2, so AM1 and AM2 are on and the other two are off.
			EXPECT_EQ(man->getLFOFMparameter(lfo, FMLFOParameter::AM2), 1);
			EXPECT_EQ(man->getLFOFMparameter(lfo, FMLFOParameter::AM3), 0);
			EXPECT_EQ(man->getLFOFMparameter(lfo, FMLFOParameter::AM4), 0);
		}
		ASSERT_EQ(fm->getArpeggioEnabled(FMOperatorType::All), c.arp);
		if (c.arp) {
			const int arp = fm->getArpeggioNumber(FMOperatorType::All);
			const auto seq = man->getArpeggioFMSequence(arp);
			ASSERT_EQ(seq.size(), 1u);
			EXPECT_EQ(seq[0].data, c.unit);
			EXPECT_EQ(man->getArpeggioFMType(arp), SequenceType::Absolute);
		}
	}
}

TEST(WopnIOTest, BadInstrumentFilesAreRefusedAtTheirPosition)
{
	Bytes cut = opni(2, { "x", 0, 0, 0, VOICE });
	// The record needs bytes 14 to 78; without the last one the error points to the start of the
	// record, not to the end of the file.
	cut.b.resize(cut.size() - 1);
	Bytes wrong = opni(1, { "x", 0, 0, 0, VOICE });
	// Index 6 is the first letter after the dash, so only the magic is damaged.
	wrong.b[6] = 'X';
	struct Case { const char* name; Bytes file; size_t pos; };
	const Case cases[] = {
		{ "empty", Bytes(), 0 },
		{ "wrong magic", wrong, 0 },
		{ "bank magic", wopn(1, {}, {}), 0 },
		{ "newer version", opni(3, { "x", 0, 0, 0, VOICE }), 11 },
		{ "no version field", Bytes().str(std::string("WOPN2-IN2T\0", 11)).u8(2), 11 },
		{ "instrument cut short", cut, 14 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(instCorruption(c.file), c.pos);
	}
	struct Full { const char* name; Exhaust kind; Inst inst; };
	// Each record needs the thing that has run out: a voice takes an envelope, sensitivity 0x11 an
	// LFO, and note offset 5 an arpeggio. The error is then reported at position 0, as no byte of
	// the file is to blame.
	const Full full[] = {
		{ "no envelope", Exhaust::EnvelopeFM, { "x", 0, 0, 0, VOICE } },
		{ "no LFO", Exhaust::LFOFM, { "x", 0, 0, 0x11, VOICE } },
		{ "no arpeggio", Exhaust::ArpeggioFM, { "x", 5, 0, 0, VOICE } },
	};
	for (const Full& f : full) {
		SCOPED_TRACE(f.name);
		std::shared_ptr<InstrumentsManager> man = makeManager();
		exhaust(*man, f.kind);
		EXPECT_EQ(instCorruption(opni(2, f.inst), man), 0u);
	}
}

TEST(WopnIOTest, BanksListTheirVoicedInstruments)
{
	const Inst a{ "Piano", 0, 0x3A, 0, VOICE };
	const Inst b{ "Kick", -12, 0x07, 0, VOICE };
	for (int version : { 1, 2 }) {
		SCOPED_TRACE("version " + std::to_string(version));
		// Bank-select bytes beyond 7 bits show masked: 128 reads as 000.
		const Bytes file = wopn(version, { { 0, 0, { { 0, a }, { 3, a } } }, { 128, 129, { { 127, a } } } }, { { 0, 0, { { 5, b } } } });
		std::unique_ptr<AbstractBank> bank(io::WopnIO().load(file.container()));
		ASSERT_EQ(bank->getNumInstruments(), 4u);
		// Four voiced programs remain of 384 records, because blank ones are not listed. The
		// second melodic bank has msb 128 and lsb 129, which mask to 000 and 001; version 1 does
		// not store them, so there it reads 000:000.
		const char* ids[4] = { "M000:000:000", "M000:000:003", version == 2 ? "M000:001:127" : "M000:000:127", "P000:000:005" };
		for (size_t i = 0; i < 4; ++i) EXPECT_EQ(bank->getInstrumentIdentifier(i), ids[i]) << "entry " << i;
		EXPECT_EQ(bank->getInstrumentName(0), "Piano");
		EXPECT_EQ(bank->getInstrumentName(3), "Kick");
		EXPECT_THROW(bank->getInstrumentName(4), std::out_of_range);
		EXPECT_THROW(bank->getInstrumentIdentifier(4), std::out_of_range);
		EXPECT_THROW(bank->loadInstrument(4, makeManager(), 0), std::out_of_range);

		std::shared_ptr<InstrumentsManager> man = makeManager();
		std::unique_ptr<AbstractInstrument> kick(bank->loadInstrument(3, man, 2));
		InstrumentFM* fm = asFm(kick.get());
		ASSERT_NE(fm, nullptr);
		EXPECT_EQ(fm->getName(), "Kick");
		EXPECT_EQ(man->getEnvelopeFMParameter(fm->getEnvelopeNumber(), FMEnvelopeParameter::AL), 7);
		ASSERT_TRUE(fm->getArpeggioEnabled(FMOperatorType::All));
		// The offset of -12 survives the way through the bank: 48 - 12 = 36.
		EXPECT_EQ(man->getArpeggioFMSequence(fm->getArpeggioNumber(FMOperatorType::All))[0].data, 36);
	}
	std::unique_ptr<AbstractBank> blank(io::WopnIO().load(wopn(2, { { 0, 0, {} } }, { { 0, 0, {} } }).container()));
	EXPECT_EQ(blank->getNumInstruments(), 0u);
	std::unique_ptr<AbstractBank> none(io::WopnIO().load(wopn(1, {}, {}).container()));
	EXPECT_EQ(none->getNumInstruments(), 0u);
}

TEST(WopnIOTest, BadBankFilesAreRefusedAtTheirPosition)
{
	// A forged count of 65535 melodic banks in a tiny file must fail before anything is made.
	Bytes forged;
	// The header ends at byte 18, where the bank entries should begin, so that is the position
	// expected.
	forged.str(std::string("WOPN2-B2NK\0", 11)).u16(2).u16be(0xFFFF).u16be(0xFFFF).u8(0);
	Bytes cutInst = wopn(2, { { 0, 0, {} } }, {});
	// The last record starts at 18 + 34 + 127 * 69 = 8815 and would end at 8884; ten bytes less
	// leaves it incomplete.
	cutInst.b.resize(cutInst.size() - 10);
	Bytes cutV1 = wopn(1, { { 0, 0, {} } }, {});
	// Keeps the 16-byte header, three whole records of 65 bytes and ten bytes of the fourth.
	cutV1.b.resize(16 + 65 * 3 + 10);
	struct Case { const char* name; Bytes file; size_t pos; };
	const Case cases[] = {
		{ "empty", Bytes(), 0 },
		{ "instrument magic", opni(1, { "x", 0, 0, 0, VOICE }), 0 },
		{ "newer version", wopn(3, {}, {}), 11 },
		{ "no counts", Bytes().str(std::string("WOPN2-BANK\0", 11)).u8(0), 11 },
		{ "forged counts", forged, 18 },
		{ "version 2 bank cut in its last instrument", cutInst, 18 + 34 + 127 * 69 },
		{ "version 1 bank cut in its fourth instrument", cutV1, 16 + 65 * 3 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(bankCorruption(io::WopnIO(), c.file), c.pos);
	}
	// A bank entry that finds no free envelope is a bank error.
	std::unique_ptr<AbstractBank> bank(io::WopnIO().load(wopn(2, { { 0, 0, { { 0, { "a", 0, 0, 0, VOICE } } } } }, {}).container()));
	std::shared_ptr<InstrumentsManager> man = makeManager();
	// The manager is exhausted after the bank was loaded, so the failure can only come from
	// loadInstrument.
	exhaust(*man, Exhaust::EnvelopeFM);
	try {
		std::unique_ptr<AbstractInstrument> inst(bank->loadInstrument(0, man, 0));
		ADD_FAILURE() << "accepted";
	}
	catch (const io::FileCorruptionError& e) {
		EXPECT_EQ(e.getFileType(), io::FileType::Bank);
		EXPECT_EQ(e.getPosition(), 0u);
	}
}
