/*
 * Plays small songs with effects in chosen steps and compares the outcome with tables of expected
 * step positions, step lengths or register values. A test builds a module, edits its steps, wraps
 * it in a Rig, starts play and runs a fixed number of ticks. Timing tests read the step boundaries
 * that run() returns, while sound tests read the logged register writes through valueAt() or
 * writesTo(). The module is shared with the rig, so steps may be edited before or after the rig is
 * built, as long as play has not started.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "instrument/fm_envelope_parameter.h"
#include "playback_rig.h"

using namespace playback_test;

namespace
{
// Drops the ticks, so a comparison covers just the path through orders and steps.
std::vector<std::pair<int, int>> positions(const std::vector<Boundary>& b)
{
	std::vector<std::pair<int, int>> out;
	for (const auto& x : b) out.emplace_back(x.order, x.step);
	return out;
}

// Turns boundaries into the ticks between neighbours. Boundaries at ticks 0, 6 and 7 give 6 and 1;
// a last step without a closing boundary is left out, and an empty list gives an empty result.
std::vector<long> lengths(const std::vector<Boundary>& b)
{
	std::vector<long> out;
	for (size_t i = 1; i < b.size(); ++i) out.push_back(b[i].tick - b[i - 1].tick);
	return out;
}

// The last value written to the address at or before the tick; -1 when none.
int valueAt(const Rig& rig, uint32_t address, long tick)
{
	int v = -1;
	// The log is appended in tick order, so the last match in this scan is also the latest write.
	for (const auto& w : rig.writesTo(address)) {
		if (w.tick <= tick) v = w.value;
	}
	return v;
}
}

TEST(PlaybackEffectsTest, PositionEffectsSteerTheNextStep)
{
	using P = std::vector<std::pair<int, int>>;
	// The size of the expected list also sets how many ticks a case runs.
	struct Case
	{
		const char* name;
		int orders;
		std::function<void(Module&)> edit;
		bool loopPattern;
		P expected;
	};
	const Case cases[] = {
		{ "0B 02 in a song of two orders is ignored", 2, [](Module& m) { setEffect(m, FM1, 0, 1, 0, "0B", 2); }, false,
		  { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 } } },
		{ "0B 02 jumps to order 2", 3, [](Module& m) { setEffect(m, FM1, 0, 1, 0, "0B", 2); }, false,
		  { { 0, 0 }, { 0, 1 }, { 2, 0 }, { 2, 1 } } },
		{ "0B 00 jumps back", 3, [](Module& m) { setEffect(m, ADPCM, 1, 0, 3, "0B", 0); }, false,
		  { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 0, 3 }, { 1, 0 }, { 0, 0 } } },
		{ "0D 02 enters the next order at step 2", 3, [](Module& m) { setEffect(m, SSG1, 0, 0, 0, "0D", 2); }, false,
		  { { 0, 0 }, { 1, 2 }, { 1, 3 }, { 2, 0 } } },
		{ "0D 03 on the last order enters order 0 at step 3", 2, [](Module& m) { setEffect(m, BD, 1, 0, 0, "0D", 3); },
		  false, { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 0, 3 }, { 1, 0 }, { 0, 3 }, { 1, 0 } } },
		{ "0D 04 on the last order is past order 0's end and ignored", 2,
		  [](Module& m) { setEffect(m, BD, 1, 0, 0, "0D", 4); }, false,
		  { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 0, 3 }, { 1, 0 }, { 0, 0 } } },
		{ "a jump after a break on the same step wins", 3,
		  [](Module& m) { setEffect(m, FM1, 0, 0, 0, "0D", 2); setEffect(m, FM2, 0, 0, 0, "0B", 2); }, false,
		  { { 0, 0 }, { 2, 0 } } },
		{ "pattern loop ignores jump, break and song end", 3,
		  [](Module& m) {
			  // The pattern has four steps, yet step 2 is not reached: with these effects on step
			  // 1, play goes back to step 0 of the same order and takes none of the positions the
			  // effects name.
			  setEffect(m, FM1, 0, 1, 0, "0B", 2);
			  setEffect(m, FM2, 0, 1, 0, "0D", 1);
			  setEffect(m, FM3, 0, 1, 0, "0C", 0);
		  }, true, { { 0, 0 }, { 0, 1 }, { 0, 0 }, { 0, 1 }, { 0, 0 } } },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		auto mod = makeModule(c.orders, 4);
		// At speed 1 and the default tempo a step lasts one tick, so running as many ticks as
		// there are expected positions yields one boundary for each.
		mod->getSong(0).setSpeed(1);
		c.edit(*mod);
		Rig rig(mod);
		if (c.loopPattern) rig.pm->startPlayPattern(0);
		else rig.pm->startPlayFromStart();
		EXPECT_EQ(positions(rig.run(static_cast<long>(c.expected.size()))), c.expected);
	}
}

TEST(PlaybackEffectsTest, SpeedTempoAndGrooveSetTheTicksOfEachStep)
{
	struct Case
	{
		const char* name;
		std::function<void(Module&)> edit;
		std::vector<long> lengths;
	};
	// Fills groove 0 and switches the song from tempo to groove timing. Both are needed: the
	// sequence alone would leave the song running on its speed and tempo.
	auto grooveMode = [](Module& m, std::vector<int> g) {
		m.setGroove(0, g);
		m.getSong(0).toggleTempoOrGroove(false);
	};
	// With 60 ticks a second a step lasts 150 * speed / tempo ticks, and the defaults of speed 6
	// and tempo 150 give 6. Tempo 32 gives 28.125, seen as 28 because the fraction has not yet
	// added up to a whole tick after three steps; tempo 1 gives 900. An effect on step 1 leaves
	// the first length at 6.
	const Case cases[] = {
		{ "0F 00 is speed 1", [](Module& m) { setEffect(m, FM1, 0, 1, 0, "0F", 0); }, { 6, 1, 1, 1 } },
		{ "0F 20 is tempo 32", [](Module& m) { setEffect(m, FM1, 0, 0, 0, "0F", 0x20); }, { 28, 28, 28 } },
		{ "0F 96 at tempo 150 changes nothing", [](Module& m) { setEffect(m, FM1, 0, 1, 0, "0F", 150); }, { 6, 6, 6 } },
		{ "0F 96 while a groove runs switches it off",
		  [=](Module& m) { grooveMode(m, { 2 }); setEffect(m, FM1, 0, 2, 0, "0F", 150); }, { 2, 2, 6, 6 } },
		{ "the later track wins", [](Module& m) {
			  setEffect(m, FM1, 0, 1, 0, "0F", 6);
			  setEffect(m, FM3, 0, 1, 0, "0F", 8);
		  }, { 6, 8, 8 } },
		{ "0O 01 restarts groove 1", [](Module& m) {
			  // Groove 1 has to be added before it can be filled. The sequence starts with 3 on
			  // the very step that holds the effect.
			  m.addGroove();
			  m.setGroove(1, { 3, 5 });
			  setEffect(m, SSG3, 0, 1, 0, "0O", 1);
		  }, { 6, 3, 5, 3 } },
		{ "0O naming no groove is ignored", [](Module& m) { setEffect(m, FM1, 0, 1, 0, "0O", 1); }, { 6, 6, 6 } },
		{ "a song groove number naming no groove plays groove 0",
		  [=](Module& m) { grooveMode(m, { 4 }); m.getSong(0).setGroove(9); }, { 4, 4, 4 } },
		{ "song speed 0 plays as 1", [](Module& m) { m.getSong(0).setSpeed(0); }, { 1, 1, 1 } },
		{ "song tempo 0 plays as 1", [](Module& m) { m.getSong(0).setTempo(0); }, { 900 } },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		auto mod = makeModule(1, 8);
		c.edit(*mod);
		Rig rig(mod);
		rig.pm->startPlayFromStart();
		// The extra tick shows the boundary that closes the last step: lengths 6, 1, 1, 1 fill
		// ticks 0 to 8, and the closing boundary comes at tick 9.
		long total = 1;
		for (long l : c.lengths) total += l;
		EXPECT_EQ(lengths(rig.run(total)), c.lengths);
	}
}

// An address effect and a value effect work as a pair, taken in column order. 0Y selects the
// second register port, which the log shows as the address plus 0x100: 0x30 becomes 0x130.
TEST(PlaybackEffectsTest, RegisterEffectsWriteOneRegisterPerAddressAndValue)
{
	struct Write { uint32_t address; int value; };
	struct Case
	{
		const char* name;
		std::vector<std::pair<const char*, int>> effects;
		std::vector<Write> expected;  // value -1: the address is not written
	};
	const Case cases[] = {
		{ "0X then 0Z", { { "0X", 0x22 }, { "0Z", 0x0B } }, { { 0x022, 0x0B } } },
		{ "0Y then 0Z writes port B", { { "0Y", 0x30 }, { "0Z", 0x08 } }, { { 0x130, 0x08 }, { 0x030, -1 } } },
		{ "an address past 0x6B is ignored", { { "0X", 0x70 }, { "0Z", 0x3F } }, { { 0x070, -1 } } },
		{ "a value before its address writes nothing", { { "0Z", 0x3F }, { "0X", 0x22 } }, { { 0x022, -1 } } },
		{ "an address without a value writes nothing", { { "0X", 0x22 } }, { { 0x022, -1 } } },
		{ "a second value replaces the first", { { "0X", 0x22 }, { "0Z", 0x01 }, { "0Z", 0x09 } }, { { 0x022, 0x09 } } },
		{ "two addresses, two writes",
		  { { "0X", 0x22 }, { "0Z", 0x08 }, { "0Y", 0x22 }, { "0Z", 0x0A } }, { { 0x022, 0x08 }, { 0x122, 0x0A } } },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		auto mod = makeModule(1, 4);
		// The index in the list becomes the effect column, so the order of the list is the order
		// in which the effects are read.
		for (size_t i = 0; i < c.effects.size(); ++i) {
			setEffect(*mod, SSG2, 0, 1, static_cast<int>(i), c.effects[i].first, c.effects[i].second);
		}
		Rig rig(mod);
		rig.pm->startPlayFromStart();
		// Twelve ticks cover step 0 (ticks 0-5) and all of step 1 (ticks 6-11), which holds the
		// effects.
		rig.run(12);
		for (const auto& w : c.expected) {
			const auto writes = rig.writesTo(w.address);
			if (w.value < 0) {
				EXPECT_TRUE(writes.empty()) << std::hex << w.address;
				continue;
			}
			// The count matters as much as the value: writing both 0x01 and 0x09 would end on the
			// right value but still fail here.
			ASSERT_EQ(writes.size(), 1u) << std::hex << w.address;
			EXPECT_EQ(writes[0].value, w.value);
			EXPECT_EQ(writes[0].tick, 6) << "written on the step's first tick";
		}
	}
}

namespace
{
// FM 1 plays an algorithm-7 instrument (every operator a carrier, so each total level
// register follows the channel volume) at volume 0x20.
Rig fmCarrierRig(std::shared_ptr<Module> mod)
{
	// The volume is not set here; it comes from the note each test places. That note must use
	// instrument 0, the one created below.
	Rig rig(mod);
	const int env = rig.addFMInstrument(0);
	rig.instMan->setEnvelopeFMParameter(env, FMEnvelopeParameter::AL, 7);
	// With the operators' own levels at 0, the registers show the channel volume unchanged, so a
	// note volume of 0x20 reads back as 0x20.
	for (auto tl : { FMEnvelopeParameter::TL1, FMEnvelopeParameter::TL2, FMEnvelopeParameter::TL3,
					 FMEnvelopeParameter::TL4 }) {
		rig.instMan->setEnvelopeFMParameter(env, tl, 0);
	}
	return rig;
}
}

// The volume change of a retrigger is louder for a low digit on SSG, rhythm and ADPCM, and
// the other way round on FM, where a larger volume value is quieter.
TEST(PlaybackEffectsTest, RetriggerVolumeSignDependsOnTheSource)
{
	struct Case { const char* name; bool isFM; int value; int change; };
	// The low digit is the interval of 3 ticks. The high digit is the volume change: 2 is louder
	// by 2, and A, which is 8 + 2, is quieter by 2. Both sources follow this; just the direction
	// in which the register moves differs. On FM, 0x23 takes the level from 0x20 to 0x1E at tick 3
	// and to 0x1C at tick 6.
	const Case cases[] = {
		{ "FM 0K 23: louder (total level down by 2)", true, 0x23, -2 },
		{ "FM 0K A3: quieter (total level up by 2)", true, 0xA3, +2 },
		{ "SSG 0K 23: louder (level up by 2)", false, 0x23, +2 },
		{ "SSG 0K A3: quieter (level down by 2)", false, 0xA3, -2 },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		auto mod = makeModule(1, 4);
		// A step of 12 ticks leaves room for the retriggers at ticks 3 and 6 before the next step
		// begins.
		mod->getSong(0).setSpeed(12);
		if (c.isFM) {
			Rig rig = fmCarrierRig(mod);
			setNote(*mod, FM1, 0, 0, 48, 0, 0x20);
			setEffect(*mod, FM1, 0, 0, 0, "0K", c.value);
			rig.pm->startPlayFromStart();
			rig.run(12);
			// Register 0x4C holds the total level of FM channel 1's fourth operator in its low
			// seven bits.
			const int before = valueAt(rig, 0x4C, 0) & 0x7F;
			EXPECT_EQ(before, 0x20);
			EXPECT_EQ((valueAt(rig, 0x4C, 3) & 0x7F) - before, c.change);
			EXPECT_EQ((valueAt(rig, 0x4C, 6) & 0x7F) - before, 2 * c.change);
		}
		else {
			Rig rig(mod);
			rig.instMan->addInstrument(0, InstrumentType::SSG, "");
			setNote(*mod, SSG1, 0, 0, 48, 0, 0x08);
			setEffect(*mod, SSG1, 0, 0, 0, "0K", c.value);
			rig.pm->startPlayFromStart();
			rig.run(12);
			// Register 0x08 is the level of the first SSG channel. The mask drops bit 4, which
			// selects the hardware envelope instead of a fixed level.
			const int before = valueAt(rig, 0x08, 0) & 0x0F;
			EXPECT_EQ(before, 8);
			EXPECT_EQ((valueAt(rig, 0x08, 3) & 0x0F) - before, c.change);
		}
	}
}

// A volume delay applies its one-shot volume after the count; a count of 0 applies at once,
// also on a step that keys a note on.
TEST(PlaybackEffectsTest, VolumeDelaySetsAOneShotVolumeAfterItsCount)
{
	// The digit in the effect ID is the delay, and the effect value is the volume. The tick counts
	// from the start of play, so M3 on step 1, which begins at tick 6, is due at tick 9.
	struct Case { const char* name; bool hasNote; const char* id; long tick; };
	const Case cases[] = {
		{ "M2 on a note step", true, "M2", 2 },
		{ "M0 on a note step is kept", true, "M0", 0 },
		{ "M0 on a step without a note", false, "M0", 6 },
		{ "M3 on a step without a note", false, "M3", 9 },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		auto mod = makeModule(1, 4);
		Rig rig = fmCarrierRig(mod);
		setNote(*mod, FM1, 0, 0, 48, 0, 0x10);
		const int step = c.hasNote ? 0 : 1;
		setEffect(*mod, FM1, 0, step, 1, c.id, 0x30);
		rig.pm->startPlayFromStart();
		rig.run(18);
		// Finds the first write of level 0x30. The note itself plays at 0x10, so it can't be
		// mistaken for the delayed volume, and -1 remains if the level is never written.
		long appliedAt = -1;
		for (const auto& w : rig.writesTo(0x4C)) {
			if ((w.value & 0x7F) == 0x30) {
				appliedAt = w.tick;
				break;
			}
		}
		EXPECT_EQ(appliedAt, c.tick);
	}
}

TEST(PlaybackEffectsTest, TransposeDelayMovesThePitchAfterItsCount)
{
	struct Case { const char* name; int value; double ratio; };
	// The low digit is the number of semitones. The high digit is the delay, with 8 added for a
	// downward move: B is 8 + 3.
	const Case cases[] = {
		{ "0T 35: up 5 semitones after 3 ticks", 0x35, std::pow(2.0, 5.0 / 12) },
		{ "0T B5: down 5 semitones after 3 ticks", 0xB5, std::pow(2.0, -5.0 / 12) },
	};
	// Rebuilds a number proportional to the frequency from the block and the 11-bit F-number, so
	// two pitches compare even when the block differs. High 0x22 and low 0x69 give block 4 and
	// F-number 617, hence 617 * 16 = 9872.
	auto pitch = [](const Rig& rig, long tick) {
		const int high = valueAt(rig, 0xA4, tick), low = valueAt(rig, 0xA0, tick);
		const int block = (high >> 3) & 7, fnum = ((high & 7) << 8) | low;
		return fnum * std::pow(2.0, block);
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		auto mod = makeModule(1, 4);
		Rig rig(mod);
		rig.addFMInstrument(0);
		setNote(*mod, FM1, 0, 0, 48, 0);
		setEffect(*mod, FM1, 0, 0, 0, "0T", c.value);
		rig.pm->startPlayFromStart();
		rig.run(6);
		// Tick 2 must still have the old pitch, which pins the change to tick 3 exactly. The
		// looser tolerance below allows for the rounding of the F-number.
		EXPECT_NEAR(pitch(rig, 2) / pitch(rig, 0), 1.0, 1e-9);
		EXPECT_NEAR(pitch(rig, 3) / pitch(rig, 0), c.ratio, 0.01);
	}
}

// A failure below the tick (here the bound song removed from the module under it) stops
// play rather than escaping into the audio thread.
TEST(PlaybackEffectsTest, ATickThatFailsStopsPlayInsteadOfThrowing)
{
	auto mod = makeModule(2, 4);
	mod->addSong(SongType::Standard, "second");
	Rig rig(mod);
	rig.pm->setSong(mod, 1);
	rig.pm->startPlayFromStart();
	rig.run(8);
	ASSERT_TRUE(rig.pm->isPlaySong());
	// Keeps song 0 alone, so the song being played no longer exists in the module.
	mod->sortSongs({ 0 });
	// Starts at 0, a value that a normal tick can return, so the -1 expected below has to come
	// from the loop. Calls made after play has stopped must not throw either.
	int last = 0;
	for (int i = 0; i < 40; ++i) EXPECT_NO_THROW(last = rig.countUp());
	EXPECT_EQ(last, -1);
	EXPECT_FALSE(rig.pm->isPlaySong());
	EXPECT_EQ(rig.pm->getPlayingOrderNumber(), -1);
}

TEST(PlaybackEffectsTest, VolumeSlideDirectionComesFromTheDigitThatIsSet)
{
	struct Case { const char* name; int value; int direction; };
	const Case cases[] = {
		{ "0A 50 slides up", 0x50, +1 },
		{ "0A 05 slides down", 0x05, -1 },
		{ "0A 55 does nothing", 0x55, 0 },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		auto mod = makeModule(1, 4);
		Rig rig(mod);
		rig.instMan->addInstrument(0, InstrumentType::SSG, "");
		setNote(*mod, SSG1, 0, 0, 48, 0, 0x08);
		setEffect(*mod, SSG1, 0, 0, 0, "0A", c.value);
		rig.pm->startPlayFromStart();
		rig.run(6);
		// The slide moves the level away from the step's volume 8 from the step's first tick.
		const int start = 8;
		const int later = valueAt(rig, 0x08, 1) & 0x0F;
		// Reduces the change to its sign: level 9 gives 1 - 0 = +1, level 7 gives 0 - 1 = -1, and
		// level 8 gives 0. The size of the slide is not checked.
		EXPECT_EQ((later > start) - (later < start), c.direction) << "level " << start << " -> " << later;
	}
}
