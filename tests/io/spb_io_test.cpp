/*
 * Loads raw ADPCM bytes as an instrument and checks what ends up in the manager. The loader
 * returns the instrument, while the bytes, root key and repeat range are read back from the
 * manager through the instrument's sample number. The last test covers separate samples for two
 * loads and the refusal when no ADPCM sample is left to take.
 */
#include <gtest/gtest.h>
#include "foreign_test_support.h"
#include "io/file_corruption_error.h"
#include "io/spb_io.h"

using namespace foreign_test;

TEST(RawAdpcmIOTest, BytesBecomeTheSampleUnchanged)
{
	// maxLast is the highest repeat end allowed, counted in 32-byte blocks from 0: 33 bytes spill
	// into a second block, so 1, while 32 bytes or fewer give 0.
	struct Case { const char* name; size_t size; uint64_t maxLast; };
	const Case cases[] = { { "33 bytes", 33, 1 }, { "one block", 32, 0 }, { "one byte", 1, 0 } };
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Bytes b;
		for (size_t i = 0; i < c.size; ++i) b.u8(static_cast<int>(i * 7));
		std::shared_ptr<InstrumentsManager> man = makeManager();
		std::unique_ptr<AbstractInstrument> inst(io::RawAdpcmIO().load(b.container(), "drum", man, 6));
		auto* a = dynamic_cast<InstrumentADPCM*>(inst.get());
		ASSERT_NE(a, nullptr);
		EXPECT_EQ(a->getName(), "drum");
		EXPECT_EQ(a->getNumber(), 6);
		const int s = a->getSampleNumber();
		EXPECT_EQ(man->getSampleADPCMRawSample(s), b.b);
		EXPECT_EQ(man->getSampleADPCMRootKeyNumber(s), 60);
		EXPECT_EQ(man->getSampleADPCMRootDeltaN(s), 18893);
		EXPECT_LE(man->getSampleADPCMRepeatRange(s).last, c.maxLast);
	}
}

TEST(RawAdpcmIOTest, EmptyFileStillSetsTheRoot)
{
	std::shared_ptr<InstrumentsManager> man = makeManager();
	std::unique_ptr<AbstractInstrument> inst(io::RawAdpcmIO().load(io::BinaryContainer(), "e", man, 0));
	auto* a = dynamic_cast<InstrumentADPCM*>(inst.get());
	ASSERT_NE(a, nullptr);
	EXPECT_EQ(man->getSampleADPCMRootKeyNumber(a->getSampleNumber()), 60);
	EXPECT_EQ(man->getSampleADPCMRootDeltaN(a->getSampleNumber()), 18893);
}

TEST(RawAdpcmIOTest, EachLoadTakesANewSampleAndAFullManagerRefuses)
{
	std::shared_ptr<InstrumentsManager> man = makeManager();
	const Bytes b = Bytes().u8s({ 1, 2, 3 });
	std::unique_ptr<AbstractInstrument> first(io::RawAdpcmIO().load(b.container(), "a", man, 0));
	// The manager takes over the pointer, so the first instrument stays registered while the
	// second file is loaded.
	man->addInstrument(first.release());
	std::unique_ptr<AbstractInstrument> second(io::RawAdpcmIO().load(b.container(), "b", man, 1));
	auto* a0 = dynamic_cast<InstrumentADPCM*>(man->getInstrumentSharedPtr(0).get());
	auto* a1 = dynamic_cast<InstrumentADPCM*>(second.get());
	ASSERT_NE(a0, nullptr);
	ASSERT_NE(a1, nullptr);
	EXPECT_NE(a0->getSampleNumber(), a1->getSampleNumber());
	EXPECT_EQ(man->getSampleADPCMRawSample(a1->getSampleNumber()), b.b);

	std::shared_ptr<InstrumentsManager> full = makeManager();
	// With the ADPCM samples used up, loading has to throw; position 0 is expected because no byte
	// of the file is at fault.
	exhaust(*full, Exhaust::SampleADPCM);
	try {
		std::unique_ptr<AbstractInstrument> inst(io::RawAdpcmIO().load(b.container(), "c", full, 0));
		ADD_FAILURE() << "accepted";
	}
	catch (const io::FileCorruptionError& e) {
		EXPECT_EQ(e.getPosition(), 0u);
		EXPECT_EQ(e.getFileType(), io::FileType::Instrument);
	}
}
