/*
 * Builds small PZI images in memory and checks what io::PziIO makes of them. One test loads an
 * image and compares playback step, repeat flag and encoded sample with worked values; the other
 * damages images and checks the byte position reported with the refusal. Both get their images
 * from one builder, so its offsets fix the expected positions.
 */
#include <gtest/gtest.h>
#include "foreign_test_support.h"
#include "io/foreign_import.h"
#include "io/pzi_io.h"

using namespace foreign_test;

namespace
{
struct Slot { int slot; uint32_t start, length, loopStart, loopEnd; unsigned rate; };

// The sample data starts at 32 + 128 * 18 = 2336. Entries not named in slots stay zero, and a slot
// must lie in 0 to 127 to stay inside the table.
Bytes pzi(const std::vector<Slot>& slots, const std::vector<int>& data)
{
	Bytes b;
	b.str("PZI1").fill(28).fill(128 * 18);
	for (const Slot& s : slots) {
		const size_t e = 32 + 18 * s.slot;
		b.at32(e, s.start).at32(e + 4, s.length).at32(e + 8, s.loopStart).at32(e + 12, s.loopEnd).at16(e + 16, s.rate);
	}
	for (int v : data) b.u8(v);
	return b;
}
}

TEST(PziIOTest, EntriesCarryRateAndRepeat)
{
	const std::vector<int> data = { 127, 200, 50, 255, 0, 127, 127, 127 };
	std::unique_ptr<AbstractBank> bank(io::PziIO().load(
		pzi({ { 1, 0, 4, 0, 4, 16000 }, { 4, 4, 4, 0, 0, 8000 }, { 6, 0, 3, 1, 3, 65535 } }, data).container()));
	ASSERT_EQ(bank->getNumInstruments(), 3u);
	struct Want { const char* id; int deltaN; bool repeat; std::vector<int16_t> pcm; };
	// Bytes are centred on 127, so 200 becomes 73 * 256. Slot 6 loops from 1 rather than 0 and is
	// expected not to repeat.
	const Want wants[] = {
		// 255 lies one above the 16-bit range and is held at the top.
		{ "1", 18893, true, { 0, 73 * 256, -77 * 256, 32767 } },
		{ "4", 9447, false, { -127 * 256, 0, 0, 0 } },
		{ "6", 65535, false, { 0, 73 * 256, -77 * 256 } },
	};
	std::shared_ptr<InstrumentsManager> man = makeManager();
	for (size_t i = 0; i < 3; ++i) {
		SCOPED_TRACE(wants[i].id);
		EXPECT_EQ(bank->getInstrumentIdentifier(i), wants[i].id);
		std::unique_ptr<InstrumentADPCM> a(takeSample(*bank, i, *man, man, 67, wants[i].deltaN));
		ASSERT_NE(a, nullptr);
		EXPECT_EQ(man->isSampleADPCMRepeatable(a->getSampleNumber()), wants[i].repeat);
		EXPECT_EQ(man->getSampleADPCMRawSample(a->getSampleNumber()), io::foreign::encodePcm(wants[i].pcm));
	}
}

TEST(PziIOTest, BadFilesAreRefusedAtTheirPosition)
{
	Bytes shortTable = pzi({}, {});
	// One byte less than the 2336 of header and table.
	shortTable.b.resize(2335);
	struct Case { const char* name; Bytes file; size_t pos; };
	const Case cases[] = {
		{ "wrong magic", Bytes().str("PZI2").fill(3000), 0 },
		{ "too short for the magic", Bytes().str("PZ"), 0 },
		{ "shorter than the table", shortTable, 32 },
		{ "sample past the end", pzi({ { 2, 0, 9, 0, 0, 8000 } }, { 1, 2 }), 32 + 36 },
		{ "forged start", pzi({ { 0, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 8000 } }, { 1 }), 32 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(bankCorruption(io::PziIO(), c.file), c.pos);
	}
}
