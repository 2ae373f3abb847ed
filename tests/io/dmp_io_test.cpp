/*
 * Loads DefleMask presets from bytes built in memory and checks the instrument and the properties
 * that result. fmPreset and ssgPreset write the layouts of the file versions, DmpIO loads them
 * into a manager, and the tests read the values back through the numbers held by the instrument.
 * Damaged files, and managers with no free property left, go through corruptionPosition, which
 * returns the byte offset carried by the error. These offsets follow from the exact layouts, so a
 * change to a builder also changes the expected positions.
 */
#include <gtest/gtest.h>
#include <stdexcept>
#include "foreign_test_support.h"
#include "io/dmp_io.h"
#include "io/file_corruption_error.h"

using namespace foreign_test;

namespace
{
// One DefleMask operator block: ML TL AR DR SL RR AM KS DT SR SSG-EG.
struct DmpOp
{
	int ml, tl, ar, dr, sl, rr, am, ks, dt, sr, ssgeg;
};

// Four blocks in file order (operators 1, 3, 2, 4) with distinct values per block.
const DmpOp FILE_OPS[4] = {
	{ 1, 10, 31, 5, 2, 3, 1, 0, 3, 4, 0x00 },
	{ 2, 20, 30, 6, 3, 4, 0, 1, 0, 5, 0x0B },
	{ 3, 30, 29, 7, 4, 5, 1, 2, 7, 6, 0x08 },
	{ 4, 40, 28, 8, 5, 6, 0, 3, 4, 7, 0x0F },
};

// Each block is 11 bytes long, with DT at offset 8, so the four blocks take up 44 bytes.
void appendOps(Bytes& b, const DmpOp* ops = FILE_OPS)
{
	for (int k = 0; k < 4; ++k) {
		const DmpOp& o = ops[k];
		b.u8s({ o.ml, o.tl, o.ar, o.dr, o.sl, o.rr, o.am, o.ks, o.dt, o.sr, o.ssgeg });
	}
}

// An FM preset of the given version with PMS, FB, AL and AMS.
Bytes fmPreset(int version, int pms, int fb, int al, int ams, int system = 2)
{
	// With the operator blocks, version 0 gives 49 bytes, version 10 gives 50, and versions 9 and
	// 11 give 51. From version 11 on, a system byte comes before the mode byte. Unknown versions
	// also get the newest layout, which lets a test build a file of version 5.
	Bytes b;
	b.u8(version);
	switch (version) {
	case 0: b.u8s({ pms, fb, al, ams }); break;
	case 9: b.u8s({ 1, 0, pms, fb, al, ams }); break;
	case 10: b.u8s({ 1, pms, fb, al, ams }); break;
	default: b.u8s({ system, 1, pms, fb, al, ams }); break;
	}
	appendOps(b);
	return b;
}

// If the load succeeds, the test is marked as failed and SIZE_MAX comes back, which matches no
// expected position.
size_t corruptionPosition(const Bytes& b, std::shared_ptr<InstrumentsManager> man = makeManager())
{
	try {
		std::unique_ptr<AbstractInstrument> inst(io::DmpIO().load(b.container(), "x", man, 0));
	}
	catch (const io::FileCorruptionError& e) {
		EXPECT_EQ(e.getFileType(), io::FileType::Instrument);
		return e.getPosition();
	}
	ADD_FAILURE() << "no corruption error";
	return SIZE_MAX;
}
}

TEST(DmpIOTest, DetuneConversionMapsCentreToZeroAndRefusesOtherValues)
{
	// File value 3 is the centre. Values above it become 1, 2, 3, and values below become 5, 6, 7,
	// which the chip reads as -1, -2, -3; so 2 gives 5 and 0 gives 7. File value 7 shares the
	// result 3 with 6.
	const int expected[8] = { 7, 6, 5, 0, 1, 2, 3, 3 };
	for (int dt = 0; dt < 8; ++dt) EXPECT_EQ(io::convertDtFromDmpTfiVgi(dt), expected[dt]) << "file DT " << dt;
	for (int dt : { -1, 8, 15 }) {
		try {
			io::convertDtFromDmpTfiVgi(dt);
			ADD_FAILURE() << "DT " << dt << " accepted";
		}
		catch (const std::out_of_range& e) {
			EXPECT_STREQ(e.what(), "Out of range dt");
		}
	}
}

TEST(DmpIOTest, FmPresetOfEveryVersionGivesTheSameVoice)
{
	for (int version : { 0, 9, 10, 11, 12 }) {
		SCOPED_TRACE("version " + std::to_string(version));
		std::shared_ptr<InstrumentsManager> man = makeManager();
		const Bytes b = fmPreset(version, 5, 6, 4, 2);
		std::unique_ptr<AbstractInstrument> inst(io::DmpIO().load(b.container(), "preset", man, 5));
		auto* fm = dynamic_cast<InstrumentFM*>(inst.get());
		ASSERT_NE(fm, nullptr);
		EXPECT_EQ(fm->getNumber(), 5);
		EXPECT_EQ(fm->getName(), "preset");
		const int env = fm->getEnvelopeNumber();
		EXPECT_EQ(man->getEnvelopeFMParameter(env, FMEnvelopeParameter::AL), 4);
		EXPECT_EQ(man->getEnvelopeFMParameter(env, FMEnvelopeParameter::FB), 6);
		// File blocks are operators 1, 3, 2, 4; DT passes through the conversion; SSG-EG bit 3 is the switch.
		const OpValues want[4] = {
			{ 31, 5, 4, 3, 2, 10, 0, 1, 0, -1 },
			{ 29, 7, 6, 5, 4, 30, 2, 3, 3, 0 },
			{ 30, 6, 5, 4, 3, 20, 1, 2, 7, 3 },
			{ 28, 8, 7, 6, 5, 40, 3, 4, 1, 7 },
		};
		for (int op = 0; op < 4; ++op) EXPECT_EQ(describe(readOp(*man, env, op)), describe(want[op])) << "operator " << op + 1;
		ASSERT_TRUE(fm->getLFOEnabled());
		const int lfo = fm->getLFONumber();
		EXPECT_EQ(man->getLFOFMparameter(lfo, FMLFOParameter::PMS), 5);
		EXPECT_EQ(man->getLFOFMparameter(lfo, FMLFOParameter::AMS), 2);
		// AM enables follow the operator order too: blocks 1 and 3 (operators 1 and 2) have AM set.
		EXPECT_EQ(man->getLFOFMparameter(lfo, FMLFOParameter::AM1), 1);
		EXPECT_EQ(man->getLFOFMparameter(lfo, FMLFOParameter::AM2), 1);
		EXPECT_EQ(man->getLFOFMparameter(lfo, FMLFOParameter::AM3), 0);
		EXPECT_EQ(man->getLFOFMparameter(lfo, FMLFOParameter::AM4), 0);
	}
}

TEST(DmpIOTest, LfoIsMadeOnlyWhenASensitivityIsSet)
{
	// The operator blocks have AM set in every case, so the first one shows that AM alone makes no
	// LFO. The files name system 9, which version 11 accepts as well as 2.
	struct Case { const char* name; int pms, ams; bool lfo; };
	const Case cases[] = {
		{ "both zero, AM enables set", 0, 0, false },
		{ "AMS only", 0, 2, true },
		{ "PMS only", 3, 0, true },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		std::shared_ptr<InstrumentsManager> man = makeManager();
		std::unique_ptr<AbstractInstrument> inst(io::DmpIO().load(fmPreset(11, c.pms, 0, 0, c.ams, 9).container(), "p", man, 0));
		auto* fm = dynamic_cast<InstrumentFM*>(inst.get());
		ASSERT_NE(fm, nullptr);
		EXPECT_EQ(fm->getLFOEnabled(), c.lfo);
		if (c.lfo) {
			EXPECT_EQ(man->getLFOFMparameter(fm->getLFONumber(), FMLFOParameter::PMS), c.pms);
			EXPECT_EQ(man->getLFOFMparameter(fm->getLFONumber(), FMLFOParameter::AMS), c.ams);
		}
	}
}

TEST(DmpIOTest, WholeByteValuesBeyondTheChipAreClamped)
{
	DmpOp ops[4];
	// DT stays at a valid 3, because a bad DT makes the load fail and is not clamped.
	for (auto& o : ops) o = { 200, 255, 99, 64, 20, 16, 7, 9, 3, 40, 0x1C };
	Bytes b;
	// The last four bytes are PMS 50, FB 12, AL 9 and AMS 9. Clamping gives 7, 7, 7 and 3, whereas
	// masking the low bits would turn AL 9 into 1.
	b.u8s({ 11, 2, 1, 50, 12, 9, 9 });
	appendOps(b, ops);
	std::shared_ptr<InstrumentsManager> man = makeManager();
	std::unique_ptr<AbstractInstrument> inst(io::DmpIO().load(b.container(), "p", man, 0));
	auto* fm = dynamic_cast<InstrumentFM*>(inst.get());
	ASSERT_NE(fm, nullptr);
	const int env = fm->getEnvelopeNumber();
	EXPECT_EQ(man->getEnvelopeFMParameter(env, FMEnvelopeParameter::AL), 7);
	EXPECT_EQ(man->getEnvelopeFMParameter(env, FMEnvelopeParameter::FB), 7);
	for (int op = 0; op < 4; ++op) {
		const OpValues v = readOp(*man, env, op);
		EXPECT_TRUE(withinChipRange(v)) << "operator " << op + 1 << ": " << describe(v);
		EXPECT_EQ(v.tl, 127);
		EXPECT_EQ(v.ar, 31);
	}
	EXPECT_EQ(man->getLFOFMparameter(fm->getLFONumber(), FMLFOParameter::PMS), 7);
	EXPECT_EQ(man->getLFOFMparameter(fm->getLFONumber(), FMLFOParameter::AMS), 3);
}

TEST(DmpIOTest, BadPresetsAreRefusedAtTheirPosition)
{
	struct Case { const char* name; Bytes bytes; size_t pos; };
	Bytes v0long = fmPreset(0, 0, 0, 0, 0);
	v0long.u8(0);
	Bytes v9short = fmPreset(9, 0, 0, 0, 0);
	v9short.b.pop_back();
	Bytes v10short = fmPreset(10, 0, 0, 0, 0);
	v10short.b.resize(30);
	Bytes badDt = fmPreset(11, 0, 0, 0, 0);
	badDt.b[7 + 11 + 8] = 9;  // second block's DT
	Bytes badMode = fmPreset(11, 0, 0, 0, 0);
	badMode.b[2] = 2;
	Bytes badModeV10 = fmPreset(10, 0, 0, 0, 0);
	badModeV10.b[1] = 7;
	// An unknown version, or a wrong total size for versions 0 and 9, is reported at 1, just after
	// the version byte. The cut version 10 file fails at 30, where its data ends. A bad mode or DT
	// is reported at the byte itself: the DT is at 26, after 7 header bytes, one block of 11 and 8
	// bytes of the next.
	const Case cases[] = {
		{ "empty file", Bytes(), 0 },
		{ "version 0 of 50 bytes", v0long, 1 },
		{ "version 5", fmPreset(5, 0, 0, 0, 0), 1 },
		{ "version 1", Bytes().u8(1), 1 },
		{ "version 9 of 50 bytes", v9short, 1 },
		{ "version 10 cut short", v10short, 30 },
		{ "version 11 for system 4", fmPreset(11, 0, 0, 0, 0, 4), 2 },
		{ "version 11 without system byte", Bytes().u8(11), 2 },
		{ "DT of 9 in the second block", badDt, 7 + 11 + 8 },
		{ "mode 2", badMode, 2 },
		{ "mode 7 in version 10", badModeV10, 1 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(corruptionPosition(c.bytes), c.pos);
	}
}

TEST(DmpIOTest, MissingFreePropertiesAreRefusedAtTheirPosition)
{
	struct Case { const char* name; Exhaust kind; Bytes bytes; size_t pos; };
	// PMS is 1 so that an LFO is needed at all. The missing envelope is noticed before the voice
	// is read, right after the mode byte or, in version 0, the version byte. The missing LFO is
	// noticed only after the last operator, so its position equals the file size, 50 or 51.
	const Case cases[] = {
		{ "no FM envelope, version 11", Exhaust::EnvelopeFM, fmPreset(11, 1, 0, 0, 0), 3 },
		{ "no FM envelope, version 0", Exhaust::EnvelopeFM, fmPreset(0, 1, 0, 0, 0), 1 },
		{ "no FM LFO, version 10", Exhaust::LFOFM, fmPreset(10, 1, 0, 0, 0), 50 },
		{ "no FM LFO, version 11", Exhaust::LFOFM, fmPreset(11, 1, 0, 0, 0), 51 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		std::shared_ptr<InstrumentsManager> man = makeManager();
		exhaust(*man, c.kind);
		EXPECT_EQ(corruptionPosition(c.bytes, man), c.pos);
	}
	// Without a free envelope nothing was written.
	std::shared_ptr<InstrumentsManager> man = makeManager();
	exhaust(*man, Exhaust::EnvelopeFM);
	corruptionPosition(fmPreset(11, 1, 3, 3, 0), man);
	// Each entry is compared with entry 0, so FB 3 written into just one of them would stand out.
	for (int n = 0; n < 128; ++n) ASSERT_EQ(man->getEnvelopeFMParameter(n, FMEnvelopeParameter::FB), man->getEnvelopeFMParameter(0, FMEnvelopeParameter::FB));
}

namespace
{
// An SSG preset of version 11 with a volume macro and an arpeggio macro.
Bytes ssgPreset(const std::vector<int32_t>& vol, int volLoop, const std::vector<int32_t>& arp, int arpLoop, int arpMode)
{
	Bytes b;
	b.u8s({ 11, 2, 0 });
	b.u8(static_cast<int>(vol.size()));
	for (int32_t v : vol) b.u32(static_cast<uint32_t>(v));
	// The loop byte is present only when the macro has values; an empty macro is just its zero
	// count. The same goes for the loop and mode bytes of the arpeggio.
	if (!vol.empty()) b.u8(volLoop);
	b.u8(static_cast<int>(arp.size()));
	for (int32_t v : arp) b.u32(static_cast<uint32_t>(v));
	if (!arp.empty()) b.u8(arpLoop).u8(arpMode);
	return b;
}

// Only the data of each unit is compared. The two overloads serve the two unit types, extended for
// the volume and basic for the arpeggio.
std::vector<int> units(const std::vector<InstrumentSequenceExtendUnit>& us)
{
	std::vector<int> r;
	for (const auto& u : us) r.push_back(u.data);
	return r;
}

std::vector<int> units(const std::vector<InstrumentSequenceBaseUnit>& us)
{
	std::vector<int> r;
	for (const auto& u : us) r.push_back(u.data);
	return r;
}
}

TEST(DmpIOTest, SsgPresetBuildsVolumeAndArpeggioSequences)
{
	struct Case
	{
		const char* name;
		std::vector<int32_t> vol;
		int volLoop;
		std::vector<int32_t> arp;
		int arpLoop, arpMode;
		std::vector<int> wantVol;
		std::vector<int> wantArp;
		SequenceType wantType;
	};
	// Volumes are not scaled evenly: 12 becomes 13, but 1 becomes 6. A relative arpeggio is
	// shifted by 36, so 12 gives 48, and a fixed one by 12, so 48 gives 60. Results are held
	// within 0 to 95, and 0x7FFFFFFF has to be limited before the shift, since a 32-bit sum would
	// overflow.
	const Case cases[] = {
		{ "volume steps rescaled", { 15, 12, 6, 1, 0 }, -1, {}, -1, 0, { 15, 13, 9, 6, 0 }, {}, SequenceType::Absolute },
		{ "relative arpeggio", {}, -1, { 12, 24 }, -1, 0, {}, { 48, 60 }, SequenceType::Absolute },
		{ "fixed arpeggio", {}, -1, { 48, 60 }, -1, 1, {}, { 60, 72 }, SequenceType::Fixed },
		{ "values beyond the model are clamped", { -5, 40, 0x7FFFFFFF }, -1, { -100, 0x7FFFFFFF }, -1, 0, { 0, 15, 15 }, { 0, 95 }, SequenceType::Absolute },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		std::shared_ptr<InstrumentsManager> man = makeManager();
		std::unique_ptr<AbstractInstrument> inst(io::DmpIO().load(ssgPreset(c.vol, c.volLoop, c.arp, c.arpLoop, c.arpMode).container(), "ssg", man, 3));
		auto* ssg = dynamic_cast<InstrumentSSG*>(inst.get());
		ASSERT_NE(ssg, nullptr);
		EXPECT_EQ(ssg->getName(), "ssg");
		EXPECT_EQ(ssg->getEnvelopeEnabled(), !c.vol.empty());
		EXPECT_EQ(ssg->getArpeggioEnabled(), !c.arp.empty());
		EXPECT_FALSE(ssg->getWaveformEnabled());
		if (!c.vol.empty()) { EXPECT_EQ(units(man->getEnvelopeSSGSequence(ssg->getEnvelopeNumber())), c.wantVol); }
		if (!c.arp.empty()) {
			EXPECT_EQ(units(man->getArpeggioSSGSequence(ssg->getArpeggioNumber())), c.wantArp);
			EXPECT_EQ(man->getArpeggioSSGType(ssg->getArpeggioNumber()), c.wantType);
		}
	}
}

TEST(DmpIOTest, SsgLoopsBecomeEndlessLoopsToTheLastUnit)
{
	std::shared_ptr<InstrumentsManager> man = makeManager();
	// Loop byte 1 on three volumes must give the loop 1-2, and loop byte 2 on four arpeggio values
	// the loop 2-3. A times value of 1 stands for endless.
	std::unique_ptr<AbstractInstrument> inst(io::DmpIO().load(ssgPreset({ 15, 14, 13 }, 1, { 0, 1, 2, 3 }, 2, 0).container(), "s", man, 0));
	auto* ssg = dynamic_cast<InstrumentSSG*>(inst.get());
	ASSERT_NE(ssg, nullptr);
	auto volLoops = man->getEnvelopeSSGLoopRoot(ssg->getEnvelopeNumber()).getAllInnerLoops();
	ASSERT_EQ(volLoops.size(), 1u);
	EXPECT_EQ(volLoops[0].getBeginPos(), 1);
	EXPECT_EQ(volLoops[0].getEndPos(), 2);
	EXPECT_EQ(volLoops[0].getTimes(), 1);
	auto arpLoops = man->getArpeggioSSGLoopRoot(ssg->getArpeggioNumber()).getAllInnerLoops();
	ASSERT_EQ(arpLoops.size(), 1u);
	EXPECT_EQ(arpLoops[0].getBeginPos(), 2);
	EXPECT_EQ(arpLoops[0].getEndPos(), 3);

	// A loop byte past the last value makes no loop.
	std::unique_ptr<AbstractInstrument> noLoop(io::DmpIO().load(ssgPreset({ 15, 14 }, 9, {}, -1, 0).container(), "s", man, 1));
	auto* ssg2 = dynamic_cast<InstrumentSSG*>(noLoop.get());
	ASSERT_NE(ssg2, nullptr);
	EXPECT_TRUE(man->getEnvelopeSSGLoopRoot(ssg2->getEnvelopeNumber()).getAllInnerLoops().empty());
}

TEST(DmpIOTest, BadSsgPresetsAreRefusedAtTheirPosition)
{
	Bytes forgedVol;
	forgedVol.u8s({ 11, 2, 0, 255, 1, 2, 3 });
	Bytes forgedArp = ssgPreset({ 15 }, -1, {}, -1, 0);
	// The preset is 10 bytes long, and its last byte, at offset 9, is the arpeggio count.
	forgedArp.b.back() = 200;  // the arpeggio count, with nothing after it
	Bytes noMode = ssgPreset({}, -1, { 1, 2 }, -1, 0);
	noMode.b.pop_back();
	struct Case { const char* name; Bytes bytes; Exhaust kind; bool exhausted; size_t pos; };
	// A count that promises more than the file holds is reported at the count itself: 255 volumes
	// would need 1020 bytes and only 3 follow. The arpeggio without its mode byte is also reported
	// at its count, at 4. When no property is free, the position is the byte after the count: 4
	// for the envelope, 10 for the arpeggio that follows one volume. The kind matters only where
	// exhausted is true.
	const Case cases[] = {
		{ "forged volume count", forgedVol, Exhaust::EnvelopeSSG, false, 3 },
		{ "forged arpeggio count", forgedArp, Exhaust::EnvelopeSSG, false, 9 },
		{ "arpeggio without mode byte", noMode, Exhaust::EnvelopeSSG, false, 4 },
		{ "no arpeggio count at all", Bytes().u8s({ 11, 2, 0, 0 }), Exhaust::EnvelopeSSG, false, 4 },
		{ "no free SSG envelope", ssgPreset({ 15 }, -1, {}, -1, 0), Exhaust::EnvelopeSSG, true, 4 },
		{ "no free SSG arpeggio", ssgPreset({ 15 }, -1, { 1 }, -1, 0), Exhaust::ArpeggioSSG, true, 10 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		std::shared_ptr<InstrumentsManager> man = makeManager();
		if (c.exhausted) exhaust(*man, c.kind);
		EXPECT_EQ(corruptionPosition(c.bytes, man), c.pos);
	}
}

TEST(DmpIOTest, SsgPresetsOfOlderVersionsStartTheirMacrosAtByte2)
{
	for (int version : { 9, 10 }) {
		SCOPED_TRACE("version " + std::to_string(version));
		Bytes b;
		// These versions have no system byte, so the mode is at 1 and the volume count at 2. Loop
		// byte 0xFF lies past the last value and makes no loop. The final 1 selects the fixed
		// arpeggio, which turns the value 0 into 12.
		b.u8s({ version, 0 }).u8(2).u32(15).u32(9).u8(0xFF).u8(1).u32(0).u8(0xFF).u8(1);
		// Version 9 files are always 51 bytes long, whatever the preset holds.
		if (version == 9) b.fill(51 - b.size());
		std::shared_ptr<InstrumentsManager> man = makeManager();
		std::unique_ptr<AbstractInstrument> inst(io::DmpIO().load(b.container(), "s", man, 0));
		auto* ssg = dynamic_cast<InstrumentSSG*>(inst.get());
		ASSERT_NE(ssg, nullptr);
		ASSERT_TRUE(ssg->getEnvelopeEnabled());
		EXPECT_EQ(units(man->getEnvelopeSSGSequence(ssg->getEnvelopeNumber())), (std::vector<int>{ 15, 11 }));
		ASSERT_TRUE(ssg->getArpeggioEnabled());
		EXPECT_EQ(units(man->getArpeggioSSGSequence(ssg->getArpeggioNumber())), (std::vector<int>{ 12 }));
		EXPECT_EQ(man->getArpeggioSSGType(ssg->getArpeggioNumber()), SequenceType::Fixed);
	}
}
