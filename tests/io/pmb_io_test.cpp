/*
 * Checks how PMB banks are read, from files that pmb() assembles in memory. Entries stand one
 * after another behind a fixed header, so the tests look at their order, names and sample
 * conversion, and at the limit on their number. Loaded entries are turned into instruments of a
 * fresh manager; broken files must fail with the position of the fault.
 */
#include <gtest/gtest.h>
#include "foreign_test_support.h"
#include "io/foreign_import.h"
#include "io/pmb_bank.h"
#include "io/pmb_io.h"

using namespace foreign_test;

namespace
{
struct Entry { std::string name; std::vector<int> data; };

// After 4104 header bytes each entry has a 32-byte head, with the name in the first 8 bytes and
// the data length at offset 12, followed by its samples. An entry with one sample byte thus takes
// 33 bytes, and the next head is found by adding up these lengths.
Bytes pmb(const std::vector<Entry>& entries)
{
	Bytes b;
	b.fill(4104);
	for (const Entry& e : entries) {
		std::string n = e.name;
		n.resize(8, '\0');
		b.str(n).fill(4).u32(static_cast<uint32_t>(e.data.size())).fill(16);
		for (int v : e.data) b.u8(v);
	}
	return b;
}
}

TEST(PmbIOTest, EntriesAreReadInFileOrderWithTheirNames)
{
	std::unique_ptr<AbstractBank> bank(io::PmbIO().load(pmb({ { "KICK", { 0x80, 0x90, 0x10, 0x00 } }, { "EMPTY", {} }, { "SNARE123", { 0xFF - 1 } } }).container()));
	ASSERT_EQ(bank->getNumInstruments(), 3u);
	EXPECT_EQ(bank->getInstrumentIdentifier(2), "2");
	// The padding zeros belong to the name, so the expected string needs its explicit length of 8.
	EXPECT_EQ(bank->getInstrumentName(0), std::string("KICK\0\0\0\0", 8));
	EXPECT_EQ(bank->getInstrumentName(2), "SNARE123");
	EXPECT_THROW(bank->getInstrumentName(3), std::out_of_range);

	std::shared_ptr<InstrumentsManager> man = makeManager();
	std::unique_ptr<InstrumentADPCM> kick(takeSample(*bank, 0, *man, man, 67, 18893));
	ASSERT_NE(kick, nullptr);
	// Bit 7 set is positive: 0x80 and 0x00 are both silence, 0x10 is -16 steps.
	EXPECT_EQ(man->getSampleADPCMRawSample(kick->getSampleNumber()), io::foreign::encodePcm({ 0, 16 * 256, -16 * 256, 0 }));
	EXPECT_EQ(kick->getName(), bank->getInstrumentName(0));
	// An empty entry gives an instrument whose sample holds nothing.
	man->addInstrument(kick.release());
	std::unique_ptr<InstrumentADPCM> none(takeSample(*bank, 1, *man, man, 67, 18893));
	ASSERT_NE(none, nullptr);
	// The manager refuses empty data: the sample keeps what a fresh one holds.
	EXPECT_EQ(man->getSampleADPCMRawSample(none->getSampleNumber()), makeManager()->getSampleADPCMRawSample(0));
}

TEST(PmbIOTest, RenamedEntriesNameTheirInstruments)
{
	std::unique_ptr<AbstractBank> loaded(io::PmbIO().load(pmb({ { "A", { 0x81 } } }).container()));
	// This pointer does not own the bank; loaded keeps it alive until the end of the test.
	auto* bank = dynamic_cast<PmbBank*>(loaded.get());
	ASSERT_NE(bank, nullptr);
	bank->setInstrumentName(0, "Tom");
	EXPECT_THROW(bank->setInstrumentName(1, "x"), std::out_of_range);
	EXPECT_EQ(bank->getInstrumentName(0), "Tom");
	std::shared_ptr<InstrumentsManager> man = makeManager();
	std::unique_ptr<AbstractInstrument> inst(bank->loadInstrument(0, man, 1));
	EXPECT_EQ(inst->getName(), "Tom");
}

TEST(PmbIOTest, AtMostThirtyTwoEntriesAreRead)
{
	std::vector<Entry> entries(33, Entry{ "S", { 0x85, 0x05 } });
	Bytes b = pmb(entries);
	// Three bytes could not form an entry head, so reading on past the limit would end in an
	// error, as the cut head in the next test does.
	b.u8s({ 1, 2, 3 });  // trailing bytes after the 32nd entry are not read
	std::unique_ptr<AbstractBank> bank(io::PmbIO().load(b.container()));
	EXPECT_EQ(bank->getNumInstruments(), 32u);
}

TEST(PmbIOTest, BadFilesAreRefusedAtTheirPosition)
{
	Bytes cutHead = pmb({ { "A", { 0x80 } } });
	cutHead.u8s({ 'B', 0, 0 });
	Bytes forged = pmb({});
	// The length claims 4 GiB less one byte with no data behind it, and the error must point at
	// the length field, 12 bytes into the entry.
	forged.str(std::string("FORGED\0\0", 8)).fill(4).u32(0xFFFFFFFF).fill(16);
	struct Case { const char* name; Bytes file; size_t pos; };
	// The first entry takes 33 bytes, so the second starts at 4104 + 33. Its byte 255 is the
	// second sample, yet the error gives the start of the sample data, 32 bytes after the head
	// begins.
	const Case cases[] = {
		{ "shorter than the header", Bytes().fill(4103), 0 },
		{ "byte 255 in the second entry", pmb({ { "A", { 0x80 } }, { "B", { 0x80, 0xFF } } }), 4104 + 33 + 32 },
		{ "entry head cut short", cutHead, 4104 + 33 },
		{ "forged length", forged, 4104 + 12 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(bankCorruption(io::PmbIO(), c.file), c.pos);
	}
}
