/*
 * Checks how the controller drives ADPCM: storing samples, starting, looping and releasing them,
 * turning notes into delta-N, and playing drum kits. Cases on ADPCMTrace compare register writes,
 * and log.take() empties the record so that later checks see newer writes alone. ADPCMSound
 * renders audio and measures it instead. A sample has to be stored through the controller first,
 * and the addresses it returns go into the instruments manager, from which a key-on gets them.
 * Addresses count blocks of 32 bytes, and the stop block belongs to the sample.
 */
#include <gtest/gtest.h>

#include <cmath>
#include "chip/emu/ymb_codec.h"
#include "playback/opna_controller_test_support.h"

using namespace opna_test;

namespace
{
// A sine of `freq` Hz sampled at `rate`, encoded for the chip.
std::vector<uint8_t> sineSample(double freq, double rate, size_t n)
{
	std::vector<int16_t> pcm(n);
	for (size_t i = 0; i < n; ++i) pcm[i] = static_cast<int16_t>(12000.0 * std::sin(2.0 * 3.14159265358979 * freq * double(i) / rate));
	// Two samples share a byte, so n should be even: 32000 samples give 16000 bytes.
	std::vector<uint8_t> out(n / 2);
	codec::ymb_encode(pcm.data(), n, out.data());
	return out;
}

constexpr double kFmRate = 7987200.0 / 144.0;

// Delta-N that plays a sample recorded at `rate` at that rate.
int deltaNFor(double rate)
{
	// 65536 stands for one sample per tick of kFmRate, about 55466.7 Hz. A rate of 16000 gives
	// 18904.6, rounded to 18905.
	return static_cast<int>(std::lround(rate / kFmRate * 65536.0));
}

struct AdpcmSetup
{
	InstrumentsManager mgr{true};

	// An ADPCM instrument n on sample n, stored through the controller.
	std::shared_ptr<InstrumentADPCM> instrument(OPNAController& c, int n, const std::vector<uint8_t>& data, int rootKey,
												int rootDeltaN)
	{
		mgr.addInstrument(n, InstrumentType::ADPCM, "adpcm");
		mgr.setInstrumentADPCMSample(n, n);
		store(c, n, data, rootKey, rootDeltaN);
		return std::dynamic_pointer_cast<InstrumentADPCM>(mgr.getInstrumentSharedPtr(n));
	}
	// Keeps manager and controller in step: the data goes to both, and the blocks chosen by the
	// controller go back to the manager. ASSERT_TRUE needs a function returning void. If it fails
	// it leaves this function alone, with the addresses unset.
	void store(OPNAController& c, int sample, const std::vector<uint8_t>& data, int rootKey, int rootDeltaN)
	{
		mgr.storeSampleADPCMRawSample(sample, data);
		mgr.setSampleADPCMRootKeyNumber(sample, rootKey);
		mgr.setSampleADPCMRootDeltaN(sample, rootDeltaN);
		size_t start = 0;
		size_t stop = 0;
		ASSERT_TRUE(c.storeSampleADPCM(data, start, stop));
		mgr.setSampleADPCMStartAddress(sample, start);
		mgr.setSampleADPCMStopAddress(sample, stop);
	}
};

class ADPCMTrace : public ::testing::Test
{
protected:
	AdpcmSetup s;
	Traced t;
	// Both references point into t, and members are initialised in the order declared, so t has to
	// stay above them.
	OPNAController& c = *t.ctrl;
	RecordingLogger& log = *t.log;

	// Joins the latest low and high bytes since the last take: 0x00 and 0x40 give 0x4000. It
	// returns -1 if either register was not written, so a missing write cannot pass for a value of
	// 0.
	int word(uint32_t lo, uint32_t hi) const
	{
		const auto l = log.valuesOf(lo);
		const auto h = log.valuesOf(hi);
		return (l.empty() || h.empty()) ? -1 : (h.back() << 8 | l.back());
	}
};
}

TEST_F(ADPCMTrace, SamplesArePackedIntoConsecutiveBlocks)
{
	log.take();
	// 99 is neither result, so both outputs are seen to be set.
	size_t start = 99;
	size_t stop = 99;
	ASSERT_TRUE(c.storeSampleADPCM(std::vector<uint8_t>(64, 0x5A), start, stop));
	EXPECT_EQ(start, 0u);
	EXPECT_EQ(stop, 1u);
	EXPECT_EQ(c.getADPCMStoredSize(), 64u);
	// The whole sequence is compared, order included: setup and addresses first, then the 64 data
	// bytes through 0x108, then the closing writes. 64 bytes fill blocks 0 and 1, which are the
	// start and stop in 0x102-0x105, low byte first.
	std::vector<Write> expected = {{0x110, 0x80}, {0x100, 0x61}, {0x100, 0x60}, {0x101, 0x02}, {0x10C, 0xFF},
								   {0x10D, 0x1F}, {0x102, 0x00}, {0x103, 0x00}, {0x104, 0x01}, {0x105, 0x00}};
	for (int i = 0; i < 64; ++i) expected.push_back({0x108, 0x5A});
	expected.push_back({0x100, 0x00});
	expected.push_back({0x110, 0x80});
	EXPECT_EQ(toString(log.take()), toString(expected));

	// Samples begin on a block boundary. A single byte takes all of block 2, 33 bytes spill over
	// into 3 and 4, and 32 fit block 5 exactly.
	const struct
	{
		size_t bytes, start, stop;
	} next[] = {{1, 2, 2}, {33, 3, 4}, {32, 5, 5}};
	for (const auto& k : next) {
		SCOPED_TRACE(std::to_string(k.bytes) + " bytes");
		ASSERT_TRUE(c.storeSampleADPCM(std::vector<uint8_t>(k.bytes, 1), start, stop));
		EXPECT_EQ(start, k.start);
		EXPECT_EQ(stop, k.stop);
	}
	c.clearSamplesADPCM();
	ASSERT_TRUE(c.storeSampleADPCM(std::vector<uint8_t>(10, 1), start, stop));
	EXPECT_EQ(start, 0u);
}

TEST_F(ADPCMTrace, FullMemoryAndOversizedOrEmptySamplesAreNotStored)
{
	size_t start = 0;
	size_t stop = 0;
	EXPECT_FALSE(c.storeSampleADPCM({}, start, stop));
	EXPECT_EQ(c.getADPCMStoredSize(), 0u) << "an empty sample claimed memory";

	// 262144 bytes make 8192 blocks, numbered 0-8191.
	const size_t size = c.getDRAMSize();
	ASSERT_EQ(size, 262144u);
	EXPECT_FALSE(c.storeSampleADPCM(std::vector<uint8_t>(size + 1, 1), start, stop)) << "a cut sample reported stored";
	EXPECT_EQ(c.getADPCMStoredSize(), 0u);

	// 262080 bytes fill 8190 blocks and leave 8190 and 8191 free.
	ASSERT_TRUE(c.storeSampleADPCM(std::vector<uint8_t>(size - 64, 1), start, stop));
	EXPECT_EQ(stop, 8189u);
	log.take();
	// 65 bytes need three blocks where two are free. The refusal has to come before the first
	// write, so neither data nor a start address may appear.
	EXPECT_FALSE(c.storeSampleADPCM(std::vector<uint8_t>(65, 1), start, stop)) << "65 bytes in 64 free";
	EXPECT_FALSE(log.wrote(0x108));
	EXPECT_FALSE(log.wrote(0x102));
	ASSERT_TRUE(c.storeSampleADPCM(std::vector<uint8_t>(32, 1), start, stop));
	EXPECT_EQ(start, 8190u);
	ASSERT_TRUE(c.storeSampleADPCM(std::vector<uint8_t>(32, 1), start, stop)) << "the last block is free";
	EXPECT_EQ(start, 8191u);
	EXPECT_EQ(stop, 8191u);
	EXPECT_EQ(c.getADPCMStoredSize(), size);
	log.take();
	// A failed store leaves the caller's start as it was.
	start = stop = 7;
	EXPECT_FALSE(c.storeSampleADPCM(std::vector<uint8_t>(1, 1), start, stop));
	EXPECT_EQ(start, 7u);
	EXPECT_FALSE(log.wrote(0x108));
}

TEST_F(ADPCMTrace, KeyOnStartsTheSampleWithAndWithoutRepeat)
{
	size_t a = 0;
	size_t b = 0;
	c.storeSampleADPCM(std::vector<uint8_t>(96, 0), a, b);  // occupies blocks 0-2
	auto inst = s.instrument(c, 0, std::vector<uint8_t>(320, 0), 60, 0x4000);    // blocks 3-12
	for (bool repeat : {false, true}) {
		SCOPED_TRACE(repeat ? "repeat" : "once");
		// After the reset the key-on writes the addresses again, so both passes can expect the
		// same full sequence.
		c.reset();
		s.mgr.setSampleADPCMRepeatEnabled(0, repeat);
		// The range is relative to the sample. 320 bytes are ten blocks, so 0-9 covers them all
		// and both passes stop at block 3 + 9 = 12.
		ASSERT_TRUE(s.mgr.setSampleADPCMRepeatrange(0, SampleRepeatRange{0, 9}));
		c.setInstrumentADPCM(inst);
		log.take();
		c.keyOnADPCM(Note(60));
		// Volume and delta-N come first, then the restart and the addresses, and the start command
		// after them. That command is the one difference between the passes: 0xB0 repeats, 0xA0
		// plays once.
		const std::vector<Write> expected = {
			{0x10B, 0xFF}, {0x109, 0x00}, {0x10A, 0x40}, {0x101, 0x02}, {0x100, 0xA1}, {0x100, 0x21}, {0x102, 3},
			{0x103, 0}, {0x104, 12}, {0x105, 0}, {0x100, static_cast<uint8_t>(repeat ? 0xB0 : 0xA0)}, {0x101, 0xC2},
		};
		EXPECT_EQ(toString(log.take()), toString(expected));
		// The second note plays the same sample, so just its pitch changes and the four address
		// registers are left alone.
		c.keyOnADPCM(Note(72));
		const auto w = log.take();
		EXPECT_EQ(std::count_if(w.begin(), w.end(), [](const Write& x) { return x.address >= 0x102 && x.address <= 0x105; }), 0)
			<< "unchanged addresses are rewritten: " << toString(w);
	}
	EXPECT_TRUE(c.isKeyOnADPCM());
}

TEST_F(ADPCMTrace, LoopStartMovesOnTheNextTickAndTheTailPlaysOnKeyOff)
{
	auto inst = s.instrument(c, 0, std::vector<uint8_t>(32 * 16, 0), 60, 0x4000);  // blocks 0-15
	s.mgr.setSampleADPCMRepeatEnabled(0, true);
	ASSERT_TRUE(s.mgr.setSampleADPCMRepeatrange(0, SampleRepeatRange{4, 9}));
	c.setInstrumentADPCM(inst);
	log.take();
	c.keyOnADPCM(Note(60));
	// The first pass plays from block 0, so the part before the loop is heard. The next tick moves
	// the start register to 4, where the repeats then begin, and later ticks have nothing left to
	// move.
	EXPECT_EQ(word(0x102, 0x103), 0);
	EXPECT_EQ(word(0x104, 0x105), 9);
	EXPECT_EQ(log.valuesOf(0x100).back(), 0xB0);
	log.take();
	c.tickEvent(SoundSource::ADPCM, 0);
	EXPECT_EQ(toString(log.take()), toString({{0x102, 4}, {0x103, 0}}));
	c.tickEvent(SoundSource::ADPCM, 0);
	EXPECT_TRUE(log.take().empty());

	c.keyOffADPCM();
	// The key-off plays the rest once: from the loop's end at block 9 to the sample's last block,
	// 15, with 0xA0 in place of the repeating 0xB0.
	EXPECT_EQ(toString(log.take()), toString({{0x100, 0xA1}, {0x100, 0x21}, {0x102, 9}, {0x103, 0}, {0x104, 15}, {0x105, 0},
											  {0x100, 0xA0}, {0x101, 0xC2}}));
}

TEST_F(ADPCMTrace, KeyOffWithoutEnvelopeStopsAtOnceWithOneFadesOut)
{
	auto inst = s.instrument(c, 0, std::vector<uint8_t>(64, 0), 60, 0x4000);
	c.setInstrumentADPCM(inst);
	c.keyOnADPCM(Note(60));
	log.take();
	c.keyOffADPCM();
	EXPECT_EQ(toString(log.take()), toString({{0x100, 0xA1}}));

	const int e = inst->getEnvelopeNumber();
	s.mgr.setEnvelopeADPCMSequenceData(e, 0, 255);
	s.mgr.addEnvelopeADPCMSequenceData(e, 200);
	s.mgr.addEnvelopeADPCMSequenceData(e, 100);
	// The release begins at index 1 of 255, 200, 100. The key-off and three ticks therefore write
	// 200 and 100 and then nothing more.
	s.mgr.setEnvelopeADPCMRelease(e, InstrumentSequenceRelease(InstrumentSequenceRelease::FixedRelease, 1));
	s.mgr.setInstrumentADPCMEnvelopeEnabled(0, true);
	c.setInstrumentADPCM(inst);
	c.keyOnADPCM(Note(60));
	log.take();
	c.keyOffADPCM();
	c.tickEvent(SoundSource::ADPCM, 0);
	c.tickEvent(SoundSource::ADPCM, 0);
	c.tickEvent(SoundSource::ADPCM, 0);
	EXPECT_EQ(log.valuesOf(0x10B), std::vector<uint8_t>({200, 100})) << "the release fades, then holds";
	EXPECT_FALSE(log.wrote(0x100)) << "the sample stopped under a releasing envelope";
	// A note cut does not wait for the envelope and stops the sample at once.
	c.setNoteCutADPCM();
	EXPECT_EQ(log.valuesOf(0x100), std::vector<uint8_t>({0xA1}));
}

TEST_F(ADPCMTrace, ToneGlideAfterKeyOffStartsTheSampleAgain)
{
	auto inst = s.instrument(c, 0, std::vector<uint8_t>(64, 0), 60, 0x4000);
	c.setInstrumentADPCM(inst);
	c.keyOnADPCM(Note(60));
	c.setPortamentoEffectADPCM(8, true);
	log.take();
	c.keyOnADPCM(Note(62));
	EXPECT_FALSE(log.wrote(0x100)) << "a glide on a sounding sample restarts it";
	c.keyOffADPCM();
	log.take();
	// After the key-off there is no sounding sample to glide from, so the full restart sequence is
	// expected although the glide is still on.
	c.keyOnADPCM(Note(64));
	EXPECT_EQ(log.valuesOf(0x100), std::vector<uint8_t>({0xA1, 0x21, 0xA0}));
	EXPECT_TRUE(c.isKeyOnADPCM());
}

TEST_F(ADPCMTrace, DeltaNFollowsThePitchInFloatingPointAndIsCapped)
{
	auto inst = s.instrument(c, 0, std::vector<uint8_t>(64, 0), 60, 0x3000);
	c.setInstrumentADPCM(inst);
	// An octave doubles the root's 0x3000 to 0x6000 at key 72 and halves it at 48. A semitone has
	// 32 pitch steps, so Note(5, 0, 16) lies half a semitone above key 60. Key 95 would need about
	// 92787 and is capped at 0xFFFF, and the lowest case writes 0.
	const struct
	{
		Note note;
		int fine;
		int expected;
	} cases[] = {
		{Note(60), 0, 0x3000},
		{Note(72), 0, 0x6000},
		{Note(48), 0, 0x1800},
		{Note(61), 0, static_cast<int>(std::lround(0x3000 * std::pow(2.0, 1.0 / 12.0)))},
		{Note(5, 0, 16), 0, static_cast<int>(std::lround(0x3000 * std::pow(2.0, 16.0 / 384.0)))},
		{Note(84), 0, 0xC000},
		{Note(95), 0, 0xFFFF},
		{Note(95), 100, 0xFFFF},
		{Note(0), -2000, 0},
	};
	for (const auto& k : cases) {
		SCOPED_TRACE("note " + std::to_string(k.note.getNoteNumber()) + " fine " + std::to_string(k.fine));
		c.setFineDetuneADPCM(k.fine);
		log.take();
		c.keyOnADPCM(k.note);
		EXPECT_EQ(word(0x109, 0x10A), k.expected);
	}
}

TEST_F(ADPCMTrace, DrumKitKeysPlayTheirOwnSamplePitchAndPanAlsoWhenTransposed)
{
	s.mgr.addInstrument(1, InstrumentType::Drumkit, "kit");
	s.store(c, 10, std::vector<uint8_t>(64, 0), 60, 0x2000);   // blocks 0-1
	s.store(c, 11, std::vector<uint8_t>(128, 0), 60, 0x1000);  // blocks 2-5
	s.mgr.setInstrumentDrumkitSamplesEnabled(1, 36, true);
	s.mgr.setInstrumentDrumkitSamples(1, 36, 10);
	// Twelve semitones above the root doubles 0x2000 to the 0x4000 expected for key 36. Key 38 has
	// no shift and keeps its root value of 0x1000.
	s.mgr.setInstrumentDrumkitPitch(1, 36, 12);
	s.mgr.setInstrumentDrumkitPan(1, 36, 2);
	s.mgr.setInstrumentDrumkitSamplesEnabled(1, 38, true);
	s.mgr.setInstrumentDrumkitSamples(1, 38, 11);
	s.mgr.setInstrumentDrumkitPan(1, 38, 1);
	auto kit = std::dynamic_pointer_cast<InstrumentDrumkit>(s.mgr.getInstrumentSharedPtr(1));
	c.setInstrumentDrumkit(kit);

	log.take();
	c.keyOnADPCM(Note(36));
	EXPECT_EQ(word(0x109, 0x10A), 0x4000);
	EXPECT_EQ(word(0x102, 0x103), 0);
	// The pan fills the top two bits: 2 << 6 with the low bits 0x02 gives 0x82.
	EXPECT_EQ(log.valuesOf(0x101).back(), 0x82);

	c.setTransposeEffectADPCM(2);  // key 36 moves to key 38
	log.take();
	c.tickEvent(SoundSource::ADPCM, 0);
	// Transposing picks another key of the kit, with that key's sample and pitch. It does not bend
	// the sample of key 36.
	EXPECT_EQ(word(0x109, 0x10A), 0x1000);
	EXPECT_EQ(word(0x102, 0x103), 2) << "the transposed key's pitch played another key's sample";
	EXPECT_EQ(word(0x104, 0x105), 5);

	c.reset();
	c.setInstrumentDrumkit(kit);
	log.take();
	c.keyOnADPCM(Note(40));  // no sample on this key
	EXPECT_FALSE(log.wrote(0x109));
	EXPECT_FALSE(log.wrote(0x102));
	// A key without a sample stops the sound and writes neither pitch nor addresses, yet the
	// channel counts as keyed on.
	EXPECT_EQ(log.valuesOf(0x100), std::vector<uint8_t>({0xA1}));
	EXPECT_TRUE(c.isKeyOnADPCM());

	// Detune, vibrato and portamento are all set, and still the tick must write no delta-N.
	c.setDetuneADPCM(64);
	c.setVibratoEffectADPCM(2, 8);
	c.setPortamentoEffectADPCM(8, false);
	log.take();
	c.tickEvent(SoundSource::ADPCM, 0);
	EXPECT_FALSE(log.wrote(0x109)) << "pitch effects reached a kit";
}

TEST_F(ADPCMTrace, NoInstrumentMuteAndVolumeLimits)
{
	log.take();
	c.keyOnADPCM(Note(60));
	EXPECT_TRUE(log.writes.empty());
	EXPECT_EQ(c.getADPCMLatestNote(), Note(-1)) << "a key-on without instrument recorded its note";

	auto inst = s.instrument(c, 0, std::vector<uint8_t>(64, 0), 60, 0x4000);
	c.setInstrumentADPCM(inst);
	c.keyOnADPCM(Note(60));
	// 256 is past the highest volume of 255 and has no effect, while 100 below is taken.
	c.setVolumeADPCM(256);
	log.take();
	c.tickEvent(SoundSource::ADPCM, 0);
	EXPECT_FALSE(log.wrote(0x10B));
	c.setVolumeADPCM(100);
	c.tickEvent(SoundSource::ADPCM, 0);
	EXPECT_EQ(log.valuesOf(0x10B), std::vector<uint8_t>({100}));
	log.take();
	// Muting writes volume 0 and ends the key-on. Notes played while muted write nothing.
	c.setMuteState(SoundSource::ADPCM, 0, true);
	EXPECT_EQ(toString(log.take()), toString({{0x10B, 0}}));
	EXPECT_FALSE(c.isKeyOnADPCM());
	c.keyOnADPCM(Note(62));
	EXPECT_TRUE(log.take().empty());
}

TEST(ADPCMSound, StoredSampleAndKitKeySoundAtTheirPitch)
{
	AdpcmSetup s;
	auto c = makeController();
	const double rate = 16000.0;
	auto inst = s.instrument(*c, 0, sineSample(500.0, rate, 32000), 60, deltaNFor(rate));
	c->setInstrumentADPCM(inst);
	// Key 72 doubles the 500 Hz of the sample to 1000, and the two seconds recorded last one.
	c->keyOnADPCM(Note(72));  // an octave above the root
	c->updateRegisterStates();
	// These first frames are thrown away, so the onset of the note stays out of the measurement.
	renderMono(*c, 2048);
	auto sound = renderMono(*c, 32768);
	EXPECT_NEAR(toneFrequency(sound), 1000.0, 5.0);
	// The level check keeps a frequency read from near silence from passing.
	EXPECT_GT(rms(sound), 500.0);

	s.mgr.addInstrument(1, InstrumentType::Drumkit, "kit");
	s.mgr.setInstrumentDrumkitSamplesEnabled(1, 40, true);
	s.mgr.setInstrumentDrumkitSamples(1, 40, 0);
	// An octave below the root halves 500 Hz to 250. The kit key's own number, 40, does not enter
	// into the pitch.
	s.mgr.setInstrumentDrumkitPitch(1, 40, -12);
	c->reset();
	c->setInstrumentDrumkit(std::dynamic_pointer_cast<InstrumentDrumkit>(s.mgr.getInstrumentSharedPtr(1)));
	c->keyOnADPCM(Note(40));
	c->updateRegisterStates();
	renderMono(*c, 2048);
	sound = renderMono(*c, 32768);
	EXPECT_NEAR(toneFrequency(sound), 250.0, 3.0);
	EXPECT_GT(rms(sound), 500.0);
}

TEST_F(ADPCMTrace, EchoReferencesAndRetriggerRestartTheSample)
{
	auto inst = s.instrument(c, 0, std::vector<uint8_t>(64, 0), 60, 0x4000);
	c.setInstrumentADPCM(inst);
	c.keyOnADPCM(Note(60));
	c.keyOnADPCM(Note(72));
	log.take();
	// The argument counts back through the notes played: 0 would be key 72 and 1 is key 60. There
	// is no third note, so 2 starts nothing.
	c.keyOnADPCM(2);
	EXPECT_FALSE(log.wrote(0x100)) << "a missing echo note started the sample";
	c.keyOnADPCM(1);
	EXPECT_EQ(word(0x109, 0x10A), 0x4000);
	EXPECT_EQ(c.getADPCMLatestNote(), Note(60));
	log.take();
	// The volume change is added to the current 255, giving 200, and the sample starts over.
	c.retriggerKeyOnADPCM(-55);
	EXPECT_EQ(log.valuesOf(0x10B), std::vector<uint8_t>({200}));
	EXPECT_EQ(log.valuesOf(0x100), std::vector<uint8_t>({0xA1, 0x21, 0xA0}));
	c.keyOffADPCM();
	log.take();
	c.retriggerKeyOnADPCM(0);
	EXPECT_TRUE(log.writes.empty()) << "a released note retriggered";
}

TEST_F(ADPCMTrace, AddressesAreRewrittenAfterAStoreAndOnlyTheNewestLoopStartMoves)
{
	auto looped = s.instrument(c, 0, std::vector<uint8_t>(32 * 8, 0), 60, 0x4000);  // blocks 0-7
	s.mgr.setSampleADPCMRepeatEnabled(0, true);
	ASSERT_TRUE(s.mgr.setSampleADPCMRepeatrange(0, SampleRepeatRange{4, 7}));
	auto plain = s.instrument(c, 1, std::vector<uint8_t>(64, 0), 60, 0x4000);  // blocks 8-9

	c.setInstrumentADPCM(looped);
	c.keyOnADPCM(Note(60), true);
	c.setInstrumentADPCM(plain);
	// The looped note still has its start waiting to move to block 4. This key-on must drop that
	// move, or block 4 would replace the start of the plain sample, which is 8.
	c.keyOnADPCM(Note(60), true);
	log.take();
	c.tickEvent(SoundSource::ADPCM, 0);  // consumed by the live note
	c.tickEvent(SoundSource::ADPCM, 0);
	EXPECT_FALSE(log.wrote(0x102)) << "the older note's loop start moved the newer sample's start";

	size_t a = 0;
	size_t b = 0;
	ASSERT_TRUE(c.storeSampleADPCM(std::vector<uint8_t>(32, 0), a, b));  // leaves 10 in the start register
	log.take();
	// The same sample is keyed again, but storing has overwritten the address registers. Its
	// blocks 8 and 9 must be written anew even though the note's own addresses have not changed.
	c.keyOnADPCM(Note(60));
	EXPECT_EQ(word(0x102, 0x103), 8) << "the cached start address hid the stored sample's";
	EXPECT_EQ(word(0x104, 0x105), 9);
}

// While a one-shot volume sounds the slide moves it alone; the next note plays the stored volume.
TEST_F(ADPCMTrace, ExtendedVolumeSlideUnderAOneShotVolumeLeavesTheStoredVolume)
{
	auto inst = s.instrument(c, 0, std::vector<uint8_t>(64, 0), 60, 0x4000);
	c.setInstrumentADPCM(inst);
	c.setVolumeADPCM(200);
	c.keyOnADPCM(Note(60));
	c.setOneshotVolumeADPCM(100);
	c.setXVolumeSlideADPCM(5);
	log.take();
	for (int t = 0; t < 4; ++t) c.tickEvent(SoundSource::ADPCM, 0);
	// The first tick writes the one-shot volume as it is, and each later one adds 5.
	EXPECT_EQ(log.valuesOf(0x10B), std::vector<uint8_t>({100, 105, 110, 115}));
	c.setXVolumeSlideADPCM(0);
	log.take();
	c.keyOnADPCM(Note(60));
	// The stored 200 comes back, neither the one-shot 100 nor the 115 that the slide had reached.
	EXPECT_EQ(log.valuesOf(0x10B), std::vector<uint8_t>({200}));
}

// The facade reports every instrument edit while the song plays; an arpeggio effect of the
// song goes on through it exactly as without the edit. A kit plays no arpeggio: it ends the
// effect, and the next instrument plays its own.
TEST_F(ADPCMTrace, ArpeggioEffectRunsOnThroughAnInstrumentEditAndEndsWithAKit)
{
	auto inst = s.instrument(c, 0, std::vector<uint8_t>(64, 0), 60, 0x4000);
	// Plays the same note twice, with and without an edit after the first tick, and returns the
	// writes of the four ticks that follow. The reset gives both runs the same starting point.
	auto ticksAfter = [&](bool edit) {
		c.reset();
		c.setInstrumentADPCM(inst);
		c.setArpeggioEffectADPCM(4, 7);
		c.keyOnADPCM(Note(60));
		c.tickEvent(SoundSource::ADPCM, 0);
		if (edit) c.updateInstrumentADPCM(0);
		log.take();
		for (int k = 0; k < 4; ++k) c.tickEvent(SoundSource::ADPCM, 0);
		return toString(log.take());
	};
	const std::string expected = ticksAfter(false);
	// Without this check two runs that wrote nothing at all would compare equal.
	ASSERT_NE(expected.find("109="), std::string::npos) << "the arpeggio wrote no delta-N: " << expected;
	EXPECT_EQ(ticksAfter(true), expected);

	// The instrument's own arpeggio: one step a fifth up (48 is the keyed note).
	c.reset();
	c.setInstrumentADPCM(inst);
	c.keyOnADPCM(Note(67));
	// Key 67 played plainly gives the value that key 60 must reach through the arpeggio.
	const int fifthUp = word(0x109, 0x10A);
	const int a = s.mgr.getInstrumentADPCMArpeggio(0);
	// 55 is 7 above the 48 that stands for the keyed note.
	s.mgr.setArpeggioADPCMSequenceData(a, 0, 55);
	s.mgr.setInstrumentADPCMArpeggioEnabled(0, true);
	s.mgr.addInstrument(1, InstrumentType::Drumkit, "kit");
	c.reset();
	c.setInstrumentADPCM(inst);
	c.setArpeggioEffectADPCM(4, 7);
	// The kit comes between the effect and the instrument. An arpeggio effect left running after
	// it would take the place of the instrument's own arpeggio.
	c.setInstrumentDrumkit(std::dynamic_pointer_cast<InstrumentDrumkit>(s.mgr.getInstrumentSharedPtr(1)));
	c.setInstrumentADPCM(inst);
	log.take();
	c.keyOnADPCM(Note(60));
	EXPECT_EQ(word(0x109, 0x10A), fifthUp) << "the instrument's arpeggio did not play after the kit";
}
