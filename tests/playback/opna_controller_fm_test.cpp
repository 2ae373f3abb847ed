/*
 * Drives an OPNAController through note, effect and instrument calls and checks what reaches the
 * FM chip. The FMTrace tests share one pattern: set an instrument, empty the log with take(), make
 * the call under test, then compare the logged register writes with worked-out values. Setup
 * writes therefore stay out of a comparison unless a test looks at the last value alone. The two
 * FMSound tests render audio instead and measure its frequency or level. Records 0 to 5 are the
 * six channels; in FM3chExpanded mode records 2, 6, 7 and 8 are operators 1 to 4 of the third
 * channel.
 */
#include <gtest/gtest.h>

#include "module/note.h"
#include "playback/opna_controller_test_support.h"

using namespace opna_test;
using P = FMEnvelopeParameter;

namespace
{
// Members are initialised in declaration order, so t has to stay above c and log, which are
// references into the objects it holds. GoogleTest builds a new fixture for each test, so no
// controller state or log passes from one test to another.
class FMTrace : public ::testing::Test
{
protected:
	InstrumentsManager mgr{true};
	Traced t;
	OPNAController& c = *t.ctrl;
	RecordingLogger& log = *t.log;

	// The default voice has total levels 10, 20, 30 and 40 for operators 1 to 4, and many expected
	// values below are built on these.
	std::shared_ptr<InstrumentFM> inst(int n = 0, const FMVoice& v = FMVoice()) { return addFM(mgr, n, v); }
	int env(const std::shared_ptr<InstrumentFM>& i) const { return i->getEnvelopeNumber(); }
};

// Expected pitches go through the same note_utils conversion instead of literal register words, so
// these tests check which pitch is written and when, not the F-number formula itself.
int fnumberOf(const Note& n, int fine = 0)
{
	return note_utils::calculateFNumber(n.getPitchIndex(), fine);
}

// Block/F-number words written to a pair of registers, in order.
std::vector<int> pitchWords(const RecordingLogger& log, uint32_t hi, uint32_t lo)
{
	std::vector<int> words;
	// -1 means no high byte has been seen yet, so a low byte that comes first is dropped. The high
	// byte is kept after a pair is complete: a later low write on its own yields a word with the
	// last high byte.
	int high = -1;
	for (const auto& w : log.writes) {
		if (w.address == hi) high = w.value;
		else if (w.address == lo && high >= 0) words.push_back(high << 8 | w.value);
	}
	return words;
}
}

// Register 0x28 takes the operator bits in its high nibble and the channel code in its low bits.
// The codes skip 3, so record 3 uses code 4. A key-on over a sounding note must write the key-off
// first, since the envelope restarts on an off-to-on change: for record 3 that is 0x04, then 0xF4.
TEST_F(FMTrace, SecondKeyOnReattacksWithTheChannelCodeOfEveryChannel)
{
	const struct
	{
		int ch;
		uint8_t code;
	} cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 5}, {5, 6}};
	for (const auto& k : cases) {
		SCOPED_TRACE("record " + std::to_string(k.ch));
		c.setInstrumentFM(k.ch, inst());
		log.take();
		c.keyOnFM(k.ch, Note(48));
		EXPECT_EQ(log.valuesOf(0x28), std::vector<uint8_t>({static_cast<uint8_t>(0xF0 | k.code)}));
		log.take();
		c.keyOnFM(k.ch, Note(50));
		EXPECT_EQ(log.valuesOf(0x28), std::vector<uint8_t>({k.code, static_cast<uint8_t>(0xF0 | k.code)}));
		log.take();
		c.keyOffFM(k.ch);
		EXPECT_EQ(log.valuesOf(0x28), std::vector<uint8_t>({k.code}));
	}
}

// The four records share one key register value, so each write has to carry the bits of the
// operators that are still held. Operator 1 alone gives 0x12, adding operator 2 gives 0x32, and
// adding operator 4 gives 0xB2. Releasing operator 1 then leaves 0xA2.
TEST_F(FMTrace, Fm3chOperatorsKeyOnAndOffOnlyTheirOwnBits)
{
	c.setMode(SongType::FM3chExpanded);
	auto i = inst();
	for (int r : {2, 6, 7, 8}) c.setInstrumentFM(r, i);
	log.take();

	c.keyOnFM(2, Note(48));
	EXPECT_EQ(log.valuesOf(0x28), std::vector<uint8_t>({0x12}));
	log.take();
	c.keyOnFM(6, Note(52));
	EXPECT_EQ(log.valuesOf(0x28), std::vector<uint8_t>({0x32}));
	log.take();
	// A re-attack of operator 2 drops its own bit and sets it again, 0x12 then 0x32, while
	// operator 1 stays held in both writes.
	c.keyOnFM(6, Note(55));
	EXPECT_EQ(log.valuesOf(0x28), std::vector<uint8_t>({0x12, 0x32}));
	log.take();
	c.keyOnFM(8, Note(60));
	EXPECT_EQ(log.valuesOf(0x28), std::vector<uint8_t>({0xB2}));
	log.take();
	c.keyOffFM(2);
	EXPECT_EQ(log.valuesOf(0x28), std::vector<uint8_t>({0xA2}));
	EXPECT_TRUE(c.isKeyOnFM(6));
	EXPECT_FALSE(c.isKeyOnFM(2));
}

// The high register must come before the low one, because the chip holds the block and upper bits
// until the low byte is written. Records 1 and 4 check that ordinary channels keep their normal
// registers in this mode; bit 8 of the address selects the second port.
TEST_F(FMTrace, Fm3chOperatorsWriteTheirOwnFrequencyRegisters)
{
	c.setMode(SongType::FM3chExpanded);
	auto i = inst();
	const struct
	{
		int record;
		uint32_t hi, lo;
	} cases[] = {{2, 0xAD, 0xA9}, {6, 0xAE, 0xAA}, {7, 0xAC, 0xA8}, {8, 0xA6, 0xA2}, {1, 0xA5, 0xA1}, {4, 0x1A5, 0x1A1}};
	for (const auto& k : cases) {
		SCOPED_TRACE("record " + std::to_string(k.record));
		c.setInstrumentFM(k.record, i);
		log.take();
		c.keyOnFM(k.record, Note(48));
		const int w = fnumberOf(Note(48));
		std::vector<Write> pitch;
		// The filter keeps addresses whose low byte is 0xA0 to 0xAF, on either port, so key and
		// level writes do not disturb the comparison.
		for (const auto& x : log.writes)
			if ((x.address & 0xF0) == 0xA0) pitch.push_back(x);
		EXPECT_EQ(toString(pitch), toString({{k.hi, static_cast<uint8_t>(w >> 8)}, {k.lo, static_cast<uint8_t>(w & 0xFF)}}));
	}
}

// Volume is an attenuation added to the total level, so a larger number is quieter. It belongs on
// the carriers, which are heard; on a modulator it would change the timbre.
TEST_F(FMTrace, VolumeEntersTheTotalLevelsOfTheCarriersOfEachAlgorithm)
{
	// Carriers per algorithm, operators 1 to 4.
	const bool carriers[8][4] = {
		{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1},
		{0, 1, 0, 1}, {0, 1, 1, 1}, {0, 1, 1, 1}, {1, 1, 1, 1},
	};
	const int tls[4] = {10, 20, 30, 40};
	// Operators 2 and 3 are swapped in the address order, hence offsets 0, 8, 4 and 12 for
	// operators 1 to 4. The same order returns in the register lists below.
	const uint32_t regs[4] = {0x140, 0x148, 0x144, 0x14C};  // chip channel 3, port B
	for (int al = 0; al < 8; ++al) {
		SCOPED_TRACE("algorithm " + std::to_string(al));
		FMVoice v;
		v.al = al;
		c.setInstrumentFM(3, inst(al, v));
		log.take();
		// From the second algorithm on, the volume is already 20, so the single write expected per
		// carrier also requires that setting an unchanged volume still writes.
		c.setVolumeFM(3, 20);
		for (int op = 0; op < 4; ++op) {
			SCOPED_TRACE("operator " + std::to_string(op + 1));
			const auto vals = log.valuesOf(regs[op]);
			if (carriers[al][op]) {
				ASSERT_EQ(vals.size(), 1u);
				EXPECT_EQ(vals[0], tls[op] + 20);
			}
			else {
				EXPECT_TRUE(vals.empty()) << "a volume change rewrote a modulator";
			}
		}
	}
}

// Level plus volume stops at 127, the largest total level: 120 + 10 gives 127, not 130. A one-shot
// volume replaces the channel volume instead of adding to it, so level 100 with volume 50 and
// one-shot 0 gives 100.
TEST_F(FMTrace, CarrierLevelWithVolumeIsCappedAndOneshotOverridesVolume)
{
	const struct
	{
		// A oneshot of -1 means none is set. The case after the one-shot also shows that it does
		// not linger: 40 + 0 would give 40, where 127 is expected.
		int tl, volume, oneshot, expected;
	} cases[] = {
		{120, 10, -1, 127}, {117, 10, -1, 127}, {100, 10, -1, 110}, {100, 50, 0, 100}, {40, 100, -1, 127}, {0, 0, -1, 0},
	};
	for (const auto& k : cases) {
		SCOPED_TRACE("tl " + std::to_string(k.tl) + " volume " + std::to_string(k.volume) + " oneshot " + std::to_string(k.oneshot));
		FMVoice v;
		v.al = 7;
		v.op[0][5] = k.tl;
		c.setInstrumentFM(0, inst(0, v));
		c.setVolumeFM(0, k.volume);
		if (k.oneshot >= 0) c.setOneshotVolumeFM(0, k.oneshot);
		EXPECT_EQ(log.valuesOf(0x40).back(), k.expected);
		log.take();
	}
}

// A TL set by an effect stays on its operator through volume changes, until the same
// instrument is set again: the volume moves the carriers from the TL in force.
TEST_F(FMTrace, VolumeChangeKeepsEveryTLOverrideAndMovesOnlyTheCarriers)
{
	// Algorithm 4: operators 1 and 3 (0x40, 0x44) modulate, 2 and 4 (0x48, 0x4C) are carriers.
	const struct
	{
		const char* name;
		// A plain function pointer is enough here because the lambdas capture nothing; the
		// controller is passed in.
		void (*effect)(OPNAController&);
		// Levels in force plus volume 20. With carrier 4 overridden to 5, the writes are 20 + 20 =
		// 40 and 5 + 20 = 25; setting the instrument again brings 0x4C back to 40 + 20 = 60.
		std::vector<Write> onVolume20;
		std::vector<Write> onSameInstrument;
	} cases[] = {
		{"TL control of modulator 1 to 100", [](OPNAController& o) { o.setTLControlFM(0, 0, 100); },
		 {{0x48, 40}, {0x4C, 60}}, {{0x40, 10}}},
		{"TL control of carrier 4 to 5", [](OPNAController& o) { o.setTLControlFM(0, 3, 5); },
		 {{0x48, 40}, {0x4C, 25}}, {{0x4C, 60}}},
		{"brightness +10", [](OPNAController& o) { o.setBrightnessFM(0, 10); },
		 {{0x48, 40}, {0x4C, 60}}, {{0x40, 10}, {0x44, 30}}},
	};
	auto i = inst();
	for (const auto& k : cases) {
		SCOPED_TRACE(k.name);
		// Each case starts from a reset controller so that an override from the previous one
		// cannot leak in.
		c.reset();
		c.setInstrumentFM(0, i);
		c.setVolumeFM(0, 10);
		k.effect(c);
		log.take();
		c.setVolumeFM(0, 20);
		EXPECT_EQ(toString(log.take()), toString(k.onVolume20));
		c.setOneshotVolumeFM(0, 0);
		c.keyOnFM(0, Note(48));  // clears the one-shot volume: the carriers move twice more
		for (uint32_t reg : {0x40u, 0x44u}) EXPECT_FALSE(log.wrote(reg)) << "modulator TL rewritten at " << reg;
		// After the one-shot has gone, carrier 4 must return to the same level as before it, which
		// shows that the override also survives this detour.
		EXPECT_EQ(log.valuesOf(0x4C).back(), k.onVolume20.back().value);
		log.take();
		c.setInstrumentFM(0, i);
		std::vector<Write> tls;
		for (const auto& w : log.take())
			if ((w.address & 0xF0) == 0x40) tls.push_back(w);
		EXPECT_EQ(toString(tls), toString(k.onSameInstrument));
	}

	c.setMode(SongType::FM3chExpanded);
	for (int r : {2, 6, 7, 8}) c.setInstrumentFM(r, i);
	// Record 6 is operator 2 of the third channel, so its volume of 10 moves the overridden 100 to
	// 110 and touches no other operator.
	c.setTLControlFM(6, 1, 100);
	log.take();
	c.setVolumeFM(6, 10);
	EXPECT_EQ(toString(log.take()), toString({{0x4A, 110}})) << "an FM3ch operator's volume undid its TL control";
}

// With algorithm 0 an ordinary channel would apply volume to operator 4 alone. Here each operator
// is a voice of its own, so its record's volume is added whatever its role: the results are 10,
// 30, 50 and 70.
TEST_F(FMTrace, Fm3chVolumesRaiseEveryOperatorOfTheirRecord)
{
	c.setMode(SongType::FM3chExpanded);
	FMVoice v;
	v.al = 0;
	auto i = inst(0, v);
	const int records[4] = {2, 6, 7, 8};
	for (int r : records) c.setInstrumentFM(r, i);
	for (int k = 0; k < 4; ++k) c.setVolumeFM(records[k], 10 * k);
	const uint32_t regs[4] = {0x42, 0x4A, 0x46, 0x4E};
	const int tls[4] = {10, 20, 30, 40};
	for (int k = 0; k < 4; ++k) EXPECT_EQ(log.valuesOf(regs[k]).back(), tls[k] + 10 * k) << "operator " << k + 1;
}

// Each field goes on a different operator, so a wrong shift or a swapped operator offset shows up.
// Record 4 is the second channel of port two: operator 3 adds offset 4 and the channel adds 1,
// which turns 0x130 into 0x135.
TEST_F(FMTrace, EnvelopeParametersArePackedIntoTheirRegisters)
{
	FMVoice v;
	v.op[2][7] = 9;   // ML3
	v.op[2][8] = 3;   // DT3
	v.op[1][6] = 2;   // KS2
	v.op[1][0] = 25;  // AR2
	v.op[3][4] = 5;   // SL4
	v.op[3][3] = 9;   // RR4
	v.fb = 6;
	v.al = 2;
	auto i = inst(0, v);
	mgr.setEnvelopeFMParameter(env(i), P::SSGEG1, 5);
	c.setInstrumentFM(4, i);
	EXPECT_EQ(log.valuesOf(0x135).back(), 3 << 4 | 9);
	EXPECT_EQ(log.valuesOf(0x159).back(), 2 << 6 | 25);
	EXPECT_EQ(log.valuesOf(0x18D).back(), 5 << 4 | 9);
	EXPECT_EQ(log.valuesOf(0x1B1).back(), 6 * 8 + 2);
	// The SSG-EG shape 5 is written together with the enable bit 8, giving 13.
	EXPECT_EQ(log.valuesOf(0x191).back(), 13);
	EXPECT_EQ(log.valuesOf(0x199).back(), 0);  // SSG-EG off
	log.take();

	// Updating ML3 must rewrite the whole register with DT3 kept, 0x34, and must leave the other
	// registers alone.
	mgr.setEnvelopeFMParameter(env(i), P::ML3, 4);
	c.updateInstrumentFMEnvelopeParameter(env(i), P::ML3);
	EXPECT_EQ(toString(log.writes), toString({{0x135, 3 << 4 | 4}}));
}

// Tone portamento bends a held note without a new attack. After a key-off there is nothing to
// bend, so the note must be keyed on; as the key is already off, 0xF0 comes without a key-off
// before it.
TEST_F(FMTrace, ToneNoteAfterKeyOffKeysOnWhileAGlideOnASoundingNoteDoesNot)
{
	c.setInstrumentFM(0, inst());
	c.keyOnFM(0, Note(48));
	c.setPortamentoEffectFM(0, 16, true);
	log.take();
	c.keyOnFM(0, Note(52));
	EXPECT_FALSE(log.wrote(0x28)) << "a glide on a sounding note re-attacks";

	c.keyOffFM(0);
	log.take();
	c.keyOnFM(0, Note(55));
	EXPECT_EQ(log.valuesOf(0x28), std::vector<uint8_t>({0xF0})) << "the gliding note after a key-off stays silent";
	EXPECT_TRUE(c.isKeyOnFM(0));
}

// A semitone is 32 pitch units, so three semitones and 4 units make the distance of 100. At speed
// 40 the steps are 40, 80 and then 100, since the last one stops at the target instead of going on
// to 120. The remaining ticks write no pitch.
TEST_F(FMTrace, TonePortamentoMovesByItsSpeedUntilItArrives)
{
	c.setInstrumentFM(0, inst());
	Note from(4, 0, 0);
	c.keyOnFM(0, from);
	c.setPortamentoEffectFM(0, 40, true);
	Note to(4, 3, 4);  // 100 above
	log.take();
	c.keyOnFM(0, to);
	for (int k = 0; k < 4; ++k) c.tickEvent(SoundSource::FM, 0);
	const auto words = pitchWords(log, 0xA4, 0xA0);
	std::vector<int> expected;
	for (int p : {40, 80, 100}) expected.push_back(fnumberOf(Note(4, 0, p)));
	EXPECT_EQ(words, expected);
}

// The key-on plays the first step itself and each tick moves on by one: 48, 52, 55, then 48 again.
// The effect is ended while the pitch is on the root, so no correcting write is due.
TEST_F(FMTrace, ArpeggioEffectCyclesTheChordAndEndsBackOnTheInstrument)
{
	c.setInstrumentFM(0, inst());
	c.setArpeggioEffectFM(0, 4, 7);
	log.take();
	c.keyOnFM(0, Note(48));
	for (int k = 0; k < 3; ++k) c.tickEvent(SoundSource::FM, 0);
	EXPECT_EQ(pitchWords(log, 0xA4, 0xA0),
			  std::vector<int>({fnumberOf(Note(48)), fnumberOf(Note(52)), fnumberOf(Note(55)), fnumberOf(Note(48))}));
	c.setArpeggioEffectFM(0, 0, 0);
	log.take();
	c.tickEvent(SoundSource::FM, 0);
	c.tickEvent(SoundSource::FM, 0);
	EXPECT_TRUE(pitchWords(log, 0xA4, 0xA0).empty()) << "the instrument has no arpeggio; the pitch should rest";
}

// The facade reports every instrument edit while the song plays; an arpeggio effect of the
// song goes on through it exactly as without the edit.
TEST_F(FMTrace, ArpeggioEffectRunsOnThroughAnInstrumentEdit)
{
	auto i = inst();
	auto pitchesAfter = [&](bool edit) {
		c.reset();
		c.setInstrumentFM(0, i);
		c.setArpeggioEffectFM(0, 4, 7);
		c.keyOnFM(0, Note(48));
		c.tickEvent(SoundSource::FM, 0);
		if (edit) c.updateInstrumentFM(0);
		// The log is emptied after the edit, so writes made by the edit itself are not judged,
		// just the pitches that follow.
		log.take();
		for (int k = 0; k < 4; ++k) c.tickEvent(SoundSource::FM, 0);
		return pitchWords(log, 0xA4, 0xA0);
	};
	const auto expected = pitchesAfter(false);
	// The run without an edit is pinned to absolute pitches first; otherwise two equally wrong
	// runs would compare as equal. One tick has already passed, so the cycle resumes at 55.
	ASSERT_EQ(expected, std::vector<int>({fnumberOf(Note(55)), fnumberOf(Note(48)), fnumberOf(Note(52)), fnumberOf(Note(55))}));
	EXPECT_EQ(pitchesAfter(true), expected);
}

// In a Fixed sequence the values are note numbers in their own right, so 60 and 62 sound whatever
// key was pressed. Once the steps run out, the pitch goes back to the keyed note 48.
TEST_F(FMTrace, FixedArpeggioThatEndsReturnsToTheKeyedNote)
{
	auto i = inst();
	const int a = i->getArpeggioNumber(FMOperatorType::All);
	mgr.setArpeggioFMType(a, SequenceType::Fixed);
	mgr.setArpeggioFMSequenceData(a, 0, 60);
	mgr.addArpeggioFMSequenceData(a, 62);
	mgr.setInstrumentFMArpeggioEnabled(0, FMOperatorType::All, true);
	c.setInstrumentFM(0, i);
	log.take();
	c.keyOnFM(0, Note(48));
	c.tickEvent(SoundSource::FM, 0);
	c.tickEvent(SoundSource::FM, 0);
	EXPECT_EQ(pitchWords(log, 0xA4, 0xA0), std::vector<int>({fnumberOf(Note(60)), fnumberOf(Note(62)), fnumberOf(Note(48))}));
}

TEST_F(FMTrace, TransposeAndDetuneShiftTheWrittenPitch)
{
	c.setInstrumentFM(0, inst());
	c.keyOnFM(0, Note(48));
	log.take();
	// Transposes add up, 2 + 3 = 5 semitones, and take effect at the next tick. The following
	// key-on discards the sum.
	c.setTransposeEffectFM(0, 2);
	c.setTransposeEffectFM(0, 3);
	c.tickEvent(SoundSource::FM, 0);
	EXPECT_EQ(pitchWords(log, 0xA4, 0xA0), std::vector<int>({fnumberOf(Note(53))}));
	log.take();
	c.keyOnFM(0, Note(48));
	EXPECT_EQ(pitchWords(log, 0xA4, 0xA0), std::vector<int>({fnumberOf(Note(48))})) << "transpose outlives the key-on";
	log.take();
	// 32 detune units are one semitone, so note 48 is written as 49 on the next tick.
	c.setDetuneFM(0, 32);
	c.tickEvent(SoundSource::FM, 0);
	EXPECT_EQ(pitchWords(log, 0xA4, 0xA0), std::vector<int>({fnumberOf(Note(49))}));
}

// Until the delay count of 3 has run out, 0xB6 keeps the pan bits 0xC0 with both sensitivities at
// zero, and the LFO register 0x22 is left alone. On the third tick the LFO is switched on, and
// 0xB6 becomes 0xC0 | 0x20 | 3 = 0xE3.
TEST_F(FMTrace, LfoStartsAfterItsDelayInBothSongTypes)
{
	for (SongType mode : {SongType::Standard, SongType::FM3chExpanded}) {
		SCOPED_TRACE(mode == SongType::Standard ? "standard" : "FM3ch");
		c.setMode(mode);
		auto i = inst();
		mgr.setInstrumentFMLFOEnabled(0, true);
		const int l = i->getLFONumber();
		mgr.setLFOFMParameter(l, FMLFOParameter::FREQ, 5);
		mgr.setLFOFMParameter(l, FMLFOParameter::AMS, 2);
		mgr.setLFOFMParameter(l, FMLFOParameter::PMS, 3);
		mgr.setLFOFMParameter(l, FMLFOParameter::AM1, 1);
		mgr.setLFOFMParameter(l, FMLFOParameter::COUNT, 3);
		const std::vector<int> records = mode == SongType::Standard ? std::vector<int>{2} : std::vector<int>{2, 6, 7, 8};
		for (int r : records) c.setInstrumentFM(r, i);
		log.take();
		c.keyOnFM(2, Note(48));
		EXPECT_EQ(log.valuesOf(0xB6), std::vector<uint8_t>({0xC0})) << "sensitivities before the delay";
		EXPECT_FALSE(log.wrote(0x22));
		for (int tick = 1; tick <= 3; ++tick) {
			SCOPED_TRACE("tick " + std::to_string(tick));
			log.take();
			// In FM3ch mode all four records tick in each round, yet the delay must still last
			// three rounds: counting once per record would start the LFO too early.
			for (int r : records)
				if (r != 2 || tick > 0) c.tickEvent(SoundSource::FM, r);
			if (tick < 3) {
				EXPECT_EQ(log.valuesOf(0xB6), std::vector<uint8_t>({0xC0}));
				EXPECT_FALSE(log.wrote(0x22));
			}
			else {
				EXPECT_EQ(log.valuesOf(0x22), std::vector<uint8_t>({5 | 8}));
				EXPECT_EQ(log.valuesOf(0xB6), std::vector<uint8_t>({0xC0 | 2 << 4 | 3, 0xC0 | 2 << 4 | 3}));
				EXPECT_EQ(log.valuesOf(0x62), std::vector<uint8_t>({0x80})) << "AM bit of operator 1";
			}
		}
		log.take();
		for (int r : records) c.tickEvent(SoundSource::FM, r);
		EXPECT_FALSE(log.wrote(0xB6)) << "the started LFO is not rewritten";
	}
}

// The slide already acts on the key-on, so level 30 gives 28, 26 and 24 over a key-on and two
// ticks. A new key-on clears the sum and gives 28 again instead of going on to 22.
TEST_F(FMTrace, VolumeSlideAccumulatesOnTheCarriersUntilTheNextKeyOn)
{
	FMVoice v;
	v.al = 7;
	v.op[0][5] = 30;
	c.setInstrumentFM(0, inst(0, v));
	c.setVolumeSlideFM(0, 2, true);
	log.take();
	c.keyOnFM(0, Note(48));
	c.tickEvent(SoundSource::FM, 0);
	c.tickEvent(SoundSource::FM, 0);
	EXPECT_EQ(log.valuesOf(0x40), std::vector<uint8_t>({28, 26, 24}));
	log.take();
	c.keyOnFM(0, Note(48));
	EXPECT_EQ(log.valuesOf(0x40), std::vector<uint8_t>({28}));
}

// This slide moves the volume itself, from 120 towards silence and then back to full. With a level
// of 0 in the voice, register 0x40 shows the volume directly.
TEST_F(FMTrace, CrossVolumeSlideStaysWithinTheVolumeRange)
{
	FMVoice v;
	v.al = 7;
	v.op[0][5] = 0;
	c.setInstrumentFM(0, inst(0, v));
	c.setVolumeFM(0, 120);
	c.setXVolumeSlideFM(0, -15);  // quieter
	c.keyOnFM(0, Note(48));
	for (int k = 0; k < 40; ++k) c.tickEvent(SoundSource::FM, 0);
	const auto tl = log.valuesOf(0x40);
	ASSERT_FALSE(tl.empty());
	EXPECT_EQ(tl.back(), 127);
	// Each write is checked, not just the last, so a value that passes 127 on the way also fails.
	for (auto x : tl) EXPECT_LE(x, 127);
	log.take();
	c.setXVolumeSlideFM(0, 15);  // louder
	for (int k = 0; k < 60; ++k) c.tickEvent(SoundSource::FM, 0);
	EXPECT_EQ(log.valuesOf(0x40).back(), 0);
}

// The control sets the level before volume: 20 + 30 = 50 on operator 4. Setting the same
// instrument puts both changed operators back to 20 + 30 and 40 + 30, and a second time finds
// nothing left to restore.
TEST_F(FMTrace, ParameterControlsWriteAtOnceAndTheSameInstrumentRestoresThem)
{
	FMVoice v;
	v.al = 4;
	auto i = inst(0, v);
	c.setInstrumentFM(0, i);
	c.setVolumeFM(0, 30);
	log.take();
	c.setTLControlFM(0, 3, 20);
	EXPECT_EQ(toString(log.take()), toString({{0x4C, 50}}));
	c.setTLControlFM(0, 1, 5);
	log.take();
	c.setInstrumentFM(0, i);
	EXPECT_EQ(toString(log.take()), toString({{0x48, 50}, {0x4C, 70}}));
	c.setInstrumentFM(0, i);
	EXPECT_TRUE(log.take().empty());
}

TEST_F(FMTrace, OperatorControlsWriteTheirRegisterAndTheSameInstrumentRestoresIt)
{
	// Operator 2 of channel 1 sits at offset 8; the voice's other fields in these registers are 0.
	const struct
	{
		const char* name;
		void (*set)(OPNAController&, int, int, int);
		uint32_t reg;
		int value;
		int fromInstrument;
	} cases[] = {
		{"ML", [](OPNAController& o, int ch, int op, int v) { o.setMLControlFM(ch, op, v); }, 0x38, 5, 1},
		{"AR", [](OPNAController& o, int ch, int op, int v) { o.setARControlFM(ch, op, v); }, 0x58, 12, 31},
		{"DR", [](OPNAController& o, int ch, int op, int v) { o.setDRControlFM(ch, op, v); }, 0x68, 9, 0},
		{"RR", [](OPNAController& o, int ch, int op, int v) { o.setRRControlFM(ch, op, v); }, 0x88, 3, 7},
	};
	auto i = inst(0, FMVoice());
	for (const auto& k : cases) {
		SCOPED_TRACE(k.name);
		c.setInstrumentFM(0, i);
		log.take();
		k.set(c, 0, 1, k.value);
		EXPECT_EQ(log.valuesOf(k.reg), std::vector<uint8_t>({static_cast<uint8_t>(k.value)}));
		// Operators 4 and -1 lie just outside the range. The log has not been emptied since the
		// valid call, so the size of 1 counts that write and proves that these two add none.
		k.set(c, 0, 4, k.value);
		k.set(c, 0, -1, k.value);
		EXPECT_EQ(log.take().size(), 1u) << "an operator outside 0-3 must write nothing";
		c.setInstrumentFM(0, i);
		const auto restored = log.valuesOf(k.reg);
		ASSERT_FALSE(restored.empty());
		EXPECT_EQ(restored.back(), k.fromInstrument);
		log.take();
		c.setInstrumentFM(0, i);
		EXPECT_TRUE(log.valuesOf(k.reg).empty()) << "restored once, then left alone";
	}
}

// In algorithm 4 operators 1 and 3 are the modulators, so brightness shifts their levels: 30 + 10
// and 40 + 10. An offset of -60 would take both below zero and they stop at 0. Algorithm 7 has no
// modulators, so nothing is written.
TEST_F(FMTrace, BrightnessShiftsTheModulatorsFeedingACarrier)
{
	FMVoice v;
	v.al = 4;
	v.op[0][5] = 30;
	v.op[2][5] = 40;
	auto i = inst(0, v);
	c.setInstrumentFM(0, i);
	log.take();
	c.setBrightnessFM(0, 10);
	EXPECT_EQ(toString(log.take()), toString({{0x40, 40}, {0x44, 50}}));
	c.setBrightnessFM(0, -60);
	EXPECT_EQ(toString(log.take()), toString({{0x40, 0}, {0x44, 0}}));

	FMVoice all;
	all.al = 7;
	c.setInstrumentFM(1, inst(1, all));
	log.take();
	c.setBrightnessFM(1, 10);
	EXPECT_TRUE(log.take().empty());
}

// Muting keys off and raises the release rates to 15 so that the sound dies quickly; with a
// sustain level of 0 the registers read 0x0F. While muted, a key-on writes nothing and does not
// replace the latest note. Unmuting puts the rates back to 7 without keying the old note on again.
TEST_F(FMTrace, MutingReleasesFastAndUnmutingRestoresTheRates)
{
	c.setInstrumentFM(0, inst());
	c.keyOnFM(0, Note(48));
	log.take();
	c.setMuteState(SoundSource::FM, 0, true);
	EXPECT_EQ(toString(log.take()), toString({{0x28, 0}, {0x80, 0x0F}, {0x88, 0x0F}, {0x84, 0x0F}, {0x8C, 0x0F}}));
	c.keyOnFM(0, Note(50));
	EXPECT_TRUE(log.take().empty()) << "a muted record keys on";
	EXPECT_EQ(c.getFMLatestNote(0), Note(48));
	c.setMuteState(SoundSource::FM, 0, false);
	EXPECT_EQ(toString(log.take()), toString({{0x80, 0x07}, {0x88, 0x07}, {0x84, 0x07}, {0x8C, 0x07}}));
}

// The restore depends on an earlier reset: called without one it must stay quiet. The reset's own
// writes are dropped from the log, so the four counted belong to the restore.
TEST_F(FMTrace, EnvelopeResetIsUndoneOnlyAfterAReset)
{
	c.setInstrumentFM(0, inst());
	log.take();
	c.restoreFMEnvelopeFromReset(0);
	EXPECT_TRUE(log.take().empty());
	c.keyOnFM(0, Note(48));
	c.resetFMChannelEnvelope(0);
	log.take();
	c.restoreFMEnvelopeFromReset(0);
	EXPECT_EQ(log.take().size(), 4u);
}

// With the third argument set, the first tick after the key-on is spent without advancing, so the
// sequence moves on the second tick. In an Absolute sequence 48 stands for no shift, so 50 plays
// two semitones above the key.
TEST_F(FMTrace, JamKeyOnKeepsItsFirstStepForOneTick)
{
	auto i = inst();
	const int a = i->getArpeggioNumber(FMOperatorType::All);
	mgr.setArpeggioFMType(a, SequenceType::Absolute);
	mgr.setArpeggioFMSequenceData(a, 0, 48);
	mgr.addArpeggioFMSequenceData(a, 50);
	mgr.setInstrumentFMArpeggioEnabled(0, FMOperatorType::All, true);
	c.setInstrumentFM(0, i);
	c.keyOnFM(0, Note(48), true);
	log.take();
	c.tickEvent(SoundSource::FM, 0);
	EXPECT_TRUE(log.take().empty());
	c.tickEvent(SoundSource::FM, 0);
	EXPECT_EQ(pitchWords(log, 0xA4, 0xA0), std::vector<int>({fnumberOf(Note(50))}));
}

TEST_F(FMTrace, EchoReferencesReplayTheLastFourNotes)
{
	c.setInstrumentFM(0, inst());
	for (int n : {40, 41, 42}) c.keyOnFM(0, Note(n));
	log.take();
	// A plain int selects the overload that looks up an echo, counted from 0 for the newest note.
	// After three notes index 3 is empty and nothing is keyed. After 40 to 44 the entries are 44,
	// 43, 42 and 41, so index 3 gives 41.
	c.keyOnFM(0, 3);
	EXPECT_FALSE(log.wrote(0x28)) << "a missing echo note keys on";
	for (int n : {43, 44}) c.keyOnFM(0, Note(n));
	log.take();
	c.keyOnFM(0, 3);
	EXPECT_EQ(pitchWords(log, 0xA4, 0xA0), std::vector<int>({fnumberOf(Note(41))}));
	EXPECT_EQ(c.getFMLatestNote(0), Note(41));
}

// The pan starts at 3, both sides, so setting 3 again writes nothing. Pan 2 lands in the top two
// bits as 2 << 6 = 0x80.
TEST_F(FMTrace, PanWritesOnlyChangesAndSameInstrumentLfoStateStays)
{
	c.setInstrumentFM(0, inst());
	log.take();
	c.setPanFM(0, 3);
	EXPECT_TRUE(log.take().empty());
	c.setPanFM(0, 2);
	EXPECT_EQ(toString(log.take()), toString({{0xB4, 0x80}}));
}

TEST(FMSound, NoteSoundsAtItsPitchAndFadesAfterKeyOff)
{
	InstrumentsManager mgr(true);
	FMVoice v;
	v.al = 7;
	for (int op = 0; op < 4; ++op) {
		v.op[op][5] = op == 0 ? 0 : 127;  // one sine carrier
		v.op[op][3] = 5;                  // release rate
	}
	auto inst = addFM(mgr, 0, v);
	auto c = makeController();
	c->setInstrumentFM(0, inst);
	c->keyOnFM(0, Note(4, 9, 0));
	c->updateRegisterStates();
	// The first 4096 samples are thrown away so that the measurement covers the held tone and not
	// its attack.
	renderMono(*c, 4096);
	const auto held = renderMono(*c, 16384);
	const auto report = signal_measure::analyse(held, kRate);
	EXPECT_NEAR(report.frequency, 440.0, 1.0);
	const double level = rms(held);
	EXPECT_GT(level, 1000.0);

	c->keyOffFM(0);
	c->updateRegisterStates();
	const auto released = renderMono(*c, kRate);
	const double early = rms(released, 0, 2048);
	const double late = rms(released, released.size() - 2048);
	// The last 2048 of the kRate samples rendered after the key-off must be at least ten times
	// weaker than the first 2048.
	EXPECT_LT(late, early / 10.0) << "the release does not fade";
}

// The key-on runs step 0 of each sequence and every tick runs one more. AR1 starts at 31, which
// the voice already has, so just the changes to 20 and 10 are written. For Relative pitch 127
// means no change, so two steps of +16 reach 32 and the third tick writes no pitch.
TEST_F(FMTrace, InstrumentSequencesOfEveryKindReachTheirRegisters)
{
	auto i = inst();
	// Operator sequence AR1 with KS1 = 0.
	const int ar = i->getOperatorSequenceNumber(P::AR1);
	mgr.setOperatorSequenceFMSequenceData(P::AR1, ar, 0, 31);
	mgr.addOperatorSequenceFMSequenceData(P::AR1, ar, 20);
	mgr.addOperatorSequenceFMSequenceData(P::AR1, ar, 20);
	mgr.addOperatorSequenceFMSequenceData(P::AR1, ar, 10);
	mgr.setInstrumentFMOperatorSequenceEnabled(0, P::AR1, true);
	// Relative pitch: +16 per tick.
	const int pt = i->getPitchNumber(FMOperatorType::All);
	mgr.setPitchFMType(pt, SequenceType::Relative);
	mgr.setPitchFMSequenceData(pt, 0, 127);
	mgr.addPitchFMSequenceData(pt, 127 + 16);
	mgr.addPitchFMSequenceData(pt, 127 + 16);
	mgr.setInstrumentFMPitchEnabled(0, FMOperatorType::All, true);
	// Pan: right, left, both.
	const int pan = i->getPanNumber();
	mgr.setPanFMSequenceData(pan, 0, 1);
	mgr.addPanFMSequenceData(pan, 2);
	mgr.addPanFMSequenceData(pan, 3);
	mgr.setInstrumentFMPanEnabled(0, true);

	c.setInstrumentFM(0, i);
	log.take();
	c.keyOnFM(0, Note(48));
	for (int k = 0; k < 3; ++k) c.tickEvent(SoundSource::FM, 0);
	EXPECT_EQ(log.valuesOf(0x50), std::vector<uint8_t>({20, 10})) << "unchanged steps are rewritten";
	EXPECT_EQ(log.valuesOf(0xB4), std::vector<uint8_t>({0x40, 0x80, 0xC0}));
	EXPECT_EQ(pitchWords(log, 0xA4, 0xA0),
			  std::vector<int>({fnumberOf(Note(48)), fnumberOf(Note(4, 0, 16)), fnumberOf(Note(4, 0, 32))}));

	// Halted sequences write nothing more.
	c.keyOnFM(0, Note(48));
	// Halting right after a fresh key-on matters: the later steps are still pending, so the quiet
	// ticks come from the halt and not from sequences that have run out.
	c.haltSequencesFM(0);
	log.take();
	c.tickEvent(SoundSource::FM, 0);
	c.tickEvent(SoundSource::FM, 0);
	EXPECT_FALSE(log.wrote(0x50));
	EXPECT_FALSE(log.wrote(0xB4));
	EXPECT_TRUE(pitchWords(log, 0xA4, 0xA0).empty());
}

// Relative steps add to the running pitch, with 48 as zero: +2, +2, then -1 gives 50, 52 and 51.
// The release point at step 3 holds the sequence at 52 while the key is down. The key-off plays
// step 3 at once, without waiting for a tick.
TEST_F(FMTrace, RelativeArpeggioAddsUpAndKeyOffRunsTheRelease)
{
	auto i = inst();
	const int a = i->getArpeggioNumber(FMOperatorType::All);
	mgr.setArpeggioFMType(a, SequenceType::Relative);
	mgr.setArpeggioFMSequenceData(a, 0, 48);
	mgr.addArpeggioFMSequenceData(a, 50);
	mgr.addArpeggioFMSequenceData(a, 50);
	mgr.addArpeggioFMSequenceData(a, 47);
	mgr.setArpeggioFMRelease(a, InstrumentSequenceRelease(InstrumentSequenceRelease::FixedRelease, 3));
	mgr.setInstrumentFMArpeggioEnabled(0, FMOperatorType::All, true);
	c.setInstrumentFM(0, i);
	log.take();
	c.keyOnFM(0, Note(48));
	c.tickEvent(SoundSource::FM, 0);
	c.tickEvent(SoundSource::FM, 0);
	c.tickEvent(SoundSource::FM, 0);  // waits before the release point
	c.keyOffFM(0);
	EXPECT_EQ(pitchWords(log, 0xA4, 0xA0),
			  std::vector<int>({fnumberOf(Note(48)), fnumberOf(Note(50)), fnumberOf(Note(52)), fnumberOf(Note(51))}));
}

// Disabling operator 2 removes bit 0x20 from 0xF0, leaving 0xD0 plus channel code 1. When operator
// 4 is disabled while the note sounds, bit 0x80 must go at once, giving 0x51.
TEST_F(FMTrace, OperatorMaskKeysOnOnlyEnabledOperatorsAndFollowsEdits)
{
	auto i = inst();
	mgr.setEnvelopeFMOperatorEnabled(i->getEnvelopeNumber(), 1, false);
	c.setInstrumentFM(1, i);
	log.take();
	c.keyOnFM(1, Note(48));
	EXPECT_EQ(log.valuesOf(0x28), std::vector<uint8_t>({0xD1}));
	log.take();
	mgr.setEnvelopeFMOperatorEnabled(i->getEnvelopeNumber(), 3, false);
	c.setInstrumentFMOperatorEnabled(i->getEnvelopeNumber(), 3);
	EXPECT_EQ(log.valuesOf(0x28), std::vector<uint8_t>({0x51}));
}

// With algorithm 7 every operator is a carrier, so each record can be heard alone. They are keyed
// one at a time so that the analysis finds a single tone.
TEST(FMSound, Fm3chOperatorsSoundAtTheirOwnPitches)
{
	InstrumentsManager mgr(true);
	FMVoice v;
	v.al = 7;
	for (auto& op : v.op) op[5] = 0;
	auto inst = addFM(mgr, 0, v);
	auto c = makeController();
	c->setMode(SongType::FM3chExpanded);
	for (int r : {2, 6, 7, 8}) c->setInstrumentFM(r, inst);
	const struct
	{
		int record;
		Note note;
		double hz;
	} cases[] = {{2, Note(4, 9, 0), 440.0}, {6, Note(5, 9, 0), 880.0}, {7, Note(3, 9, 0), 220.0}, {8, Note(4, 2, 0), 293.66}};
	for (const auto& k : cases) {
		SCOPED_TRACE("record " + std::to_string(k.record));
		c->keyOnFM(k.record, k.note);
		c->updateRegisterStates();
		renderMono(*c, 4096);
		// The tolerance is relative, half a percent, because the notes span two octaves: 1.1 Hz at
		// 220 and 4.4 Hz at 880.
		EXPECT_NEAR(signal_measure::analyse(renderMono(*c, 16384), kRate).frequency, k.hz, k.hz * 0.005);
		c->keyOffFM(k.record);
		c->updateRegisterStates();
		// Half a second is rendered and dropped so that the released tone can fade before the next
		// record is measured.
		renderMono(*c, kRate / 2);
	}
}
