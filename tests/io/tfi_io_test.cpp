/*
 * Runs two FM voice loaders over files built in memory and compares the resulting envelope and LFO
 * with expected chip values. voice() builds a valid file for a layout, some tests alter bytes of
 * it, and corruption() turns a refusal into the byte position it reports. Loads get a fresh
 * manager unless a test has exhausted one first, so earlier loads can't take up its slots.
 */
#include <gtest/gtest.h>
#include "foreign_test_support.h"
#include "io/file_corruption_error.h"
#include "io/tfi_io.h"
#include "io/vgi_io.h"

using namespace foreign_test;

// The TFM and VGM Music Maker layouts differ only in VGM's LFO byte and DR's AM bit, so one
// table drives both.
namespace
{
struct Layout
{
	const char* name;
	const io::AbstractInstrumentIO* io;
	// Exact file length: a header of 2 or 3 bytes plus four blocks of 10, so 42 or 43. voice()
	// also tells the layouts apart by it.
	size_t size;
	size_t ops;  // offset of the first operator block
};

const io::TfiIO TFI;
const io::VgiIO VGI;
const Layout LAYOUTS[] = { { "tfi", &TFI, 42, 2 }, { "vgi", &VGI, 43, 3 } };

// Operator blocks: ML DT TL KS AR DR SR RR SL SSG-EG, in file order 1, 3, 2, 4.
Bytes voice(const Layout& l, int lfo = 0)
{
	Bytes b;
	b.u8s({ 5, 6 });
	if (l.size == 43) b.u8(lfo);
	const int blocks[4][10] = {
		{ 1, 3, 10, 0, 31, 5, 4, 3, 2, 0x00 },
		{ 2, 0, 20, 1, 30, 6, 5, 4, 3, 0x0D },
		{ 3, 7, 30, 2, 29, 7, 6, 5, 4, 0x08 },
		{ 4, 4, 40, 3, 28, 8, 7, 6, 5, 0x07 },
	};
	for (const auto& k : blocks) for (int v : k) b.u8(v);
	return b;
}

size_t corruption(const Layout& l, const Bytes& b, std::shared_ptr<InstrumentsManager> man = makeManager())
{
	try {
		std::unique_ptr<AbstractInstrument> inst(l.io->load(b.container(), "x", man, 0));
	}
	catch (const io::FileCorruptionError& e) {
		EXPECT_EQ(e.getFileType(), io::FileType::Instrument);
		return e.getPosition();
	}
	// A file that loads is reported here, and SIZE_MAX matches no real position, so the caller's
	// comparison fails as well.
	ADD_FAILURE() << "no corruption error";
	return SIZE_MAX;
}
}

TEST(TfiVgiIOTest, VoiceIsReadInProgramOperatorOrder)
{
	for (const Layout& l : LAYOUTS) {
		SCOPED_TRACE(l.name);
		std::shared_ptr<InstrumentsManager> man = makeManager();
		std::unique_ptr<AbstractInstrument> inst(l.io->load(voice(l).container(), "lead", man, 9));
		auto* fm = dynamic_cast<InstrumentFM*>(inst.get());
		ASSERT_NE(fm, nullptr);
		EXPECT_EQ(fm->getName(), "lead");
		EXPECT_EQ(fm->getNumber(), 9);
		EXPECT_FALSE(fm->getLFOEnabled());
		const int env = fm->getEnvelopeNumber();
		EXPECT_EQ(man->getEnvelopeFMParameter(env, FMEnvelopeParameter::AL), 5);
		EXPECT_EQ(man->getEnvelopeFMParameter(env, FMEnvelopeParameter::FB), 6);
		// Fields run AR DR SR RR SL TL KS ML DT SSG-EG, and operator 2 is the file's third block.
		// File DT is centred on 3: 3 becomes 0, 4 becomes 1, 7 becomes 3 and 0 becomes 7. SSG-EG
		// counts only with bit 3 set: 0x0D gives 5, 0x08 gives 0, 0x07 gives -1.
		const OpValues want[4] = {
			{ 31, 5, 4, 3, 2, 10, 0, 1, 0, -1 },
			{ 29, 7, 6, 5, 4, 30, 2, 3, 3, 0 },
			{ 30, 6, 5, 4, 3, 20, 1, 2, 7, 5 },
			{ 28, 8, 7, 6, 5, 40, 3, 4, 1, -1 },
		};
		for (int op = 0; op < 4; ++op) EXPECT_EQ(describe(readOp(*man, env, op)), describe(want[op])) << "operator " << op + 1;
	}
}

TEST(TfiVgiIOTest, VgmLfoByteAndAmBitsMakeAnLfo)
{
	const Layout& l = LAYOUTS[1];
	// The low bits of 0x23 give PMS 3 and the high nibble AMS 2.
	Bytes b = voice(l, 0x23);
	b.b[3 + 5] |= 0x80;       // AM on the first block (operator 1)
	b.b[3 + 10 + 5] |= 0x80;  // and on the second (operator 3)
	std::shared_ptr<InstrumentsManager> man = makeManager();
	std::unique_ptr<AbstractInstrument> inst(l.io->load(b.container(), "x", man, 0));
	auto* fm = dynamic_cast<InstrumentFM*>(inst.get());
	ASSERT_NE(fm, nullptr);
	ASSERT_TRUE(fm->getLFOEnabled());
	const int lfo = fm->getLFONumber();
	EXPECT_EQ(man->getLFOFMparameter(lfo, FMLFOParameter::PMS), 3);
	EXPECT_EQ(man->getLFOFMparameter(lfo, FMLFOParameter::AMS), 2);
	EXPECT_EQ(man->getLFOFMparameter(lfo, FMLFOParameter::AM1), 1);
	EXPECT_EQ(man->getLFOFMparameter(lfo, FMLFOParameter::AM2), 0);
	EXPECT_EQ(man->getLFOFMparameter(lfo, FMLFOParameter::AM3), 1);
	EXPECT_EQ(man->getLFOFMparameter(lfo, FMLFOParameter::AM4), 0);
	// DR keeps only its five bits.
	EXPECT_EQ(readOp(*man, fm->getEnvelopeNumber(), 0).dr, 5);
}

TEST(TfiVgiIOTest, WholeByteValuesAreClampedToTheChip)
{
	for (const Layout& l : LAYOUTS) {
		SCOPED_TRACE(l.name);
		Bytes b;
		b.u8s({ 8, 200 });
		if (l.size == 43) b.u8(0xF7);
		// DT stays at 3 because a bad DT is refused, not clamped; the other values are too large
		// and must come back within range.
		for (int k = 0; k < 4; ++k) b.u8s({ 99, 3, 255, 9, 64, 40, 33, 16, 16, 0x3F });
		std::shared_ptr<InstrumentsManager> man = makeManager();
		std::unique_ptr<AbstractInstrument> inst(l.io->load(b.container(), "x", man, 0));
		auto* fm = dynamic_cast<InstrumentFM*>(inst.get());
		ASSERT_NE(fm, nullptr);
		EXPECT_EQ(man->getEnvelopeFMParameter(fm->getEnvelopeNumber(), FMEnvelopeParameter::AL), 7);
		EXPECT_EQ(man->getEnvelopeFMParameter(fm->getEnvelopeNumber(), FMEnvelopeParameter::FB), 7);
		for (int op = 0; op < 4; ++op) {
			const OpValues v = readOp(*man, fm->getEnvelopeNumber(), op);
			EXPECT_TRUE(withinChipRange(v)) << describe(v);
		}
		// 0xF7 has a high nibble of 15, which must end up as AMS 3.
		if (fm->getLFOEnabled()) { EXPECT_EQ(man->getLFOFMparameter(fm->getLFONumber(), FMLFOParameter::AMS), 3); }
	}
}

TEST(TfiVgiIOTest, BadFilesAreRefusedAtTheirPosition)
{
	for (const Layout& l : LAYOUTS) {
		SCOPED_TRACE(l.name);
		Bytes shorter = voice(l);
		shorter.b.pop_back();
		Bytes longer = voice(l);
		longer.u8(0);
		Bytes badDt = voice(l);
		// voice() already uses DT 7 in a file that loads, so 8 is the first refused value.
		badDt.b[l.ops + 20 + 1] = 8;  // third block's DT
		EXPECT_EQ(corruption(l, Bytes(), makeManager()), 0u);
		EXPECT_EQ(corruption(l, shorter), 0u);
		EXPECT_EQ(corruption(l, longer), 0u);
		EXPECT_EQ(corruption(l, badDt), l.ops + 21);
		std::shared_ptr<InstrumentsManager> man = makeManager();
		exhaust(*man, Exhaust::EnvelopeFM);
		EXPECT_EQ(corruption(l, voice(l), man), 0u);
	}
	std::shared_ptr<InstrumentsManager> man = makeManager();
	exhaust(*man, Exhaust::LFOFM);
	// 0x11 asks for an LFO, which voice() leaves out by default, and the refusal is expected at
	// 43, the end of the file.
	EXPECT_EQ(corruption(LAYOUTS[1], voice(LAYOUTS[1], 0x11), man), 43u);
}
