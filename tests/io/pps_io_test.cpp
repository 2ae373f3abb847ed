/*
 * Checks the PCM to ADPCM encoder on short known runs, and then the reading of PPS banks, whose
 * 4-bit samples go through that same encoder. pps() builds the bank in memory with a slot table
 * and data. Results are compared either byte for byte with encodePcm() or, for a longer wave, by
 * decoding them and measuring the error. Bad slots must be refused at their table entry.
 */
#include <gtest/gtest.h>
#include "foreign_test_support.h"
#include "io/foreign_import.h"
#include "io/pps_io.h"

using namespace foreign_test;

namespace
{
struct Slot { int slot; unsigned offset, length; };

// Fourteen slots of six bytes make the 84-byte table. Offsets count from the start of the file, so
// the first data byte is at offset 84, and the last two bytes of a slot stay zero here.
Bytes pps(const std::vector<Slot>& slots, const std::vector<int>& data)
{
	Bytes b;
	b.fill(84);
	for (const Slot& s : slots) b.at16(6 * s.slot, s.offset).at16(6 * s.slot + 2, s.length);
	for (int v : data) b.u8(v);
	return b;
}
}

TEST(PpsIOTest, EncoderMatchesTheChipOnKnownRuns)
{
	struct Case { const char* name; std::vector<int16_t> pcm; std::vector<uint8_t> adpcm; };
	// Silence alternates the nibbles 0 and 8, the smallest step up and the smallest step down, so
	// the output stays around zero.
	const Case cases[] = {
		{ "silence", { 0, 0, 0, 0 }, { 0x08, 0x08 } },
		{ "rising", { 1000, 2000, 3000, 4000 }, { 0x77, 0x74 } },
		{ "odd length", { 0, 0, 0 }, { 0x08, 0x00 } },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(io::foreign::encodePcm(c.pcm), c.adpcm);
	}
}

TEST(PpsIOTest, NibblesBecomeSamplesHighFirst)
{
	// 0x8F 0x08 are the samples 0, 28672, -32768, 0.
	std::unique_ptr<AbstractBank> bank(io::PpsIO().load(pps({ { 2, 84, 2 } }, { 0x8F, 0x08 }).container()));
	ASSERT_EQ(bank->getNumInstruments(), 1u);
	EXPECT_EQ(bank->getInstrumentIdentifier(0), "2");
	std::shared_ptr<InstrumentsManager> man = makeManager();
	std::unique_ptr<InstrumentADPCM> a(takeSample(*bank, 0, *man, man, 67, 18893));
	ASSERT_NE(a, nullptr);
	// A nibble n becomes (n - 8) * 4096: 0xF gives 7 * 4096 = 28672 and 0 gives -32768.
	EXPECT_EQ(man->getSampleADPCMRawSample(a->getSampleNumber()), io::foreign::encodePcm({ 0, 28672, -32768, 0 }));
}

TEST(PpsIOTest, SquareWaveSurvivesTheEncoding)
{
	// A square of period 16 at nibbles 12 and 4 (+-16384).
	std::vector<int> data;
	std::vector<int> source;
	for (int i = 0; i < 256; ++i) {
		// The level changes every four bytes, which is eight samples, and both nibbles of a byte
		// are equal, so source gets the same value twice.
		const int nib = (i / 4) % 2 ? 0x4 : 0xC;
		data.push_back(nib << 4 | nib);
		source.push_back((nib - 8) * 4096);
		source.push_back((nib - 8) * 4096);
	}
	std::unique_ptr<AbstractBank> bank(io::PpsIO().load(pps({ { 0, 84, 256 } }, data).container()));
	std::shared_ptr<InstrumentsManager> man = makeManager();
	std::unique_ptr<InstrumentADPCM> a(takeSample(*bank, 0, *man, man, 67, 18893));
	ASSERT_NE(a, nullptr);
	const auto adpcm = man->getSampleADPCMRawSample(a->getSampleNumber());
	// 256 bytes hold 512 samples, and these pack into 256 ADPCM bytes again.
	ASSERT_EQ(adpcm.size(), 256u);
	// The predictor needs a few samples after each edge; on average it stays close.
	EXPECT_LT(rmsError(decode(adpcm), source), 0.35 * 16384);
}

TEST(PpsIOTest, EmptyTableAndBadSlots)
{
	std::unique_ptr<AbstractBank> empty(io::PpsIO().load(pps({}, {}).container()));
	EXPECT_EQ(empty->getNumInstruments(), 0u);
	struct Case { const char* name; Bytes file; size_t pos; };
	// A slot's error position is six times its number: slot 3 gives 18, although its offset of 84
	// is valid and just its length runs one byte past the end.
	const Case cases[] = {
		{ "shorter than the table", Bytes().fill(83), 0 },
		{ "sample past the end", pps({ { 0, 84, 1 }, { 3, 84, 2 } }, { 1 }), 18 },
		{ "offset past the end", pps({ { 1, 0xFFFF, 1 } }, {}), 6 },
		{ "offset inside the slot table", pps({ { 0, 84, 1 }, { 2, 10, 1 } }, { 1 }), 12 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(bankCorruption(io::PpsIO(), c.file), c.pos);
	}
}
