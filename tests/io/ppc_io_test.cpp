#include <gtest/gtest.h>
#include "foreign_test_support.h"
#include "io/ppc_io.h"
#include "io/pvi_io.h"

using namespace foreign_test;

// PPC and PVI both hold ADPCM-B already, addressed in 32-byte blocks from the first sample.
namespace
{
struct Slot { int slot, start, stop; };

Bytes ppc(const std::vector<Slot>& slots, size_t dataBytes)
{
	Bytes b;
	b.str("ADPCM DATA for  PMD ver.4.4-  ");
	b.fill(2 + 1024);
	for (const Slot& s : slots) b.at16(32 + 4 * s.slot, s.start).at16(34 + 4 * s.slot, s.stop);
	for (size_t i = 0; i < dataBytes; ++i) b.u8(static_cast<int>(i & 0xFF));
	b.at16(30, static_cast<unsigned>(b.size() / 32 + 5));
	return b;
}

Bytes pvi(const std::vector<Slot>& slots, size_t dataBytes, int count = 128, unsigned deltaN = 0x4000)
{
	Bytes b;
	b.str("PVI2").fill(4).u16(deltaN).u8(0).u8(count).fill(4).fill(512);
	for (const Slot& s : slots) b.at16(16 + 4 * s.slot, s.start).at16(18 + 4 * s.slot, s.stop);
	for (size_t i = 0; i < dataBytes; ++i) b.u8(static_cast<int>(i & 0xFF));
	return b;
}

std::vector<uint8_t> dataBytes(size_t from, size_t n)
{
	std::vector<uint8_t> r;
	for (size_t i = from; i < from + n; ++i) r.push_back(static_cast<uint8_t>(i & 0xFF));
	return r;
}
}

TEST(PpcPviIOTest, PresentSlotsAreCutFromTheData)
{
	// Slots 0 and 1 are empty (start not below stop); slot 2 starts the data at block 0x10,
	// slot 5 follows two blocks later; the last one is cut to what the file holds.
	const std::vector<Slot> slots = { { 0, 5, 5 }, { 1, 9, 3 }, { 2, 0x10, 0x11 }, { 5, 0x12, 0x20 } };
	struct Case { const char* name; Bytes file; size_t cut; };
	// A PPC file is a whole number of blocks long; a PVI file need not be.
	const Case cases[] = { { "ppc", ppc(slots, 128), 64 }, { "pvi", pvi(slots, 100), 36 } };
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		std::unique_ptr<AbstractBank> bank(c.name[1] == 'p' ? io::PpcIO().load(c.file.container()) : io::PviIO().load(c.file.container()));
		ASSERT_EQ(bank->getNumInstruments(), 2u);
		EXPECT_EQ(bank->getInstrumentIdentifier(0), "2");
		EXPECT_EQ(bank->getInstrumentIdentifier(1), "5");
		EXPECT_THROW(bank->getInstrumentIdentifier(2), std::out_of_range);
		EXPECT_EQ(bank->getInstrumentName(0), "");
		EXPECT_EQ(bank->getInstrumentName(7), "");

		std::shared_ptr<InstrumentsManager> man = makeManager();
		const bool isPpc = c.name[1] == 'p';
		std::unique_ptr<InstrumentADPCM> a(takeSample(*bank, 0, *man, man, isPpc ? 67 : 60, isPpc ? 18893 : 0x4000));
		ASSERT_NE(a, nullptr);
		EXPECT_EQ(man->getSampleADPCMRawSample(a->getSampleNumber()), dataBytes(0, 64));
		EXPECT_FALSE(man->isSampleADPCMRepeatable(a->getSampleNumber()));
		// Once the first instrument is in the manager, the next entry takes another sample.
		const int firstSample = a->getSampleNumber();
		man->addInstrument(a.release());
		std::unique_ptr<InstrumentADPCM> b(takeSample(*bank, 1, *man, man, isPpc ? 67 : 60, isPpc ? 18893 : 0x4000));
		ASSERT_NE(b, nullptr);
		EXPECT_EQ(man->getSampleADPCMRawSample(b->getSampleNumber()), dataBytes(64, c.cut));
		EXPECT_NE(firstSample, b->getSampleNumber());
		EXPECT_EQ(man->getSampleADPCMRawSample(firstSample), dataBytes(0, 64));
		EXPECT_THROW(bank->loadInstrument(2, man, 0), std::out_of_range);
	}
}

TEST(PpcPviIOTest, EmptyTablesGiveEmptyBanks)
{
	std::unique_ptr<AbstractBank> p(io::PpcIO().load(ppc({}, 0).container()));
	EXPECT_EQ(p->getNumInstruments(), 0u);
	std::unique_ptr<AbstractBank> v(io::PviIO().load(pvi({}, 0).container()));
	EXPECT_EQ(v->getNumInstruments(), 0u);
}

TEST(PpcPviIOTest, PviReadsOnlyTheSlotsOfItsTable)
{
	// A count of 255 would read sample data as addresses; only the 128 table slots count.
	Bytes b = pvi({ { 0, 1, 2 } }, 64, 255);
	b.at16(528, 0x0001).at16(530, 0x0005);  // looks like a slot 128 inside the data
	std::unique_ptr<AbstractBank> bank(io::PviIO().load(b.container()));
	ASSERT_EQ(bank->getNumInstruments(), 1u);
	EXPECT_EQ(bank->getInstrumentIdentifier(0), "0");
	// A small count leaves later slots unread.
	std::unique_ptr<AbstractBank> one(io::PviIO().load(pvi({ { 0, 1, 2 }, { 3, 3, 4 } }, 128, 2).container()));
	EXPECT_EQ(one->getNumInstruments(), 1u);
}

TEST(PpcPviIOTest, BadFilesAreRefusedAtTheirPosition)
{
	Bytes badMagic = ppc({}, 0);
	badMagic.b[5] = 'x';
	Bytes badEnd = ppc({}, 0);
	badEnd.at16(30, 0x0100);
	Bytes wrappedEnd = ppc({}, 0);
	wrappedEnd.at16(30, 2);
	Bytes tiny;
	tiny.str("ADPCM DATA for  PMD ver.4.4-  ").u16(6);
	// A sample that starts below the first one points back into the header, which holds no
	// sample data; 34 blocks below it points before the file.
	const Bytes intoTable = ppc({ { 0, 0x30, 0x31 }, { 1, 0x20, 0x21 } }, 64);
	const Bytes before = ppc({ { 0, 0x30, 0x31 }, { 1, 0x30 - 34, 0x20 } }, 64);
	// A sample that begins exactly at the end of the file.
	const Bytes atEnd = ppc({ { 0, 0x10, 0x11 }, { 1, 0x12, 0x13 } }, 64);
	struct Case { const char* name; Bytes file; size_t pos; };
	const Case ppcCases[] = {
		{ "wrong magic", badMagic, 0 },
		{ "too short for the magic", Bytes().str("ADPCM"), 0 },
		{ "no end address", Bytes().str("ADPCM DATA for  PMD ver.4.4-  "), 30 },
		{ "end address does not match the size", badEnd, 30 },
		{ "end address below five", wrappedEnd, 30 },
		{ "shorter than the table", tiny, 32 },
		{ "sample before the file", before, 36 },
		{ "sample starting in the header", intoTable, 36 },
		{ "sample at the end of the file", atEnd, 36 },
	};
	for (const Case& c : ppcCases) {
		SCOPED_TRACE(std::string("ppc: ") + c.name);
		EXPECT_EQ(bankCorruption(io::PpcIO(), c.file), c.pos);
	}
	Bytes pviShort = pvi({}, 0);
	pviShort.b.resize(527);
	const Case pviCases[] = {
		{ "wrong magic", Bytes().str("PVI3").fill(600), 0 },
		{ "too short for the magic", Bytes().str("PV"), 0 },
		{ "shorter than the table", pviShort, 16 },
		{ "magic only", Bytes().str("PVI1"), 16 },
		{ "sample at the end of the file", pvi({ { 0, 4, 5 }, { 1, 6, 7 } }, 64), 20 },
	};
	for (const Case& c : pviCases) {
		SCOPED_TRACE(std::string("pvi: ") + c.name);
		EXPECT_EQ(bankCorruption(io::PviIO(), c.file), c.pos);
	}
}

TEST(PpcPviIOTest, FullManagerRefusesEveryEntry)
{
	std::unique_ptr<AbstractBank> bank(io::PpcIO().load(ppc({ { 0, 1, 2 } }, 64).container()));
	std::shared_ptr<InstrumentsManager> man = makeManager();
	exhaust(*man, Exhaust::SampleADPCM);
	try {
		std::unique_ptr<AbstractInstrument> inst(bank->loadInstrument(0, man, 0));
		ADD_FAILURE() << "accepted";
	}
	catch (const io::FileCorruptionError& e) {
		EXPECT_EQ(e.getPosition(), 0u);
		EXPECT_EQ(e.getFileType(), io::FileType::Bank);
	}
}
