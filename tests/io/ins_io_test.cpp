/*
 * Checks the INS reader against files built byte by byte. A helper writes a valid voice with some
 * bits set that the chip does not use, and the tests compare the imported envelope with
 * hand-worked values. Other tests damage that file or use up the manager's envelopes, then compare
 * the position in the corruption error.
 */
#include <gtest/gtest.h>
#include "foreign_test_support.h"
#include "io/file_corruption_error.h"
#include "io/ins_io.h"

using namespace foreign_test;

namespace
{
// "MVSI", a version digit, the name and its zero byte, six register groups of four bytes
// (operators 1 to 4 in order) and the FB/AL byte.
Bytes instrument(const std::string& name, int version = '1')
{
	// With "Bass" the size is 4 + 1 + 4 + 1 + 24 + 1 = 35 bytes, and the register groups start at
	// offset 10.
	Bytes b;
	b.str("MVSI").u8(version).str(name).u8(0);
	b.u8s({ 0x71, 0x02, 0x93, 0x44 });  // DT/ML: bit 7 of DT is not the chip's
	b.u8s({ 0x8A, 0x14, 0x1E, 0x28 });  // TL
	b.u8s({ 0xFF, 0x1E, 0x5D, 0x9C });  // KS/AR: AR is five bits on the chip
	b.u8s({ 0x85, 0x06, 0x07, 0x08 });  // DR with AM in bit 7
	b.u8s({ 0x04, 0x05, 0x06, 0xE7 });  // SR
	b.u8s({ 0x23, 0x34, 0x45, 0x56 });  // SL/RR
	b.u8(0xFC);                         // FB 7 (bits beyond the chip's dropped), AL 4
	return b;
}

size_t corruption(const Bytes& b, std::shared_ptr<InstrumentsManager> man = makeManager())
{
	try {
		std::unique_ptr<AbstractInstrument> inst(io::InsIO().load(b.container(), "file", man, 0));
	}
	catch (const io::FileCorruptionError& e) {
		EXPECT_EQ(e.getFileType(), io::FileType::Instrument);
		return e.getPosition();
	}
	ADD_FAILURE() << "no corruption error";
	// No expected position has this value, so a missing error also fails the caller's comparison.
	return SIZE_MAX;
}
}

TEST(InsIOTest, InstrumentTakesTheStoredNameAndVoice)
{
	const Bytes b = instrument("Bass");
	ASSERT_EQ(b.size(), 35u);
	std::shared_ptr<InstrumentsManager> man = makeManager();
	// The file name differs from the stored name, so the check below shows which of them wins.
	std::unique_ptr<AbstractInstrument> inst(io::InsIO().load(b.container(), "file name", man, 4));
	auto* fm = dynamic_cast<InstrumentFM*>(inst.get());
	ASSERT_NE(fm, nullptr);
	EXPECT_EQ(fm->getName(), "Bass");
	const int env = fm->getEnvelopeNumber();
	EXPECT_EQ(man->getEnvelopeFMParameter(env, FMEnvelopeParameter::AL), 4);
	EXPECT_EQ(man->getEnvelopeFMParameter(env, FMEnvelopeParameter::FB), 7);
	// Values follow the field order of OpValues. For operator 1, 0xFF splits into KS 3 and AR 31,
	// 0x71 into DT 7 and ML 1, 0x23 into SL 2 and RR 3. TL 0x8A loses its top bit and becomes 10.
	// The file stores no SSGEG, so it reads -1.
	const OpValues want[4] = {
		{ 31, 5, 4, 3, 2, 10, 3, 1, 7, -1 },
		{ 30, 6, 5, 4, 3, 20, 0, 2, 0, -1 },
		{ 29, 7, 6, 5, 4, 30, 1, 3, 1, -1 },
		{ 28, 8, 7, 6, 5, 40, 2, 4, 4, -1 },
	};
	// Compared as text so that a mismatch prints every value of the operator.
	for (int op = 0; op < 4; ++op) EXPECT_EQ(describe(readOp(*man, env, op)), describe(want[op])) << "operator " << op + 1;
}

TEST(InsIOTest, EmptyNameIsAllowed)
{
	std::shared_ptr<InstrumentsManager> man = makeManager();
	std::unique_ptr<AbstractInstrument> inst(io::InsIO().load(instrument("").container(), "file", man, 0));
	ASSERT_NE(inst, nullptr);
	// An empty stored name is kept and not replaced by the file name.
	EXPECT_EQ(inst->getName(), "");
}

TEST(InsIOTest, BadFilesAreRefusedAtTheirPosition)
{
	Bytes shorter = instrument("Bass");
	shorter.b.pop_back();
	Bytes longer = instrument("Bass");
	longer.u8(0);
	Bytes wrongMagic = instrument("Bass");
	wrongMagic.b[3] = 'J';
	Bytes noTerminator;
	noTerminator.str("MVSI1Bass");
	struct Case { const char* name; Bytes bytes; size_t pos; };
	// A wrong size is reported at 10, where the voice data starts after "MVSI1Bass" and its zero
	// byte. Without that byte the position is 9, the end of the data.
	const Case cases[] = {
		{ "34 bytes", shorter, 10 },
		{ "36 bytes", longer, 10 },
		{ "wrong magic", wrongMagic, 0 },
		{ "too short for the magic", Bytes().str("MV"), 0 },
		{ "version not a digit", instrument("Bass", 'x'), 4 },
		{ "magic only", Bytes().str("MVSI"), 4 },
		{ "name without its zero byte", noTerminator, 9 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(corruption(c.bytes), c.pos);
	}
	std::shared_ptr<InstrumentsManager> man = makeManager();
	// All 128 envelopes are now taken, so even a valid file is refused, at the start of its voice
	// data.
	exhaust(*man, Exhaust::EnvelopeFM);
	EXPECT_EQ(corruption(instrument("Bass"), man), 10u);
}
