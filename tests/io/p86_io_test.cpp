/*
 * Checks how P86 sample banks are read, using files built in memory. p86() lays out a header, a
 * slot table and sample bytes; the tests load that container, take instruments into a fresh
 * manager and look at the ADPCM stored there. Damaged variants of the same layout are loaded too,
 * and for those the position carried by the error is what counts.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "foreign_test_support.h"
#include "io/p86_io.h"

using namespace foreign_test;

namespace
{
struct Slot { int slot; unsigned start, length; };

// The table starts at 16 and gives each slot six bytes, a 24-bit start and a 24-bit length, so 256
// slots end at 1552. The size field at 13 has to wait until the data is appended, since it holds
// the length of the whole file.
Bytes p86(const std::vector<Slot>& slots, const std::vector<int>& data)
{
	Bytes b;
	b.str("PCM86 DATA").u8(0x0A).u8(0).u8(0).u24(0).fill(256 * 6);
	for (const Slot& s : slots) b.at24(16 + 6 * s.slot, s.start).at24(19 + 6 * s.slot, s.length);
	for (int v : data) b.u8(v);
	b.at24(13, static_cast<unsigned>(b.size()));
	return b;
}

// A loud sine of the given period, as signed 8-bit bytes.
std::vector<int> sine(size_t n, double period)
{
	std::vector<int> r;
	for (size_t i = 0; i < n; ++i) r.push_back(static_cast<int>(std::lround(100 * std::sin(2 * M_PI * i / period))));
	return r;
}
}

TEST(P86IOTest, PcmIsEncodedSoThatTheChipPlaysItBack)
{
	const std::vector<int> tone = sine(400, 40);
	std::vector<int> data;
	for (int v : tone) data.push_back(v & 0xFF);
	// The first present slot fixes the base: its data starts at 1552 whatever its start says.
	std::unique_ptr<AbstractBank> bank(io::P86IO().load(p86({ { 3, 0x100, 400 } }, data).container()));
	ASSERT_EQ(bank->getNumInstruments(), 1u);
	EXPECT_EQ(bank->getInstrumentIdentifier(0), "3");

	std::shared_ptr<InstrumentsManager> man = makeManager();
	std::unique_ptr<InstrumentADPCM> a(takeSample(*bank, 0, *man, man, 67, 18957));
	ASSERT_NE(a, nullptr);
	const auto adpcm = man->getSampleADPCMRawSample(a->getSampleNumber());
	// Two samples share one ADPCM byte, so 400 samples give 200 bytes.
	ASSERT_EQ(adpcm.size(), 200u);
	std::vector<int> source;
	// Signed 8-bit values are scaled to 16 bits, which puts the peak at 100 * 256 = 25600, the
	// amplitude used in the limit below.
	for (int v : tone) source.push_back(v * 256);
	// Played back, the sample follows the sine to within a small part of its amplitude.
	EXPECT_LT(rmsError(decode(adpcm), source), 0.1 * 25600);
}

TEST(P86IOTest, OddLengthLeavesTheLastByteEmpty)
{
	std::unique_ptr<AbstractBank> bank(io::P86IO().load(p86({ { 0, 0, 5 } }, { 10, 20, 30, 40, 50 }).container()));
	std::shared_ptr<InstrumentsManager> man = makeManager();
	std::unique_ptr<InstrumentADPCM> a(takeSample(*bank, 0, *man, man, 67, 18957));
	ASSERT_NE(a, nullptr);
	const auto adpcm = man->getSampleADPCMRawSample(a->getSampleNumber());
	ASSERT_EQ(adpcm.size(), 3u);
	// The fifth sample has no partner to fill a byte with, and its byte is expected to be zero
	// instead of holding half a pair.
	EXPECT_EQ(adpcm[2], 0);
}

TEST(P86IOTest, LaterSlotsCountFromTheFirstOne)
{
	std::vector<int> data(64, 0);
	std::unique_ptr<AbstractBank> bank(io::P86IO().load(p86({ { 0, 0x100, 32 }, { 1, 0x120, 16 } }, data).container()));
	EXPECT_EQ(bank->getNumInstruments(), 2u);
	// Slot 1 starts below slot 0: its data would lie before 1552, inside the header.
	try {
		// 0xF0 is 16 below the base 0x100, so slot 1 would begin at 1552 - 16 = 1536. The error
		// points at its table entry, not at the data.
		io::P86IO().load(p86({ { 0, 0x100, 32 }, { 1, 0xF0, 16 }, { 2, 0x120, 32 } }, data).container());
		ADD_FAILURE() << "loaded";
	}
	catch (const io::FileCorruptionError& e) {
		EXPECT_EQ(e.getPosition(), 16u + 6u);
	}
}

TEST(P86IOTest, BadFilesAreRefusedAtTheirPosition)
{
	Bytes badMagic = p86({}, {});
	badMagic.b[10] = 0x0D;
	Bytes badSize = p86({}, {});
	badSize.at24(13, 1553);
	Bytes tiny;
	// The size field agrees with the 16 bytes present, so the check that fails is the one for the
	// table.
	tiny.str("PCM86 DATA").u8(0x0A).u8(0).u8(0).u24(16);
	struct Case { const char* name; Bytes file; size_t pos; };
	const Case cases[] = {
		{ "wrong magic", badMagic, 0 },
		{ "too short for the magic", Bytes().str("PCM86"), 0 },
		{ "no size field", Bytes().str("PCM86 DATA").u8(0x0A).u8(0).u8(0), 13 },
		{ "size field differs", badSize, 13 },
		{ "shorter than the table", tiny, 16 },
		{ "sample past the end", p86({ { 0, 0, 10 } }, { 1, 2, 3 }), 16 },
		{ "sample before the file", p86({ { 0, 0x10000, 1 }, { 1, 0, 1 } }, { 1 }), 22 },
		{ "forged length", p86({ { 0, 0, 0xFFFFFF } }, { 1 }), 16 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(bankCorruption(io::P86IO(), c.file), c.pos);
	}
}
