/*
 * Checks that a 128-byte Y12 register dump becomes an FM voice, and that other sizes are refused.
 * dump builds the file, Y12IO::load turns it into an instrument, and the tests read the envelope
 * back from the manager or catch the corruption error. The format carries no name, so the
 * instrument takes the one passed to load.
 */
#include <gtest/gtest.h>
#include "foreign_test_support.h"
#include "io/file_corruption_error.h"
#include "io/y12_io.h"

using namespace foreign_test;

namespace
{
// A 128-byte register dump: blocks of 16 in file order 1, 3, 2, 4, then AL and FB at 64 and 65.
Bytes dump(int al, int fb)
{
	Bytes b;
	const int blocks[4][7] = {
		{ 0x71, 0x8A, 0xDF, 0xE5, 0x04, 0x23, 0x0A },
		{ 0x02, 0x14, 0x1E, 0x06, 0x05, 0x34, 0x00 },
		{ 0x13, 0x1E, 0x5D, 0x07, 0x26, 0x45, 0x08 },
		{ 0x44, 0x28, 0x9C, 0x08, 0x07, 0x56, 0x0F },
	};
	for (const auto& k : blocks) {
		for (int v : k) b.u8(v);
		b.fill(9);
	}
	b.u8s({ al, fb }).fill(62);
	return b;
}
}

TEST(Y12IOTest, DumpRegistersBecomeTheVoice)
{
	std::shared_ptr<InstrumentsManager> man = makeManager();
	std::unique_ptr<AbstractInstrument> inst(io::Y12IO().load(dump(3, 5).container(), "kmod", man, 2));
	auto* fm = dynamic_cast<InstrumentFM*>(inst.get());
	ASSERT_NE(fm, nullptr);
	EXPECT_EQ(fm->getName(), "kmod");
	// The first block's 0xE5 has its top bit set, yet no LFO comes of it.
	EXPECT_FALSE(fm->getLFOEnabled());
	const int env = fm->getEnvelopeNumber();
	EXPECT_EQ(man->getEnvelopeFMParameter(env, FMEnvelopeParameter::AL), 3);
	EXPECT_EQ(man->getEnvelopeFMParameter(env, FMEnvelopeParameter::FB), 5);
	// 0x71 is ML 1 and the chip's DT 7 as it stands; unused high bits are dropped.
	const OpValues want[4] = {
		{ 31, 5, 4, 3, 2, 10, 3, 1, 7, 2 },
		{ 29, 7, 6, 5, 4, 30, 1, 3, 1, 0 },
		{ 30, 6, 5, 4, 3, 20, 0, 2, 0, -1 },
		{ 28, 8, 7, 6, 5, 40, 2, 4, 4, 7 },
	};
	// The second and third blocks change places on the way: the block starting with 0x02 is read
	// back as operator 3. In the first block 0x8A gives TL 10 and 0xE5 gives DR 5 once the high
	// bits are gone.
	for (int op = 0; op < 4; ++op) EXPECT_EQ(describe(readOp(*man, env, op)), describe(want[op])) << "operator " << op + 1;
}

TEST(Y12IOTest, WholeByteAlgorithmAndFeedbackAreClamped)
{
	std::shared_ptr<InstrumentsManager> man = makeManager();
	// 0x38 tells clamping from masking: its low three bits are 0, but as a whole byte it is 56 and
	// is clamped to 7.
	std::unique_ptr<AbstractInstrument> inst(io::Y12IO().load(dump(0xFF, 0x38).container(), "k", man, 0));
	auto* fm = dynamic_cast<InstrumentFM*>(inst.get());
	ASSERT_NE(fm, nullptr);
	EXPECT_EQ(man->getEnvelopeFMParameter(fm->getEnvelopeNumber(), FMEnvelopeParameter::AL), 7);
	EXPECT_EQ(man->getEnvelopeFMParameter(fm->getEnvelopeNumber(), FMEnvelopeParameter::FB), 7);
}

TEST(Y12IOTest, WrongSizeOrNoFreeEnvelopeIsRefusedAtZero)
{
	struct Case { const char* name; size_t size; bool exhausted; };
	// The last case has the right size, so only the missing envelope can make it fail.
	const Case cases[] = { { "127 bytes", 127, false }, { "129 bytes", 129, false }, { "empty", 0, false }, { "no envelope", 128, true } };
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Bytes b = dump(0, 0);
		// Cuts the dump or lengthens it by one byte; at 128 it stays as it was.
		b.b.resize(c.size);
		std::shared_ptr<InstrumentsManager> man = makeManager();
		if (c.exhausted) exhaust(*man, Exhaust::EnvelopeFM);
		try {
			std::unique_ptr<AbstractInstrument> inst(io::Y12IO().load(b.container(), "k", man, 0));
			ADD_FAILURE() << "accepted";
		}
		catch (const io::FileCorruptionError& e) {
			EXPECT_EQ(e.getPosition(), 0u);
			EXPECT_EQ(e.getFileType(), io::FileType::Instrument);
		}
	}
}
