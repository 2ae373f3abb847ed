// Every foreign reader is fed cut-short and damaged copies of a valid file: each must either
// succeed with values inside the chip's ranges or fail with a file error or the byte
// container's range error. The sanitizers catch any read outside the data.
#include <gtest/gtest.h>
#include <functional>
#include <random>
#include "foreign_test_support.h"
#include "io/dat_io.h"
#include "io/dmp_io.h"
#include "io/ff_io.h"
#include "io/file_io_error.h"
#include "io/ins_io.h"
#include "io/opni_io.h"
#include "io/p86_io.h"
#include "io/pmb_io.h"
#include "io/ppc_io.h"
#include "io/pps_io.h"
#include "io/pvi_io.h"
#include "io/pzi_io.h"
#include "io/tfi_io.h"
#include "io/vgi_io.h"
#include "io/wopn_io.h"
#include "io/y12_io.h"

using namespace foreign_test;

namespace
{
// One row of the reader table. Exactly one of the two reader pointers is set: tryLoad takes the
// instrument reader if there is one and otherwise uses the bank reader without a null check.
struct Reader
{
	const char* name;
	// Builds the valid file anew on each call, so no test sees another's damage.
	std::function<Bytes()> fixture;
	const io::AbstractInstrumentIO* inst;
	const io::AbstractBankIO* bank;
};

// Seven leading bytes and four groups of 11 give 51 bytes.
Bytes dmpFm()
{
	Bytes b;
	b.u8s({ 11, 2, 1, 3, 4, 5, 2 });
	for (int k = 0; k < 4; ++k) b.u8s({ 1, 20, 31, 5, 3, 4, 1, 2, 3, 6, 0x09 });
	return b;
}

// The header is two bytes shorter than in dmpFm, so the same four groups start at offset 5 instead
// of 7.
Bytes dmpV0()
{
	Bytes b;
	b.u8s({ 0, 3, 4, 5, 2 });
	for (int k = 0; k < 4; ++k) b.u8s({ 1, 20, 31, 5, 3, 4, 1, 2, 3, 6, 0x09 });
	return b;
}

Bytes dmpSsg()
{
	Bytes b;
	b.u8s({ 11, 2, 0, 3 }).u32(15).u32(10).u32(5).u8(1);
	return b.u8(2).u32(12).u32(0).u8(0).u8(1);
}

// 9 characters, a zero byte and 25 data bytes make 35, the exact size that the INS tests require
// for this name.
Bytes ins()
{
	return Bytes().str("MVSI1Bass").u8(0).fill(25, 0x9F);
}

Bytes opni()
{
	// The magic contains a zero byte, so its length is passed explicitly; a plain literal would
	// stop at that byte.
	Bytes b;
	b.str(std::string("WOPN2-IN2T\0", 11)).u16(2).u8(0).str(std::string(32, 'n')).u16be(0xFFF4).u8(0).u8(0xFF).u8(0xFF);
	return b.fill(28, 0xFF);
}

Bytes wopn()
{
	Bytes b;
	b.str(std::string("WOPN2-B2NK\0", 11)).u16(2).u16be(1).u16be(1).u8(0);
	b.fill(68, 0xFF);
	// Each entry takes 69 bytes, so the file is 18 + 68 + 256 * 69 = 17750 bytes. It is the
	// largest fixture and the reason why the cut test skips lengths.
	for (int i = 0; i < 256; ++i) b.str(std::string(32, 'x')).u16be(i).u8(0).u8(i).u8(i).fill(28, i).u16be(0).u16be(0);
	return b;
}

Bytes ff()
{
	Bytes b;
	// Four entries of 25 + 4 + 3 = 32 bytes each.
	for (int i = 0; i < 4; ++i) b.fill(25, 0xFF).str("Name").fill(3);
	return b;
}

Bytes ppc()
{
	Bytes b;
	b.str("ADPCM DATA for  PMD ver.4.4-  ").fill(2 + 1024);
	b.at16(32, 0x10).at16(34, 0x11).at16(36, 0x12).at16(38, 0x13).fill(128, 0x77);
	// Written last because it depends on the final size: 1184 / 32 + 5 = 42.
	return b.at16(30, static_cast<unsigned>(b.size() / 32 + 5));
}

Bytes p86()
{
	Bytes b;
	b.str("PCM86 DATA").u8(0x0A).u8(0).u8(0).u24(0).fill(256 * 6);
	// The second sample starts where the first ends: 0x100 + 40 = 0x128. Their lengths, 40 and 20,
	// add up to the 60 data bytes.
	b.at24(16, 0x100).at24(19, 40).at24(22, 0x128).at24(25, 20).fill(60, 0x81);
	// The total size is patched in once all the data is there.
	return b.at24(13, static_cast<unsigned>(b.size()));
}

Bytes pps()
{
	Bytes b;
	// The two samples overlap: 84 + 20 and 94 + 10 both end at 104, the end of the file.
	b.fill(84).at16(0, 84).at16(2, 20).at16(6, 94).at16(8, 10).fill(20, 0xF0);
	return b;
}

Bytes pvi()
{
	Bytes b;
	b.str("PVI2").fill(4).u16(0x4000).u8(0).u8(2).fill(4).fill(512).fill(96, 0x77);
	return b.at16(16, 1).at16(18, 2).at16(20, 3).at16(22, 4);
}

Bytes pzi()
{
	Bytes b;
	b.str("PZI1").fill(28).fill(128 * 18).fill(64, 0xFF);
	// Table entries are 18 bytes apart, so the second begins at 50. It starts at data offset 40
	// and is 24 long, which uses up the 64 data bytes.
	return b.at32(32, 0).at32(36, 40).at32(40, 0).at32(44, 40).at16(48, 16000).at32(50, 40).at32(54, 24).at16(66, 8000);
}

Bytes pmb()
{
	Bytes b;
	b.fill(4104);
	// The stored length of 16 must match the 16 data bytes that close each record.
	for (int i = 0; i < 3; ++i) b.str("SAMPLE__").fill(4).u32(16).fill(16).fill(16, 0x90 + i);
	return b;
}

// The table below keeps plain pointers to these readers, so they live as long as the program.
const io::DmpIO DMP;
const io::TfiIO TFI;
const io::VgiIO VGI;
const io::Y12IO Y12;
const io::InsIO INS;
const io::OpniIO OPNI;
const io::WopnIO WOPN;
const io::FfIO FF;
const io::DatIO DAT;
const io::PpcIO PPC;
const io::P86IO P86;
const io::PpsIO PPS;
const io::PviIO PVI;
const io::PziIO PZI;
const io::PmbIO PMB;

const Reader READERS[] = {
	{ "dmp fm", dmpFm, &DMP, nullptr },
	{ "dmp ssg", dmpSsg, &DMP, nullptr },
	{ "dmp version 0", dmpV0, &DMP, nullptr },
	{ "tfi", [] { return Bytes().fill(42, 0x07); }, &TFI, nullptr },
	{ "vgi", [] { return Bytes().fill(43, 0x07); }, &VGI, nullptr },
	{ "y12", [] { return Bytes().fill(128, 0xFF); }, &Y12, nullptr },
	{ "ins", ins, &INS, nullptr },
	{ "opni", opni, &OPNI, nullptr },
	{ "wopn", wopn, nullptr, &WOPN },
	{ "ff", ff, nullptr, &FF },
	{ "dat", [] { return Bytes().fill(8192, 0xFF); }, nullptr, &DAT },
	{ "ppc", ppc, nullptr, &PPC },
	{ "p86", p86, nullptr, &P86 },
	{ "pps", pps, nullptr, &PPS },
	{ "pvi", pvi, nullptr, &PVI },
	{ "pzi", pzi, nullptr, &PZI },
	{ "pmb", pmb, nullptr, &PMB },
};

// Loads the bytes with the reader; a success is checked for chip ranges. Returns whether it
// loaded.
// Instruments are never added, so one manager serves every load.
bool tryLoad(const Reader& r, const Bytes& b)
{
	static const std::shared_ptr<InstrumentsManager> man = makeManager();
	try {
		if (r.inst) {
			// The reader returns an owning raw pointer and the manager does not hold the
			// instrument, so it must be freed here.
			std::unique_ptr<AbstractInstrument> inst(r.inst->load(b.container(), "n", man, 0));
			EXPECT_NE(inst, nullptr);
			// Other instrument kinds give null and skip the range check.
			if (auto* fm = dynamic_cast<InstrumentFM*>(inst.get())) {
				for (int op = 0; op < 4; ++op) {
					// The instrument holds only an envelope number; the values themselves are in
					// the manager.
					const OpValues v = readOp(*man, fm->getEnvelopeNumber(), op);
					EXPECT_TRUE(withinChipRange(v)) << describe(v);
				}
			}
		}
		else {
			std::unique_ptr<AbstractBank> bank(r.bank->load(b.container()));
			// The first entries stand for the rest: they are all built the same way.
			for (size_t i = 0; i < std::min<size_t>(bank->getNumInstruments(), 3); ++i) {
				// The result is dropped: the call is made so that reading an identifier from
				// damaged data is tried too.
				bank->getInstrumentIdentifier(i);
				// A bank may load and still fail on a single entry, so this stays inside the same
				// try block.
				std::unique_ptr<AbstractInstrument> inst(bank->loadInstrument(i, man, 0));
				if (auto* fm = dynamic_cast<InstrumentFM*>(inst.get())) {
					for (int op = 0; op < 4; ++op) {
						const OpValues v = readOp(*man, fm->getEnvelopeNumber(), op);
						EXPECT_TRUE(withinChipRange(v)) << describe(v);
					}
				}
			}
		}
		return true;
	}
	catch (const io::FileIOError&) {
	}
	catch (const std::out_of_range&) {
	}
	// Only the two accepted error kinds lead here. Any other exception leaves the function and
	// fails the test.
	return false;
}
}

// Guards the two tests below: a fixture that was refused from the start would let them pass
// without testing much.
TEST(ForeignMutationTest, ValidFixturesLoad)
{
	for (const Reader& r : READERS) {
		SCOPED_TRACE(r.name);
		EXPECT_TRUE(tryLoad(r, r.fixture()));
	}
}

TEST(ForeignMutationTest, CutShortFilesFailCleanly)
{
	for (const Reader& r : READERS) {
		SCOPED_TRACE(r.name);
		const Bytes full = r.fixture();
		// Every cut for small files; for the large ones the header and the tail.
		for (size_t n = 0; n < full.size(); ++n) {
			// For 17750 bytes this keeps lengths 0 to 64, the last 100 lengths, and multiples of
			// 53 in between.
			if (full.size() > 200 && n > 64 && n + 100 < full.size() && n % 53 != 0) continue;
			Bytes cut = full;
			cut.b.resize(n);
			// The result is ignored because a shortened file may still be valid.
			tryLoad(r, cut);
		}
	}
}

TEST(ForeignMutationTest, DamagedFilesFailCleanlyOrStayInRange)
{
	// The fixed seed makes a failure repeatable. One generator runs through all readers, so adding
	// or moving a table row changes the damage for the rows after it.
	std::mt19937 rng(2608);
	for (const Reader& r : READERS) {
		SCOPED_TRACE(r.name);
		const Bytes full = r.fixture();
		for (int round = 0; round < 500; ++round) {
			Bytes bad = full;
			// One to four hits, which may fall on the same byte.
			const int hits = 1 + static_cast<int>(rng() % 4);
			for (int h = 0; h < hits; ++h) {
				// Headers and tables sit at the front; damage them more often.
				const size_t span = (rng() % 2) ? std::min<size_t>(bad.size(), 64) : bad.size();
				bad.b[rng() % span] = static_cast<uint8_t>(rng() % 2 ? 0xFF : rng());
			}
			tryLoad(r, bad);
		}
	}
}
