/*
 * Plays notes, instrument sequences and effects on the SSG channels of a controller and checks
 * what comes out. The fixture tests prepare an instrument through the manager, hand it to the
 * controller, empty the log, and compare the register writes that key-ons, ticks and effect calls
 * add. A key-on already plays the first sequence step, so the first tick after it plays the
 * second. The sound tests build a controller without a recorder, since recorded writes do not
 * reach the chip, and measure the pitch or loudness of rendered frames.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "module/note.h"
#include "playback/opna_controller_test_support.h"

using namespace opna_test;
using Unit = InstrumentSequenceExtendUnit;

namespace
{
const Note A4(4, 9, 0);

class SSGTrace : public ::testing::Test
{
protected:
	InstrumentsManager mgr{true};
	Traced t;
	OPNAController& c = *t.ctrl;
	RecordingLogger& log = *t.log;

	// Creates instrument n in the fixture's manager and returns it as an SSG instrument. The
	// helpers below take the same number n, because they edit the sequences through the manager
	// and not through this pointer.
	std::shared_ptr<InstrumentSSG> inst(int n = 0)
	{
		mgr.addInstrument(n, InstrumentType::SSG, "ssg");
		return std::dynamic_pointer_cast<InstrumentSSG>(mgr.getInstrumentSharedPtr(n));
	}
	// Replaces step 0 of the waveform sequence assigned to instrument n, appends the other units
	// and then enables the sequence. The list must not be empty, since units[0] is read unchecked.
	// The envelope and tone/noise helpers work the same way.
	void waveforms(int n, const std::vector<Unit>& units)
	{
		const int w = mgr.getInstrumentSSGWaveform(n);
		mgr.setWaveformSSGSequenceData(w, 0, units[0]);
		for (size_t i = 1; i < units.size(); ++i) mgr.addWaveformSSGSequenceData(w, units[i]);
		mgr.setInstrumentSSGWaveformEnabled(n, true);
	}
	void envelopes(int n, const std::vector<Unit>& units)
	{
		const int e = mgr.getInstrumentSSGEnvelope(n);
		mgr.setEnvelopeSSGSequenceData(e, 0, units[0]);
		for (size_t i = 1; i < units.size(); ++i) mgr.addEnvelopeSSGSequenceData(e, units[i]);
		mgr.setInstrumentSSGEnvelopeEnabled(n, true);
	}
	void toneNoise(int n, const std::vector<int>& codes)
	{
		const int s = mgr.getInstrumentSSGToneNoise(n);
		mgr.setToneNoiseSSGSequenceData(s, 0, codes[0]);
		for (size_t i = 1; i < codes.size(); ++i) mgr.addToneNoiseSSGSequenceData(s, codes[i]);
		mgr.setInstrumentSSGToneNoiseEnabled(n, true);
	}
	// The last value written to a register, -1 when none was.
	int last(uint32_t address) const
	{
		const auto v = log.valuesOf(address);
		return v.empty() ? -1 : v.back();
	}
	// Joins the last low and high bytes into one period, for example 0x2C and 0x01 into 300. It
	// gives -1 unless both registers were written since the log was emptied, so a change that
	// touches one byte has to be checked through valuesOf instead.
	int period(uint32_t lo, uint32_t hi) const
	{
		const auto l = log.valuesOf(lo);
		const auto h = log.valuesOf(hi);
		return (l.empty() || h.empty()) ? -1 : (h.back() << 8 | l.back());
	}
};
}

TEST_F(SSGTrace, PlainNoteIsASquareAtTheTablePeriod)
{
	log.take();
	c.keyOnSSG(1, A4);
	EXPECT_EQ(period(0x02, 0x03), 142);
	EXPECT_EQ(log.valuesOf(0x09), std::vector<uint8_t>({15}));
	// A cleared mixer bit switches a source on: 0xFD is all bits set except bit 1, the tone of
	// channel 1. The key-off further down brings the level to 0 and leaves the mixer as it is.
	EXPECT_EQ(log.valuesOf(0x07), std::vector<uint8_t>({0xFD}));
	EXPECT_FALSE(log.wrote(0x0D));
	log.take();
	c.keyOffSSG(1);
	EXPECT_EQ(toString(log.writes), toString({{0x09, 0}}));
}

TEST_F(SSGTrace, WaveformKindsSetShapeLevelMixerAndPeriod)
{
	// The envelope periods come from the same note_utils functions for the expected values, so the
	// table checks which period is chosen and how a ratio is applied, not the pitch tables
	// themselves.
	const int triEP = note_utils::calculateSSGTriangleEP(A4.getPitchIndex(), 0);
	const int sawEP = note_utils::calculateSSGSawEP(A4.getPitchIndex(), 0);
	// Level 16 is the bit that hands the level to the hardware envelope. Codes 4 to 6 use the
	// shapes of 1 to 3 but also open the tone of channel 0, which turns the mixer from 0xFF into
	// 0xFE. Their tone period is either given raw or derived from the envelope period: 1:1 gives
	// 16 times that period, and 1:2 gives half of it, rounded up by the + 1.
	const struct
	{
		const char* name;
		Unit unit;
		int shape;  // -1: not written
		int level;
		int mixer;
		int envPeriod;   // -1: not written
		int tonePeriod;  // -1: not written
	} cases[] = {
		{"square", Unit::makeOnlyDataUnit(0), -1, 15, 0xFE, -1, 142},
		{"triangle", Unit::makeOnlyDataUnit(1), 14, 16, 0xFF, triEP, -1},
		{"saw", Unit::makeOnlyDataUnit(2), 12, 16, 0xFF, sawEP, -1},
		{"inverse saw", Unit::makeOnlyDataUnit(3), 8, 16, 0xFF, sawEP, -1},
		{"masked triangle, raw period", Unit::makeRawUnit(4, 300), 14, 16, 0xFE, triEP, 300},
		{"masked saw, 1:1 ratio", Unit::makeRatioUnit(5, 1, 1), 12, 16, 0xFE, sawEP, 16 * sawEP},
		{"masked inverse saw, 1:2 ratio", Unit::makeRatioUnit(6, 1, 2), 8, 16, 0xFE, sawEP, (16 * sawEP + 1) / 2},
	};
	int n = 0;
	for (const auto& k : cases) {
		SCOPED_TRACE(k.name);
		// The reset brings the registers back to known values, so that a case does not depend on
		// the shape or mixer the previous one left.
		c.reset();
		auto i = inst(n);
		waveforms(n, {k.unit});
		c.setInstrumentSSG(0, i);
		log.take();
		c.keyOnSSG(0, A4);
		const auto shape = log.valuesOf(0x0D);
		if (k.shape < 0) EXPECT_TRUE(shape.empty());
		else EXPECT_EQ(shape, std::vector<uint8_t>({static_cast<uint8_t>(k.shape)}));
		EXPECT_EQ(last(0x08), k.level);
		EXPECT_EQ(last(0x07), k.mixer);
		EXPECT_EQ(period(0x0B, 0x0C), k.envPeriod);
		EXPECT_EQ(period(0x00, 0x01), k.tonePeriod);
		++n;
	}
}

TEST_F(SSGTrace, ToneNoiseCodesSetTheMixerAndNoisePeriod)
{
	// Codes 1 to 32 open the noise with period 32 - code, so 20 gives 12. Codes 33 to 64 open tone
	// and noise with period 64 - code, so 33 gives 31. Codes 32 and 64 come to 0, which register 6
	// already holds after the reset, and therefore write nothing there.
	const struct
	{
		int code;
		int mixer;       // channel 2: tone bit 2, noise bit 5; -1 = not written
		int noise;       // register 6, -1 = not written
	} cases[] = {
		{0, 0xFB, -1}, {1, 0xDF, 31}, {20, 0xDF, 12}, {32, 0xDF, -1}, {33, 0xDB, 31}, {64, 0xDB, -1}, {65, -1, -1},  // the mixer is already all off
	};
	int n = 0;
	for (const auto& k : cases) {
		SCOPED_TRACE("code " + std::to_string(k.code));
		c.reset();
		auto i = inst(n);
		toneNoise(n, {k.code});
		c.setInstrumentSSG(2, i);
		log.take();
		c.keyOnSSG(2, A4);
		EXPECT_EQ(last(0x07), k.mixer);
		const auto noise = log.valuesOf(0x06);
		if (k.noise < 0) EXPECT_TRUE(noise.empty());
		else EXPECT_EQ(noise, std::vector<uint8_t>({static_cast<uint8_t>(k.noise)}));
		++n;
	}
}

// Writing register 0x0D restarts the envelope on the chip even when the value stays the same, so a
// repeated write in mid-note would break the running ramp.
TEST_F(SSGTrace, ShapeRegisterIsWrittenOnlyOnAShapeChangeOrAKeyOn)
{
	auto i = inst();
	waveforms(0, {Unit::makeOnlyDataUnit(1), Unit::makeOnlyDataUnit(1), Unit::makeRawUnit(4, 200), Unit::makeOnlyDataUnit(2)});
	c.setInstrumentSSG(0, i);
	c.keyOnSSG(0, A4);
	EXPECT_EQ(log.valuesOf(0x0D), std::vector<uint8_t>({14}));
	log.take();
	c.tickEvent(SoundSource::SSG, 0);  // triangle again
	c.tickEvent(SoundSource::SSG, 0);  // masked triangle: same shape
	EXPECT_FALSE(log.wrote(0x0D));
	EXPECT_EQ(period(0x00, 0x01), 200);
	c.tickEvent(SoundSource::SSG, 0);  // saw
	EXPECT_EQ(log.valuesOf(0x0D), std::vector<uint8_t>({12}));
	log.take();
	// The new key-on starts the sequence over at its first step, so the shape goes from the saw's
	// 12 back to the triangle's 14.
	c.keyOnSSG(0, A4);
	EXPECT_EQ(log.valuesOf(0x0D), std::vector<uint8_t>({14}));
}

TEST_F(SSGTrace, HardwareEnvelopeStepsWriteOnlyWhatChanged)
{
	auto i = inst();
	// Envelope codes from 16 up select a hardware shape of code - 8, so 22 is shape 14. The steps
	// are in turn a start, an exact repeat, a new period with the same shape, and a software
	// level.
	envelopes(0, {Unit::makeRawUnit(22, 0x1234), Unit::makeRawUnit(22, 0x1234), Unit::makeRawUnit(22, 0x0567),
				  Unit::makeOnlyDataUnit(12)});
	c.setInstrumentSSG(0, i);
	log.take();
	c.keyOnSSG(0, A4);
	EXPECT_EQ(log.valuesOf(0x08), std::vector<uint8_t>({16}));
	EXPECT_EQ(log.valuesOf(0x0D), std::vector<uint8_t>({14}));
	EXPECT_EQ(period(0x0B, 0x0C), 0x1234);
	log.take();
	c.tickEvent(SoundSource::SSG, 0);
	// The repeated step has the same level, shape and period, so the tick must stay silent on the
	// bus. The next step differs in its period alone and writes just those two bytes, without
	// touching the shape register.
	EXPECT_TRUE(log.writes.empty()) << toString(log.writes);
	c.tickEvent(SoundSource::SSG, 0);
	EXPECT_EQ(toString(log.take()), toString({{0x0B, 0x67}, {0x0C, 0x05}}));
	c.tickEvent(SoundSource::SSG, 0);
	EXPECT_EQ(toString(log.take()), toString({{0x08, 12}})) << "back to the software level";
}

TEST_F(SSGTrace, AutoEnvelopePeriodFollowsTheTonePeriodByRatioOrShift)
{
	// A-4 square: tone period 142; shape 8 divides by 16, shapes 10 and 14 by 32.
	const struct
	{
		// The results fit a period that is divided and rounded first and shifted afterwards: 142 /
		// 16 = 8.875 becomes 9, then shift 3 doubles it to 18, shift 5 halves it to 4 and shift 0
		// multiplies it by 16. That is why shift 0 gives 144 and not the tone period 142.
		const char* name;
		int shift;
		int shape;
		int expected;
	} shifts[] = {
		{"shift 4", 4, 8, 9}, {"shift 5", 5, 8, 4}, {"shift 3", 3, 8, 18}, {"shift 0", 0, 8, 144},
		{"shape 14 halves", 4, 14, 4}, {"shift 7", 7, 12, 1},
	};
	for (const auto& k : shifts) {
		SCOPED_TRACE(k.name);
		c.reset();
		c.keyOnSSG(0, A4);
		c.setAutoEnvelopeSSG(0, k.shift, k.shape);
		// Dropping the writes of the effect call leaves those of the tick, where the period must
		// be derived from the tone.
		log.take();
		c.tickEvent(SoundSource::SSG, 0);
		EXPECT_EQ(period(0x0B, 0x0C), k.expected);
	}

	const struct
	{
		// A ratio a:b multiplies the tone period by a / b before the division by 16 or 32. For 142
		// this gives 17.75, 4.44 and 6.66, which round to 18, 4 and 7.
		const char* name;
		int a, b, code;
		int expected;
	} ratios[] = {{"2:1", 2, 1, 16, 18}, {"1:1 shape 10", 1, 1, 18, 4}, {"3:4", 3, 4, 20, 7}};
	int n = 0;
	for (const auto& k : ratios) {
		SCOPED_TRACE(k.name);
		c.reset();
		auto i = inst(n);
		envelopes(n, {Unit::makeRatioUnit(k.code, k.a, k.b)});
		c.setInstrumentSSG(0, i);
		log.take();
		c.keyOnSSG(0, A4);
		EXPECT_EQ(period(0x0B, 0x0C), k.expected);
		// Code 16 is shape 8, 18 is shape 10 and 20 is shape 12.
		EXPECT_EQ(last(0x0D), k.code - 8);
		++n;
	}
}

TEST_F(SSGTrace, RatioWithoutDenominatorAndHugeShiftsWriteNoGarbage)
{
	auto i = inst();
	// The unit is built from its packed form, with the first ratio term in the second byte and the
	// denominator in the lowest one. A zero denominator must neither divide nor write a period,
	// for the envelope here as for the tone of a masked waveform below.
	envelopes(0, {Unit::makeUnitWithDecode(16, 0x10000 | 3 << 8 | 0)});  // 3:0 from file data
	c.setInstrumentSSG(0, i);
	log.take();
	c.keyOnSSG(0, A4);
	EXPECT_FALSE(log.wrote(0x0B));
	EXPECT_FALSE(log.wrote(0x0C));

	auto j = inst(1);
	waveforms(1, {Unit::makeUnitWithDecode(4, 0x10000 | 1 << 8 | 0)});
	c.setInstrumentSSG(1, j);
	log.take();
	c.keyOnSSG(1, A4);
	EXPECT_FALSE(log.wrote(0x02)) << "a masked waveform with a 1:0 ratio set a tone period";

	// In C++ a shift by a negative count or by the full width of the type is undefined, so such
	// values must be caught before the operator. The test accepts a period of 0 or no period write
	// at all.
	for (int shift : {20, 1000, -30, -70000}) {
		SCOPED_TRACE("shift " + std::to_string(shift));
		c.reset();
		auto k = inst(2);
		envelopes(2, {Unit::makeShiftUnit(16, shift)});
		c.setInstrumentSSG(0, k);
		log.take();
		c.keyOnSSG(0, A4);
		c.tickEvent(SoundSource::SSG, 0);
		const int p = period(0x0B, 0x0C);
		EXPECT_TRUE(p == 0 || p == -1) << p;
	}
}

TEST_F(SSGTrace, NoisePitchAndHardEnvelopePeriodEffects)
{
	log.take();
	c.setNoisePitchSSG(1, 31);
	c.setNoisePitchSSG(1, 10);
	// The register takes 31 - pitch, hence 0 for 31 and 21 for 10, and it is written by the call
	// itself without waiting for a tick.
	EXPECT_EQ(log.valuesOf(0x06), std::vector<uint8_t>({0, 21}));

	// The flag picks the byte: true sets the high byte for register 0x0C, false the low byte for
	// register 0x0B.
	c.setHardEnvelopePeriod(0, true, 0x12);
	c.setHardEnvelopePeriod(0, false, 0x34);
	EXPECT_FALSE(log.wrote(0x0B)) << "only remembered while no raw hardware step plays";
	c.keyOnSSG(0, A4);
	log.take();
	// With shift -8 the remembered period 0x1234 is used as it stands and not derived from the
	// tone. From then on a raw hardware step plays, so the next change of the low byte is written
	// at once.
	c.setAutoEnvelopeSSG(0, -8, 10);
	EXPECT_EQ(toString(log.take()), toString({{0x08, 16}, {0x0C, 0x12}, {0x0B, 0x34}, {0x0D, 10}}));
	c.setHardEnvelopePeriod(0, false, 0x56);
	EXPECT_EQ(toString(log.take()), toString({{0x0B, 0x56}}));
	// Shift 0 with shape 0 ends the effect, and the following tick puts the software level 15 in
	// place of 16.
	c.setAutoEnvelopeSSG(0, 0, 0);
	c.tickEvent(SoundSource::SSG, 0);
	EXPECT_EQ(log.valuesOf(0x08), std::vector<uint8_t>({15}));
}

TEST_F(SSGTrace, ToneNoiseEffectReachesTheMixerOnTheNextTick)
{
	c.keyOnSSG(1, A4);
	log.take();
	// Mix 2 is noise without tone: the key-on left 0xFD, and the tick sets tone bit 1 again and
	// clears noise bit 4, which gives 0xEF.
	c.setToneNoiseMixSSG(1, 2);
	EXPECT_FALSE(log.wrote(0x07));
	c.tickEvent(SoundSource::SSG, 1);
	EXPECT_EQ(log.valuesOf(0x07), std::vector<uint8_t>({0xEF & 0xFF}));
}

TEST_F(SSGTrace, VolumesAboveFifteenAreIgnoredAndMutedKeyOnsLeaveNoTrace)
{
	c.keyOnSSG(0, A4);
	c.setVolumeSSG(0, 16);
	c.setOneshotVolumeSSG(0, 16);
	log.take();
	c.tickEvent(SoundSource::SSG, 0);
	EXPECT_FALSE(log.wrote(0x08));
	c.setVolumeSSG(0, 9);
	c.tickEvent(SoundSource::SSG, 0);
	EXPECT_EQ(log.valuesOf(0x08), std::vector<uint8_t>({9}));

	c.setMuteState(SoundSource::SSG, 2, true);
	log.take();
	c.keyOnSSG(2, A4);
	EXPECT_TRUE(log.writes.empty());
	// The muted key-on must not enter the echo buffer either, or a later query would name a note
	// that never sounded.
	EXPECT_EQ(c.getSSGLatestNote(2), Note(-1)) << "an empty echo buffer names no note";
}

TEST_F(SSGTrace, EnvelopeWithReleasePlaysItOutAfterKeyOff)
{
	auto i = inst();
	envelopes(0, {Unit::makeOnlyDataUnit(15), Unit::makeOnlyDataUnit(12), Unit::makeOnlyDataUnit(8)});
	// The release begins at step 1, so the key-off moves from level 15 to 12 and then 8. The
	// forced key-off afterwards skips the release and writes 0.
	mgr.setEnvelopeSSGRelease(mgr.getInstrumentSSGEnvelope(0), InstrumentSequenceRelease(InstrumentSequenceRelease::FixedRelease, 1));
	c.setInstrumentSSG(0, i);
	c.keyOnSSG(0, A4);
	log.take();
	c.keyOffSSG(0);
	c.tickEvent(SoundSource::SSG, 0);
	c.tickEvent(SoundSource::SSG, 0);
	EXPECT_EQ(log.valuesOf(0x08), std::vector<uint8_t>({12, 8})) << "the level holds after the release ends";
	log.take();
	c.keyOffSSG(0, false, true);
	EXPECT_EQ(log.valuesOf(0x08), std::vector<uint8_t>({0})) << "a forced key-off cuts";
}

TEST(SSGSound, SquareAndTriangleSoundAtTheirPeriodsPitch)
{
	InstrumentsManager mgr(true);
	auto c = makeController();
	c->keyOnSSG(0, A4);
	c->updateRegisterStates();
	// The first frames are rendered and thrown away, so that the start of the note does not
	// disturb the measurement. The expected 878.9 Hz is 1996800 / (16 * 142).
	renderMono(*c, 2048);
	auto s = renderMono(*c, 32768);
	EXPECT_NEAR(toneFrequency(s), 878.9, 1.0) << "period 142 on a 1996800 Hz clock";

	mgr.addInstrument(0, InstrumentType::SSG, "tri");
	auto tri = std::dynamic_pointer_cast<InstrumentSSG>(mgr.getInstrumentSharedPtr(0));
	mgr.setWaveformSSGSequenceData(mgr.getInstrumentSSGWaveform(0), 0, Unit::makeOnlyDataUnit(1));
	mgr.setInstrumentSSGWaveformEnabled(0, true);
	c->reset();
	c->setInstrumentSSG(0, tri);
	const Note a2(2, 9, 0);
	c->keyOnSSG(0, a2);
	c->updateRegisterStates();
	renderMono(*c, 2048);
	s = renderMono(*c, 32768);
	const int ep = note_utils::calculateSSGTriangleEP(a2.getPitchIndex(), 0);
	// A triangle is two envelope ramps of 32 steps, each step 8 clocks of the 1996800 Hz SSG clock times the period.
	const double expected = 1996800.0 / (512.0 * ep);
	EXPECT_NEAR(toneFrequency(s), expected, expected * 0.01);
}

TEST_F(SSGTrace, PitchEffectsMoveThePeriodAndVolumeEffectsTheLevel)
{
	const int base = note_utils::calculateSSGSquareTP(A4.getPitchIndex(), 0);
	const struct
	{
		const char* name;
		// The lambdas capture nothing, which lets them convert to plain function pointers; the
		// controller is passed in for the same reason.
		void (*apply)(OPNAController&);
		int period;
	} pitch[] = {
		{"transpose +1 then +2", [](OPNAController& c) { c.setTransposeEffectSSG(0, 1); c.setTransposeEffectSSG(0, 2); },
		 note_utils::calculateSSGSquareTP(Note(4, 9, 96).getPitchIndex(), 0)},
		{"detune one semitone", [](OPNAController& c) { c.setDetuneSSG(0, 32); },
		 note_utils::calculateSSGSquareTP(Note(4, 10, 0).getPitchIndex(), 0)},
		{"fine detune raises by shortening", [](OPNAController& c) { c.setFineDetuneSSG(0, 5); }, base - 5},
	};
	for (const auto& k : pitch) {
		SCOPED_TRACE(k.name);
		c.reset();
		c.keyOnSSG(0, A4);
		k.apply(c);
		log.take();
		c.tickEvent(SoundSource::SSG, 0);
		EXPECT_EQ(period(0x00, 0x01), k.period);
	}

	c.reset();
	c.setVolumeSSG(0, 10);
	c.setVolumeSlideSSG(0, 2, false);
	log.take();
	c.keyOnSSG(0, A4);
	c.tickEvent(SoundSource::SSG, 0);
	c.tickEvent(SoundSource::SSG, 0);
	// The slide already acts in the key-on, so the stored volume 10 is first heard as 8, and the
	// two ticks take it to 6 and 4.
	EXPECT_EQ(log.valuesOf(0x08), std::vector<uint8_t>({8, 6, 4}));
	// The slide is stopped first, so that a moving level can come from the tremolo alone.
	c.setVolumeSlideSSG(0, 0, true);
	c.setTremoloEffectSSG(0, 2, 4);
	log.take();
	for (int k = 0; k < 8; ++k) c.tickEvent(SoundSource::SSG, 0);
	const auto levels = log.valuesOf(0x08);
	ASSERT_FALSE(levels.empty());
	EXPECT_NE(*std::min_element(levels.begin(), levels.end()), *std::max_element(levels.begin(), levels.end()))
		<< "the tremolo does not move the level";
}

TEST_F(SSGTrace, ExtendedVolumeSlideStopsAtTheLimitsAndMovesTheOneShotVolumeWhileSet)
{
	const struct
	{
		const char* name;
		int oneshot;  // -1: none
		int factor;
		uint8_t limit;
	} cases[] = {
		{"down to silence", -1, -16, 0},
		{"up to full", -1, 16, 15},
		{"one-shot volume up to full", 3, 16, 15},
		{"one-shot volume down to silence", 12, -16, 0},
	};
	for (const auto& k : cases) {
		SCOPED_TRACE(k.name);
		c.reset();
		c.setVolumeSSG(0, 8);
		if (k.oneshot >= 0) c.setOneshotVolumeSSG(0, k.oneshot);
		c.keyOnSSG(0, A4);
		c.setXVolumeSlideSSG(0, k.factor);
		log.take();
		for (int t = 0; t < 40; ++t) c.tickEvent(SoundSource::SSG, 0);
		const auto levels = log.valuesOf(0x08);
		ASSERT_FALSE(levels.empty());
		EXPECT_EQ(levels.back(), k.limit);
		EXPECT_TRUE(std::is_sorted(levels.begin(), levels.end()) || std::is_sorted(levels.rbegin(), levels.rend()))
			<< "the level moves one way only";
		for (auto v : levels) EXPECT_LE(v, 15);
		// The longest way to a limit is 12 levels, from 3 to 15 or from 12 to 0, so fewer than 20
		// writes in 40 ticks shows that a level at its limit is left alone.
		EXPECT_LT(levels.size(), 20u) << "a level held at its limit is not written again";
	}
}

// While a one-shot volume sounds the slide moves it alone; the next note plays the stored volume.
TEST_F(SSGTrace, ExtendedVolumeSlideUnderAOneShotVolumeLeavesTheStoredVolume)
{
	c.setVolumeSSG(0, 8);
	c.keyOnSSG(0, A4);
	c.setOneshotVolumeSSG(0, 4);
	c.setXVolumeSlideSSG(0, 16);
	log.take();
	for (int t = 0; t < 8; ++t) c.tickEvent(SoundSource::SSG, 0);
	const auto slid = log.valuesOf(0x08);
	ASSERT_FALSE(slid.empty());
	EXPECT_GT(slid.back(), 4) << "the slide did not move the one-shot volume that sounds";
	// The slide has to stop before the new key-on, as it could otherwise move the stored 8 before
	// it is compared.
	c.setXVolumeSlideSSG(0, 0);
	log.take();
	c.keyOnSSG(0, A4);
	EXPECT_EQ(log.valuesOf(0x08), std::vector<uint8_t>({8}));
}

// The facade reports every instrument edit while the song plays; an arpeggio effect of the
// song goes on through it exactly as without the edit.
TEST_F(SSGTrace, ArpeggioEffectRunsOnThroughAnInstrumentEdit)
{
	auto i = inst();
	// Plays the same note twice from a reset, with the edit as the one difference. The refresh
	// comes after the first tick, in the middle of the arpeggio, and its own writes are dropped,
	// so the four ticks that follow must match write for write.
	auto ticksAfter = [&](bool edit) {
		c.reset();
		c.setInstrumentSSG(0, i);
		c.setArpeggioEffectSSG(0, 4, 7);
		c.keyOnSSG(0, A4);
		c.tickEvent(SoundSource::SSG, 0);
		if (edit) c.updateInstrumentSSG(0);
		log.take();
		for (int k = 0; k < 4; ++k) c.tickEvent(SoundSource::SSG, 0);
		return toString(log.take());
	};
	const std::string expected = ticksAfter(false);
	// Two runs without tone writes would also be equal, so the plain run must contain register
	// 0x00, which toString prints as "000=".
	ASSERT_NE(expected.find("000="), std::string::npos) << "the arpeggio wrote no tone period: " << expected;
	EXPECT_EQ(ticksAfter(true), expected);
}

TEST_F(SSGTrace, TonePortamentoGlidesOnlyAfterAFirstNote)
{
	// 32 units are one semitone per tick. The second key-on already makes the first step, from 9
	// to 10, the next tick arrives at 11, and the one after that must not write the period again.
	c.setPortamentoEffectSSG(0, 32, true);
	log.take();
	c.keyOnSSG(0, A4);
	EXPECT_EQ(period(0x00, 0x01), 142) << "the first note after a reset glides";
	log.take();
	c.keyOnSSG(0, Note(4, 11, 0));  // two semitones up: two ticks
	EXPECT_EQ(period(0x00, 0x01), note_utils::calculateSSGSquareTP(Note(4, 10, 0).getPitchIndex(), 0));
	c.tickEvent(SoundSource::SSG, 0);
	EXPECT_EQ(period(0x00, 0x01), note_utils::calculateSSGSquareTP(Note(4, 11, 0).getPitchIndex(), 0));
	log.take();
	c.tickEvent(SoundSource::SSG, 0);
	EXPECT_FALSE(log.wrote(0x00)) << "the glide went past its note";
}

// A live note as the facade plays it: the instrument set, then a jam key-on, 20 ticks
// rendered through the chip. The level of the note, the attack left out.
double liveNoteRms(OPNAController& c, const std::shared_ptr<InstrumentSSG>& i)
{
	c.setInstrumentSSG(0, i);
	c.keyOnSSG(0, A4, true);
	std::vector<double> all;
	for (int t = 0; t < 20; ++t) {
		c.tickEvent(SoundSource::SSG, 0);
		const auto s = renderTick(c);
		all.insert(all.end(), s.begin(), s.end());
	}
	// The note is released and five more ticks are rendered, so that its end does not run into the
	// next measurement on the same controller.
	c.keyOffSSG(0, true, false);
	for (int t = 0; t < 5; ++t) {
		c.tickEvent(SoundSource::SSG, 0);
		renderTick(c);
	}
	// Drops the first quarter, which is 5 of the 20 ticks, and then removes the mean, because the
	// SSG output is not centred and its offset would count as loudness.
	std::vector<double> held(all.begin() + static_cast<std::ptrdiff_t>(all.size() / 4), all.end());
	double mean = 0.0;
	for (double x : held) mean += x;
	mean /= static_cast<double>(held.size());
	for (double& x : held) x -= mean;
	return rms(held);
}

// The first live note of a new controller, before anything was rendered, sounds as loud as
// every later one (an instrument refresh between them changes nothing of a plain square).
TEST(SSGSound, FirstLiveNoteIsAsLoudAsTheNextOnes)
{
	InstrumentsManager mgr(true);
	mgr.addInstrument(1, InstrumentType::SSG, "lead");
	auto i = std::dynamic_pointer_cast<InstrumentSSG>(mgr.getInstrumentSharedPtr(1));
	auto c = makeController();
	c->setMasterVolume(100);
	// Nothing may be rendered before this call, or the test would no longer cover the very first
	// note.
	const double first = liveNoteRms(*c, i);
	const double second = liveNoteRms(*c, i);
	c->updateInstrumentSSG(1);
	const double refreshed = liveNoteRms(*c, i);
	EXPECT_GT(refreshed, 1000.0) << "volume 15 square";
	// The floor of 1e-3 keeps the logarithm finite if the first note is silent, so the test then
	// fails with a readable number.
	EXPECT_NEAR(20.0 * std::log10(std::max(first, 1e-3) / refreshed), 0.0, 0.5) << "first " << first << ", after a refresh " << refreshed;
	EXPECT_NEAR(20.0 * std::log10(std::max(second, 1e-3) / refreshed), 0.0, 0.5) << "second " << second;
}

// The SSG editor switches the envelope on or off while a note is held: the sounding note
// takes it at once, as a held FM note takes the FM editor's edits.
TEST(SSGSound, EnvelopeSwitchedWhileANoteIsHeldActsOnThatNote)
{
	InstrumentsManager mgr(true);
	mgr.addInstrument(1, InstrumentType::SSG, "lead");
	auto i = std::dynamic_pointer_cast<InstrumentSSG>(mgr.getInstrumentSharedPtr(1));
	const int env = mgr.getInstrumentSSGEnvelope(1);
	// The step is stored while the envelope is still disabled, so the first measurement hears the
	// plain volume 15.
	mgr.setEnvelopeSSGSequenceData(env, 0, Unit::makeOnlyDataUnit(8));
	auto c = makeController();
	c->setMasterVolume(100);
	// Advances the held note by ten ticks and measures it without the first quarter, so the change
	// made just before the call has time to settle. It never keys the note on again.
	auto level = [&] {
		std::vector<double> all;
		for (int t = 0; t < 10; ++t) {
			c->tickEvent(SoundSource::SSG, 0);
			const auto s = renderTick(*c);
			all.insert(all.end(), s.begin(), s.end());
		}
		std::vector<double> held(all.begin() + static_cast<std::ptrdiff_t>(all.size() / 4), all.end());
		double mean = 0.0;
		for (double x : held) mean += x;
		mean /= static_cast<double>(held.size());
		for (double& x : held) x -= mean;
		return rms(held);
	};
	c->setInstrumentSSG(0, i);
	c->keyOnSSG(0, A4, true);
	const double full = level();
	ASSERT_GT(full, 1000.0);

	mgr.setInstrumentSSGEnvelopeEnabled(1, true);
	c->updateInstrumentSSG(1);
	const double enveloped = level();
	// Level 8 is seven steps of about 3 dB below 15.
	EXPECT_LT(20.0 * std::log10(enveloped / full), -15.0) << "full " << full << ", with the envelope " << enveloped;
	EXPECT_GT(enveloped, 20.0) << "level 8 still sounds";

	mgr.setInstrumentSSGEnvelopeEnabled(1, false);
	c->updateInstrumentSSG(1);
	EXPECT_NEAR(20.0 * std::log10(level() / full), 0.0, 0.5) << "switched off again: full level";
	c->keyOffSSG(0, true, false);
}

TEST_F(SSGTrace, EnvelopeSwitchedOnWhileHeldStartsFromItsFirstStep)
{
	auto i = inst();
	envelopes(0, {Unit::makeOnlyDataUnit(12), Unit::makeOnlyDataUnit(10), Unit::makeOnlyDataUnit(8)});
	// The helper has enabled the envelope, and the note must start without it.
	mgr.setInstrumentSSGEnvelopeEnabled(0, false);
	c.setInstrumentSSG(0, i);
	c.keyOnSSG(0, A4);
	c.tickEvent(SoundSource::SSG, 0);
	log.take();
	mgr.setInstrumentSSGEnvelopeEnabled(0, true);
	c.updateInstrumentSSG(0);
	EXPECT_EQ(toString(log.take()), "008=0C") << "the first step at once";
	c.tickEvent(SoundSource::SSG, 0);
	EXPECT_EQ(toString(log.take()), "008=0A") << "then it runs on";
	c.updateInstrumentSSG(0);
	c.tickEvent(SoundSource::SSG, 0);
	EXPECT_EQ(toString(log.take()), "008=08") << "a refresh of an envelope already running leaves it running";

	// Another envelope picked while the note is held takes over from its first step.
	const int other = mgr.findFirstAssignableEnvelopeSSG();
	// The new sequence needs a slot of its own, since writing into the one that plays would test
	// an edit and not a change of envelope.
	ASSERT_NE(other, mgr.getInstrumentSSGEnvelope(0));
	mgr.setEnvelopeSSGSequenceData(other, 0, Unit::makeOnlyDataUnit(6));
	mgr.setInstrumentSSGEnvelope(0, other);
	c.updateInstrumentSSG(0);
	EXPECT_EQ(toString(log.take()), "008=06");

	// A hardware step switched off gives the level back to the volume.
	envelopes(0, {Unit::makeRawUnit(16 + 5, 300)});
	c.setInstrumentSSG(0, i);
	c.keyOnSSG(0, A4);
	ASSERT_EQ(last(0x08), 16);
	log.take();
	// Register 0x08 holds 16 here, so the refresh itself must write 15; otherwise the hardware
	// envelope would keep control of the held note.
	mgr.setInstrumentSSGEnvelopeEnabled(0, false);
	c.updateInstrumentSSG(0);
	EXPECT_EQ(toString(log.take()), "008=0F");
}
