/*
 * Exercises the manager's named operations on property entries and on the slots through which
 * instruments use them. A table of lambdas puts 13 sequence kinds through the same edits, and
 * other tests follow the users of an entry as slots are switched, renumbered, cloned, removed or
 * cleaned up. A shallow clone shares the reference's entries, while a deep clone copies the used
 * ones as long as a free entry is left. The duplicate tests build on such clones, many of which
 * start out equal and then differ by one change.
 */
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include "instrument/instruments_manager.h"

namespace
{
using P = FMEnvelopeParameter;
using Op = FMOperatorType;
using Users = std::multiset<int>;
using Ext = InstrumentSequenceExtendUnit;

template <class F>
std::string errorOf(F f)
{
	try {
		f();
	}
	catch (const std::exception& e) {
		return e.what();
	}
	return "no error";
}

// Reduces units of either sort to their data values in order, so sequences with and without
// subdata compare with the same std::vector<int>.
template <class Units>
std::vector<int> dataOf(const Units& units)
{
	std::vector<int> v;
	for (const auto& u : units) v.push_back(u.data);
	return v;
}

// One sequence kind seen through the manager's named operations, so every kind runs the same cases.
struct SequenceOps
{
	const char* name;
	// The int arguments are the entry number and then the value to append; set below takes entry
	// number, position and value in that order.
	std::function<void(InstrumentsManager&, int, int)> add;
	std::function<void(InstrumentsManager&, int)> remove;
	std::function<void(InstrumentsManager&, int, int, int)> set;
	std::function<std::vector<int>(InstrumentsManager&, int)> data;
	std::function<bool(InstrumentsManager&, int, const InstrumentSequenceLoop&)> addLoop;
	std::function<InstrumentSequenceLoopRoot(InstrumentsManager&, int)> root;
	std::function<void(InstrumentsManager&, int, const InstrumentSequenceRelease&)> setRelease;
	std::function<InstrumentSequenceRelease(InstrumentsManager&, int)> release;
	std::function<std::vector<int>(InstrumentsManager&)> entried;
	// Data of the one unit a new entry holds; it stays at position 0 in the shared test, so
	// appended values start at position 1.
	int defaultData;
};

// Pastes the kind into the method names, so BASE_OPS(PanFM, 3) calls addPanFMSequenceData(),
// getPanFMSequence() and so on, and uses the kind as the trace name. A kind fits only if the
// manager has the whole set under that naming pattern. The order of the lambdas must match the
// fields of SequenceOps, since they are filled by position.
#define BASE_OPS(Kind, def) \
	SequenceOps { #Kind, \
		[](InstrumentsManager& m, int n, int d) { m.add##Kind##SequenceData(n, d); }, \
		[](InstrumentsManager& m, int n) { m.remove##Kind##SequenceData(n); }, \
		[](InstrumentsManager& m, int n, int p, int d) { m.set##Kind##SequenceData(n, p, d); }, \
		[](InstrumentsManager& m, int n) { return dataOf(m.get##Kind##Sequence(n)); }, \
		[](InstrumentsManager& m, int n, const InstrumentSequenceLoop& l) { return m.add##Kind##Loop(n, l); }, \
		[](InstrumentsManager& m, int n) { return m.get##Kind##LoopRoot(n); }, \
		[](InstrumentsManager& m, int n, const InstrumentSequenceRelease& r) { m.set##Kind##Release(n, r); }, \
		[](InstrumentsManager& m, int n) { return m.get##Kind##Release(n); }, \
		[](InstrumentsManager& m) { return m.get##Kind##EntriedIndices(); }, def }

// Same as BASE_OPS, but for kinds whose units carry subdata: the plain int is wrapped by
// makeOnlyDataUnit() before it is added or set. Loops and releases do not depend on the unit type.
#define EXT_OPS(Kind, def) \
	SequenceOps { #Kind, \
		[](InstrumentsManager& m, int n, int d) { m.add##Kind##SequenceData(n, Ext::makeOnlyDataUnit(d)); }, \
		[](InstrumentsManager& m, int n) { m.remove##Kind##SequenceData(n); }, \
		[](InstrumentsManager& m, int n, int p, int d) { m.set##Kind##SequenceData(n, p, Ext::makeOnlyDataUnit(d)); }, \
		[](InstrumentsManager& m, int n) { return dataOf(m.get##Kind##Sequence(n)); }, \
		[](InstrumentsManager& m, int n, const InstrumentSequenceLoop& l) { return m.add##Kind##Loop(n, l); }, \
		[](InstrumentsManager& m, int n) { return m.get##Kind##LoopRoot(n); }, \
		[](InstrumentsManager& m, int n, const InstrumentSequenceRelease& r) { m.set##Kind##Release(n, r); }, \
		[](InstrumentsManager& m, int n) { return m.get##Kind##Release(n); }, \
		[](InstrumentsManager& m) { return m.get##Kind##EntriedIndices(); }, def }

// The operator sequence has a table per envelope parameter, so its calls take an extra argument
// that the macros cannot supply; TL3 serves as the example. The lambdas capture nothing and
// receive the manager as an argument, so this table can serve managers that are created later.
const SequenceOps SEQUENCE_KINDS[] = {
	SequenceOps { "OperatorSequenceFM TL3",
		[](InstrumentsManager& m, int n, int d) { m.addOperatorSequenceFMSequenceData(P::TL3, n, d); },
		[](InstrumentsManager& m, int n) { m.removeOperatorSequenceFMSequenceData(P::TL3, n); },
		[](InstrumentsManager& m, int n, int p, int d) { m.setOperatorSequenceFMSequenceData(P::TL3, n, p, d); },
		[](InstrumentsManager& m, int n) { return dataOf(m.getOperatorSequenceFMSequence(P::TL3, n)); },
		[](InstrumentsManager& m, int n, const InstrumentSequenceLoop& l) { return m.addOperatorSequenceFMLoop(P::TL3, n, l); },
		[](InstrumentsManager& m, int n) { return m.getOperatorSequenceFMLoopRoot(P::TL3, n); },
		[](InstrumentsManager& m, int n, const InstrumentSequenceRelease& r) { m.setOperatorSequenceFMRelease(P::TL3, n, r); },
		[](InstrumentsManager& m, int n) { return m.getOperatorSequenceFMRelease(P::TL3, n); },
		[](InstrumentsManager& m) { return m.getOperatorSequenceFMEntriedIndices(P::TL3); }, 0 },
	BASE_OPS(ArpeggioFM, 48), BASE_OPS(PitchFM, 127), BASE_OPS(PanFM, 3),
	EXT_OPS(WaveformSSG, 0), BASE_OPS(ToneNoiseSSG, 0), EXT_OPS(EnvelopeSSG, 15), BASE_OPS(ArpeggioSSG, 48), BASE_OPS(PitchSSG, 127),
	BASE_OPS(EnvelopeADPCM, 255), BASE_OPS(ArpeggioADPCM, 48), BASE_OPS(PitchADPCM, 127), BASE_OPS(PanADPCM, 3),
};
}

TEST(PropertyOperationsTest, EverySequenceKindEditsUnitsLoopsAndRelease)
{
	for (const auto& k : SEQUENCE_KINDS) {
		SCOPED_TRACE(k.name);
		InstrumentsManager m(true);
		EXPECT_EQ(k.data(m, 5), std::vector<int>({ k.defaultData }));
		// Values every kind stores (pans hold 0-3).
		k.add(m, 5, 2);
		EXPECT_EQ(k.data(m, 5), std::vector<int>({ k.defaultData, 2 }));
		// The root ends on the last unit, so two units put its end at 1, and removing one brings
		// it back to 0.
		EXPECT_EQ(k.root(m, 5).getEndPos(), 1);
		EXPECT_EQ(k.entried(m), std::vector<int>({ 5 }));
		k.remove(m, 5);
		EXPECT_EQ(k.data(m, 5), std::vector<int>({ k.defaultData }));
		EXPECT_EQ(k.root(m, 5).getEndPos(), 0);

		// The last unit stays.
		k.remove(m, 5);
		EXPECT_EQ(k.data(m, 5), std::vector<int>({ k.defaultData }));

		// A release at the removed unit goes; one before it stays.
		k.add(m, 6, 1);
		// The units are now at positions 0-2: the default, 1 and 2. The release at 2 points at the
		// unit about to be removed and would otherwise point past the end.
		k.add(m, 6, 2);
		k.setRelease(m, 6, InstrumentSequenceRelease(InstrumentSequenceRelease::FixedRelease, 2));
		k.remove(m, 6);
		EXPECT_EQ(k.release(m, 6), InstrumentSequenceRelease());
		k.add(m, 6, 2);
		k.setRelease(m, 6, InstrumentSequenceRelease(InstrumentSequenceRelease::FixedRelease, 1));
		k.remove(m, 6);
		EXPECT_EQ(k.release(m, 6), InstrumentSequenceRelease(InstrumentSequenceRelease::FixedRelease, 1));

		// Two units are left, so 0 and 1 are the valid positions; 2 is the first one past the end,
		// and neither failed call may alter the data.
		EXPECT_THROW(k.set(m, 6, 2, 0), std::out_of_range);
		EXPECT_THROW(k.set(m, 6, -1, 0), std::out_of_range);
		EXPECT_EQ(k.data(m, 6), std::vector<int>({ k.defaultData, 1 }));
		k.set(m, 6, 1, 0);
		EXPECT_EQ(k.data(m, 6), std::vector<int>({ k.defaultData, 0 }));

		// The root handed out shares the entry's own loops.
		EXPECT_TRUE(k.addLoop(m, 6, InstrumentSequenceLoop(0, 1, 2)));
		// The loop is changed through one returned root, then a second call fetches another root.
		// Seeing 4 there means the loop objects are shared and not copied, so a caller who changes
		// them changes the entry.
		k.root(m, 6).getInnerLoops().at(0)->setTimes(4);
		EXPECT_EQ(k.root(m, 6).getInnerLoops().at(0)->getTimes(), 4);

		EXPECT_THROW(k.data(m, 128), std::out_of_range);
		EXPECT_THROW(k.add(m, -1, 0), std::out_of_range);
	}
}

TEST(PropertyOperationsTest, ExtendUnitsAreReplacedWhole)
{
	InstrumentsManager m(true);
	// Entry 0 already has its default unit, so the ratio unit lands at position 1. The shift unit
	// that replaces it must bring its own data and subdata, with nothing of the ratio unit left
	// over.
	m.addWaveformSSGSequenceData(0, Ext::makeRatioUnit(2, 1, 3));
	m.setWaveformSSGSequenceData(0, 1, Ext::makeShiftUnit(4, -2));
	EXPECT_EQ(m.getWaveformSSGSequence(0).at(1), Ext::makeShiftUnit(4, -2));
}

TEST(PropertyOperationsTest, LoopOperationsGoToTheRoot)
{
	InstrumentsManager m(true);
	// With the default unit this makes eight units, positions 0-7. i % 4 keeps the values within
	// 0-3, the range pans accept.
	for (int i = 0; i < 7; ++i) m.addPanADPCMSequenceData(1, i % 4);
	EXPECT_TRUE(m.addPanADPCMLoop(1, InstrumentSequenceLoop(2, 6, 2)));
	EXPECT_TRUE(m.addPanADPCMLoop(1, InstrumentSequenceLoop(3, 4, 3)));
	// 1-3 starts before the loop 2-6 and ends inside it. A loop may lie inside another, as 3-4
	// does, but it may not cross the other's edge.
	EXPECT_FALSE(m.addPanADPCMLoop(1, InstrumentSequenceLoop(1, 3, 2)));
	// The pair 3, 4 names the loop to change; its new span 3-5 still fits inside 2-6. From here on
	// it has to be named as 3, 5.
	EXPECT_TRUE(m.changePanADPCMLoop(1, 3, 4, InstrumentSequenceLoop(3, 5, 3)));
	EXPECT_EQ(m.getPanADPCMLoopRoot(1).getAllInnerLoops(), std::vector<InstrumentSequenceLoop>({ { 2, 6, 2 }, { 3, 5, 3 } }));
	m.removePanADPCMLoop(1, 3, 5);
	EXPECT_EQ(m.getPanADPCMLoopRoot(1).getAllInnerLoops(), std::vector<InstrumentSequenceLoop>({ { 2, 6, 2 } }));
	m.clearPanADPCMLoops(1);
	EXPECT_FALSE(m.getPanADPCMLoopRoot(1).hasInnerLoops());
	EXPECT_EQ(m.getPanADPCMLoopRoot(1).getEndPos(), 7);
}

// What no file could keep is refused, so every sequence saves and reopens as it is.
TEST(PropertyOperationsTest, SequencesRefuseWhatTheFilesCannotKeep)
{
	InstrumentsManager m(true);
	// The values lie outside what the kinds store: pans hold 0-3, 256 is one above the ADPCM
	// envelope's default of 255, and 65536 no longer fits in 16 bits. The calls neither return a
	// result nor throw, so the unchanged size of 1 is the sign of refusal.
	m.addPanFMSequenceData(1, 4);
	m.addPanADPCMSequenceData(1, -1);
	m.addEnvelopeADPCMSequenceData(1, 256);
	m.addArpeggioFMSequenceData(1, 0x10000);
	EXPECT_EQ(m.getPanFMSequence(1).size(), 1u);
	EXPECT_EQ(m.getPanADPCMSequence(1).size(), 1u);
	EXPECT_EQ(m.getEnvelopeADPCMSequence(1).size(), 1u);
	EXPECT_EQ(m.getArpeggioFMSequence(1).size(), 1u);

	// Releases: on a unit only, absolute and relative ones for envelopes only.
	m.setArpeggioFMRelease(1, InstrumentSequenceRelease(InstrumentSequenceRelease::FixedRelease, 1));
	// Entry 1 has a single unit at position 0, so the fixed release at 1 above has nothing to sit
	// on. The pitch release has a good position and fails by its kind alone; the same release is
	// accepted for an envelope.
	m.setPitchFMRelease(1, InstrumentSequenceRelease(InstrumentSequenceRelease::RelativeRelease, 0));
	m.setEnvelopeADPCMRelease(1, InstrumentSequenceRelease(InstrumentSequenceRelease::RelativeRelease, 0));
	EXPECT_EQ(m.getArpeggioFMRelease(1), InstrumentSequenceRelease());
	EXPECT_EQ(m.getPitchFMRelease(1), InstrumentSequenceRelease());
	EXPECT_EQ(m.getEnvelopeADPCMRelease(1), InstrumentSequenceRelease(InstrumentSequenceRelease::RelativeRelease, 0));

	// A fixed type belongs to arpeggios.
	m.setPitchFMType(1, SequenceType::Fixed);
	m.setArpeggioFMType(1, SequenceType::Fixed);
	EXPECT_EQ(m.getPitchFMType(1), SequenceType::Absolute);
	EXPECT_EQ(m.getArpeggioFMType(1), SequenceType::Fixed);

	// Loops: inside the units, 1 to 255 times.
	m.addArpeggioFMSequenceData(1, 3);
	// Two units give positions 0 and 1, so a loop ending at 2 is outside. The counts 0 and 256 lie
	// just beyond the limits, 255 is the highest allowed, and changing a loop to a count of 0 is
	// refused just as adding one is.
	EXPECT_FALSE(m.addArpeggioFMLoop(1, InstrumentSequenceLoop(0, 2, 2)));
	EXPECT_FALSE(m.addArpeggioFMLoop(1, InstrumentSequenceLoop(0, 1, 0)));
	EXPECT_FALSE(m.addArpeggioFMLoop(1, InstrumentSequenceLoop(0, 1, 256)));
	EXPECT_TRUE(m.addArpeggioFMLoop(1, InstrumentSequenceLoop(0, 1, 255)));
	EXPECT_FALSE(m.changeArpeggioFMLoop(1, 0, 1, InstrumentSequenceLoop(0, 1, 0)));
}

TEST(PropertyOperationsTest, EntriedIndicesPerFamily)
{
	InstrumentsManager m(true);
	m.addInstrument(0, InstrumentType::FM, "fm");
	m.setInstrumentFMArpeggioEnabled(0, Op::All, true);
	m.addInstrument(1, InstrumentType::ADPCM, "adpcm");
	m.setEnvelopeFMParameter(4, P::FB, 1);
	m.setLFOFMParameter(2, FMLFOParameter::FREQ, 3);
	m.storeSampleADPCMRawSample(6, std::vector<std::uint8_t>(10, 1));
	// Used but unedited envelope 0 is not listed; used arpeggio 0 is.
	EXPECT_EQ(m.getEnvelopeFMEntriedIndices(), std::vector<int>({ 4 }));
	EXPECT_EQ(m.getLFOFMEntriedIndices(), std::vector<int>({ 2 }));
	EXPECT_EQ(m.getArpeggioFMEntriedIndices(), std::vector<int>({ 0 }));
	EXPECT_EQ(m.getSampleADPCMEntriedIndices(), std::vector<int>({ 6 }));
	// A valid sample is used or edited: 0 counts because instrument 1 plays it, although it was
	// not edited, while the entried list above asks for an edit and gives 6 alone.
	EXPECT_EQ(m.getSampleADPCMValidIndices(), std::vector<int>({ 0, 6 }));
}

TEST(PropertyOperationsTest, UnusedSamplesAreCleared)
{
	InstrumentsManager m(true);
	m.addInstrument(0, InstrumentType::ADPCM, "a");
	m.storeSampleADPCMRawSample(0, std::vector<std::uint8_t>(64, 1));
	// Sample 3 has data but no user, so it is cleared along with its range and start address.
	// Sample 0 has the same bytes and is kept because instrument 0 uses it.
	m.storeSampleADPCMRawSample(3, std::vector<std::uint8_t>(64, 1));
	m.setSampleADPCMRepeatrange(3, { 1, 1 });
	m.setSampleADPCMStartAddress(3, 9);
	m.clearUnusedSamplesADPCM();
	EXPECT_EQ(m.getSampleADPCMRawSample(3), std::vector<std::uint8_t>({ 0 }));
	EXPECT_EQ(m.getSampleADPCMRepeatRange(3), SampleRepeatRange());
	EXPECT_EQ(m.getSampleADPCMStartAddress(3), 0u);
	EXPECT_EQ(m.getSampleADPCMRawSample(0).size(), 64u);
	EXPECT_EQ(m.getSampleADPCMUsers(0), Users({ 0 }));
}

TEST(PropertyOperationsTest, EntryErrorsPassThrough)
{
	InstrumentsManager m(true);
	struct Case
	{
		const char* name;
		std::function<void()> call;
	};
	const Case cases[] = {
		{ "operator 4", [&] { m.setEnvelopeFMOperatorEnabled(0, 4, true); } },
		{ "envelope parameter 42", [&] { m.getEnvelopeFMParameter(0, static_cast<P>(42)); } },
		{ "LFO parameter 8", [&] { m.getLFOFMparameter(0, static_cast<FMLFOParameter>(8)); } },
		{ "sample 128", [&] { m.getSampleADPCMRootDeltaN(128); } },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_THROW(c.call(), std::out_of_range);
	}
	// Empty data is refused through the return value and not by an exception, so callers have to
	// look at it.
	EXPECT_FALSE(m.storeSampleADPCMRawSample(0, std::vector<std::uint8_t>()));
}

TEST(AssignmentTest, SingleSlotsMoveTheirUsers)
{
	InstrumentsManager m(true);
	m.addInstrument(0, InstrumentType::FM, "fm");
	struct Case
	{
		const char* name;
		std::function<void()> call;
		// The number the instrument names after the step, which it keeps with the slot off; lfo5
		// and lfo7 are the users of those two entries.
		int lfo;
		Users lfo5, lfo7;
	};
	// The steps run in order on one manager, so each begins where the one before ended, and
	// reordering them breaks the expectations. Switching on twice must not add a second use, which
	// the multiset would show as { 0, 0 }.
	const Case steps[] = {
		{ "number while off", [&] { m.setInstrumentFMLFO(0, 5); }, 5, {}, {} },
		{ "switch on", [&] { m.setInstrumentFMLFOEnabled(0, true); }, 5, { 0 }, {} },
		{ "switch on again changes nothing", [&] { m.setInstrumentFMLFOEnabled(0, true); }, 5, { 0 }, {} },
		{ "number while on", [&] { m.setInstrumentFMLFO(0, 7); }, 7, {}, { 0 } },
		{ "bad number is refused", [&] { EXPECT_THROW(m.setInstrumentFMLFO(0, 128), std::out_of_range); }, 7, {}, { 0 } },
		{ "switch off", [&] { m.setInstrumentFMLFOEnabled(0, false); }, 7, {}, {} },
		{ "switch off again changes nothing", [&] { m.setInstrumentFMLFOEnabled(0, false); }, 7, {}, {} },
	};
	for (const auto& s : steps) {
		SCOPED_TRACE(s.name);
		s.call();
		EXPECT_EQ(m.getInstrumentFMLFO(0), s.lfo);
		EXPECT_EQ(m.getLFOFMUsers(5), s.lfo5);
		EXPECT_EQ(m.getLFOFMUsers(7), s.lfo7);
	}
}

TEST(AssignmentTest, EverySlotKeepsUsersExact)
{
	struct Case
	{
		const char* name;
		InstrumentType type;
		// The three functions must address the same slot and the same table, or a row would check
		// users that its own changes do not touch.
		std::function<void(InstrumentsManager&, bool)> enable;
		std::function<void(InstrumentsManager&, int)> choose;
		std::function<Users(InstrumentsManager&, int)> users;
	};
	const Case cases[] = {
		{ "FM pan", InstrumentType::FM, [](auto& m, bool on) { m.setInstrumentFMPanEnabled(0, on); },
		  [](auto& m, int k) { m.setInstrumentFMPan(0, k); }, [](auto& m, int k) { return m.getPanFMUsers(k); } },
		{ "FM operator sequence KS2", InstrumentType::FM, [](auto& m, bool on) { m.setInstrumentFMOperatorSequenceEnabled(0, P::KS2, on); },
		  [](auto& m, int k) { m.setInstrumentFMOperatorSequence(0, P::KS2, k); }, [](auto& m, int k) { return m.getOperatorSequenceFMUsers(P::KS2, k); } },
		{ "FM pitch op 4", InstrumentType::FM, [](auto& m, bool on) { m.setInstrumentFMPitchEnabled(0, Op::Op4, on); },
		  [](auto& m, int k) { m.setInstrumentFMPitch(0, Op::Op4, k); }, [](auto& m, int k) { return m.getPitchFMUsers(k); } },
		{ "SSG waveform", InstrumentType::SSG, [](auto& m, bool on) { m.setInstrumentSSGWaveformEnabled(0, on); },
		  [](auto& m, int k) { m.setInstrumentSSGWaveform(0, k); }, [](auto& m, int k) { return m.getWaveformSSGUsers(k); } },
		{ "SSG tone/noise", InstrumentType::SSG, [](auto& m, bool on) { m.setInstrumentSSGToneNoiseEnabled(0, on); },
		  [](auto& m, int k) { m.setInstrumentSSGToneNoise(0, k); }, [](auto& m, int k) { return m.getToneNoiseSSGUsers(k); } },
		{ "SSG envelope", InstrumentType::SSG, [](auto& m, bool on) { m.setInstrumentSSGEnvelopeEnabled(0, on); },
		  [](auto& m, int k) { m.setInstrumentSSGEnvelope(0, k); }, [](auto& m, int k) { return m.getEnvelopeSSGUsers(k); } },
		{ "SSG arpeggio", InstrumentType::SSG, [](auto& m, bool on) { m.setInstrumentSSGArpeggioEnabled(0, on); },
		  [](auto& m, int k) { m.setInstrumentSSGArpeggio(0, k); }, [](auto& m, int k) { return m.getArpeggioSSGUsers(k); } },
		{ "SSG pitch", InstrumentType::SSG, [](auto& m, bool on) { m.setInstrumentSSGPitchEnabled(0, on); },
		  [](auto& m, int k) { m.setInstrumentSSGPitch(0, k); }, [](auto& m, int k) { return m.getPitchSSGUsers(k); } },
		{ "ADPCM envelope", InstrumentType::ADPCM, [](auto& m, bool on) { m.setInstrumentADPCMEnvelopeEnabled(0, on); },
		  [](auto& m, int k) { m.setInstrumentADPCMEnvelope(0, k); }, [](auto& m, int k) { return m.getEnvelopeADPCMUsers(k); } },
		{ "ADPCM arpeggio", InstrumentType::ADPCM, [](auto& m, bool on) { m.setInstrumentADPCMArpeggioEnabled(0, on); },
		  [](auto& m, int k) { m.setInstrumentADPCMArpeggio(0, k); }, [](auto& m, int k) { return m.getArpeggioADPCMUsers(k); } },
		{ "ADPCM pitch", InstrumentType::ADPCM, [](auto& m, bool on) { m.setInstrumentADPCMPitchEnabled(0, on); },
		  [](auto& m, int k) { m.setInstrumentADPCMPitch(0, k); }, [](auto& m, int k) { return m.getPitchADPCMUsers(k); } },
		{ "ADPCM pan", InstrumentType::ADPCM, [](auto& m, bool on) { m.setInstrumentADPCMPanEnabled(0, on); },
		  [](auto& m, int k) { m.setInstrumentADPCMPan(0, k); }, [](auto& m, int k) { return m.getPanADPCMUsers(k); } },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		InstrumentsManager m(true);
		m.addInstrument(0, c.type, "x");
		// Chosen while the slot is off, the number 3 is stored but gains no user until the slot is
		// switched on.
		c.choose(m, 3);
		EXPECT_EQ(c.users(m, 3), Users());
		c.enable(m, true);
		EXPECT_EQ(c.users(m, 3), Users({ 0 }));
		c.choose(m, 9);
		EXPECT_EQ(c.users(m, 3), Users());
		EXPECT_EQ(c.users(m, 9), Users({ 0 }));
		// The bad index has to be found before the old use is given up, or entry 9 would be left
		// with no user while the slot still names it.
		EXPECT_THROW(c.choose(m, -1), std::out_of_range);
		EXPECT_EQ(c.users(m, 9), Users({ 0 }));
		// Removing the instrument takes exactly what the slot added.
		m.removeInstrument(0);
		EXPECT_EQ(c.users(m, 9), Users());
	}
}

TEST(AssignmentTest, OperatorTypesCountSeparately)
{
	InstrumentsManager m(true);
	m.addInstrument(2, InstrumentType::FM, "fm");
	// The general slot and Op2 name the same entry, so it has two uses by one instrument.
	// Switching Op2 off must take away one of them, not both, which is what erasing from a
	// multiset by value would do.
	m.setInstrumentFMArpeggio(2, Op::All, 3);
	m.setInstrumentFMArpeggioEnabled(2, Op::All, true);
	m.setInstrumentFMArpeggio(2, Op::Op2, 3);
	m.setInstrumentFMArpeggioEnabled(2, Op::Op2, true);
	EXPECT_EQ(m.getArpeggioFMUsers(3), Users({ 2, 2 }));
	m.setInstrumentFMArpeggioEnabled(2, Op::Op2, false);
	EXPECT_EQ(m.getArpeggioFMUsers(3), Users({ 2 }));
	m.setInstrumentFMEnvelopeResetEnabled(2, Op::Op1, true);
	EXPECT_EQ(m.getArpeggioFMUsers(3), Users({ 2 }));
	EXPECT_TRUE(std::dynamic_pointer_cast<InstrumentFM>(m.getInstrumentSharedPtr(2))->getEnvelopeResetEnabled(Op::Op1));

	// SSGEG1 has no operator sequence table, and 5 matches none of the operator types, so both
	// calls are refused by the lookup and not by the instrument number.
	EXPECT_THROW(m.setInstrumentFMOperatorSequenceEnabled(2, P::SSGEG1, true), std::out_of_range);
	EXPECT_THROW(m.setInstrumentFMArpeggioEnabled(2, static_cast<Op>(5), true), std::out_of_range);
	for (int k = 0; k < 128; ++k) ASSERT_TRUE(m.getOperatorSequenceFMUsers(P::AL, k).empty());

	// Choosing the envelope that is already chosen must neither double the use nor drop it. The
	// number is read back because creation picks it.
	const int env = m.getInstrumentFMEnvelope(2);
	m.setInstrumentFMEnvelope(2, env);
	EXPECT_EQ(m.getEnvelopeFMUsers(env), Users({ 2 }));
	m.setInstrumentFMEnvelope(2, 40);
	EXPECT_EQ(m.getEnvelopeFMUsers(env), Users());
	EXPECT_EQ(m.getEnvelopeFMUsers(40), Users({ 2 }));
}

TEST(AssignmentTest, AlwaysUsedSamplesAndKitKeys)
{
	InstrumentsManager m(true);
	m.addInstrument(1, InstrumentType::ADPCM, "a");
	// An ADPCM instrument has no switch for its sample, so the failed change must leave both the
	// number 0 and its use in place.
	EXPECT_THROW(m.setInstrumentADPCMSample(1, 128), std::out_of_range);
	EXPECT_EQ(m.getInstrumentADPCMSample(1), 0);
	EXPECT_EQ(m.getSampleADPCMUsers(0), Users({ 1 }));

	m.addInstrument(4, InstrumentType::Drumkit, "kit");
	auto kit = std::dynamic_pointer_cast<InstrumentDrumkit>(m.getInstrumentSharedPtr(4));
	// Switching on a key without an assignment creates one with sample 0 and pan 3, and registers
	// the kit next to instrument 1.
	m.setInstrumentDrumkitSamplesEnabled(4, 60, true);
	EXPECT_EQ(kit->getSampleNumber(60), 0);
	EXPECT_EQ(kit->getPan(60), 3);
	EXPECT_EQ(m.getSampleADPCMUsers(0), Users({ 1, 4 }));
	m.setInstrumentDrumkitSamples(4, 60, 5);
	m.setInstrumentDrumkitSamplesEnabled(4, 62, true);
	m.setInstrumentDrumkitSamples(4, 62, 5);
	EXPECT_EQ(m.getSampleADPCMUsers(5), Users({ 4, 4 }));
	m.setInstrumentDrumkitSamplesEnabled(4, 62, true);  // already assigned: nothing changes
	EXPECT_EQ(kit->getSampleNumber(62), 5);
	EXPECT_EQ(m.getSampleADPCMUsers(5), Users({ 4, 4 }));
	m.setInstrumentDrumkitSamplesEnabled(4, 60, false);
	EXPECT_EQ(m.getSampleADPCMUsers(5), Users({ 4 }));
	EXPECT_FALSE(m.getInstrumentDrumkitSamplesEnabled(4, 60));
	// Setting a pitch on a key without an assignment is ignored and does not create one, whereas
	// reading or setting its sample number and switching it off throw.
	m.setInstrumentDrumkitPitch(4, 61, 12);
	EXPECT_FALSE(kit->getSampleEnabled(61));
	EXPECT_THROW(m.getInstrumentDrumkitSamples(4, 61), std::out_of_range);
	EXPECT_THROW(m.setInstrumentDrumkitSamples(4, 61, 2), std::out_of_range);
	EXPECT_THROW(m.setInstrumentDrumkitSamplesEnabled(4, 61, false), std::out_of_range);
	EXPECT_THROW(m.setInstrumentDrumkitSamples(4, 62, 300), std::out_of_range);
	EXPECT_EQ(m.getSampleADPCMUsers(5), Users({ 4 }));
}

TEST(CloneTest, ShallowClonesShareEveryEntry)
{
	InstrumentsManager m(true);
	m.addInstrument(0, InstrumentType::FM, "fm");
	m.setInstrumentFMEnvelope(0, 2);
	m.setInstrumentFMPan(0, 1);
	m.setInstrumentFMPanEnabled(0, true);
	m.setInstrumentFMArpeggio(0, Op::All, 3);
	m.setInstrumentFMArpeggioEnabled(0, Op::All, true);
	m.setInstrumentFMPitch(0, Op::Op1, 8);  // off, but its number is copied too
	m.setInstrumentFMEnvelopeResetEnabled(0, Op::Op3, true);
	m.cloneInstrument(5, 0);
	EXPECT_EQ(m.getInstrumentName(5), "fm");
	EXPECT_EQ(m.getInstrumentFMEnvelope(5), 2);
	// Both instruments are registered on the same entries, because a shallow clone takes over
	// numbers and switches and copies no entry.
	EXPECT_EQ(m.getEnvelopeFMUsers(2), Users({ 0, 5 }));
	EXPECT_EQ(m.getPanFMUsers(1), Users({ 0, 5 }));
	EXPECT_EQ(m.getArpeggioFMUsers(3), Users({ 0, 5 }));
	EXPECT_EQ(m.getInstrumentFMPitch(5, Op::Op1), 8);
	EXPECT_FALSE(m.getInstrumentFMPitchEnabled(5, Op::Op1));
	EXPECT_TRUE(std::dynamic_pointer_cast<InstrumentFM>(m.getInstrumentSharedPtr(5))->getEnvelopeResetEnabled(Op::Op3));
	EXPECT_EQ(m.getEnvelopeFMUsers(1), Users());  // the creation-time envelope was given back
	m.addPanFMSequenceData(1, 2);
	EXPECT_EQ(std::dynamic_pointer_cast<InstrumentFM>(m.getInstrumentSharedPtr(5))->getPanSequence().size(), 2u);

	m.addInstrument(1, InstrumentType::Drumkit, "kit");
	m.setInstrumentDrumkitSamplesEnabled(1, 36, true);
	m.setInstrumentDrumkitSamples(1, 36, 2);
	m.setInstrumentDrumkitPitch(1, 36, 3);
	m.setInstrumentDrumkitPan(1, 36, 1);
	m.setInstrumentDrumkitSamplesEnabled(1, 38, true);
	m.setInstrumentDrumkitSamples(1, 38, 2);
	m.cloneInstrument(6, 1);
	auto kit = std::dynamic_pointer_cast<InstrumentDrumkit>(m.getInstrumentSharedPtr(6));
	EXPECT_EQ(kit->getPitch(36), 3);
	EXPECT_EQ(kit->getPan(36), 1);
	EXPECT_EQ(kit->getSampleNumber(38), 2);
	// Two keys on sample 2 count twice for the kit, and its clone adds two more.
	EXPECT_EQ(m.getSampleADPCMUsers(2), Users({ 1, 1, 6, 6 }));

	m.addInstrument(2, InstrumentType::ADPCM, "adpcm");
	m.setInstrumentADPCMPan(2, 4);
	m.setInstrumentADPCMPanEnabled(2, true);
	m.cloneInstrument(7, 2);
	EXPECT_EQ(m.getPanADPCMUsers(4), Users({ 2, 7 }));

	EXPECT_THROW(m.cloneInstrument(128, 0), std::out_of_range);
	EXPECT_EQ(m.getEnvelopeFMUsers(2), Users({ 0, 5 }));
}

TEST(CloneTest, DeepClonesCopyWhatTheReferenceUses)
{
	InstrumentsManager m(true);
	m.addInstrument(0, InstrumentType::SSG, "a");
	m.addInstrument(1, InstrumentType::SSG, "b");
	m.addInstrument(3, InstrumentType::SSG, "ref");
	// Waveforms 0 and 1 are used by instruments 0 and 1, and 4 by the reference, which makes 2 the
	// first free entry for the copy.
	m.setInstrumentSSGWaveformEnabled(0, true);  // waveform 0
	m.setInstrumentSSGWaveform(1, 1);
	m.setInstrumentSSGWaveformEnabled(1, true);
	m.setInstrumentSSGWaveform(3, 4);
	m.setInstrumentSSGWaveformEnabled(3, true);
	m.addWaveformSSGSequenceData(4, InstrumentSequenceExtendUnit::makeOnlyDataUnit(2));
	m.addWaveformSSGLoop(4, InstrumentSequenceLoop(0, 1, 2));
	m.deepCloneInstrument(9, 3);
	EXPECT_EQ(m.getInstrumentSSGWaveform(9), 2);
	EXPECT_TRUE(m.getInstrumentSSGWaveformEnabled(9));
	EXPECT_EQ(m.getWaveformSSGUsers(2), Users({ 9 }));
	EXPECT_EQ(m.getWaveformSSGUsers(4), Users({ 3 }));
	EXPECT_EQ(m.getWaveformSSGSequence(2), m.getWaveformSSGSequence(4));
	// The copy's loops are its own.
	m.addWaveformSSGLoop(2, InstrumentSequenceLoop(1, 1, 3));
	// The copy had the loop 0-1 from entry 4. Taking it out of the copy must leave it in entry 4,
	// which would fail if both entries held the same root.
	m.removeWaveformSSGLoop(2, 0, 1);
	EXPECT_EQ(m.getWaveformSSGLoopRoot(4).getAllInnerLoops(), std::vector<InstrumentSequenceLoop>({ { 0, 1, 2 } }));
	EXPECT_FALSE(m.getInstrumentSSGToneNoiseEnabled(9));
}

TEST(CloneTest, DeepCloneCopiesASharedEntryOnce)
{
	InstrumentsManager m(true);
	m.addInstrument(0, InstrumentType::FM, "fm");
	// Five slots name arpeggio 6. Copied one slot at a time, they would end up on five separate
	// entries and lose the sharing.
	for (Op t : { Op::All, Op::Op1, Op::Op2, Op::Op3, Op::Op4 }) {
		m.setInstrumentFMArpeggio(0, t, 6);
		m.setInstrumentFMArpeggioEnabled(0, t, true);
	}
	m.setInstrumentFMPitch(0, Op::Op1, 2);
	m.setInstrumentFMPitchEnabled(0, Op::Op1, true);
	m.setInstrumentFMPitch(0, Op::Op3, 2);
	m.setInstrumentFMPitchEnabled(0, Op::Op3, true);
	m.addArpeggioFMSequenceData(6, 55);
	m.setEnvelopeFMParameter(0, P::FB, 3);
	m.deepCloneInstrument(1, 0);
	// The number of the copy is read and not assumed; what matters is that it is not 6 and that
	// the other slots agree with it.
	const int copy = m.getInstrumentFMArpeggio(1, Op::All);
	EXPECT_NE(copy, 6);
	for (Op t : { Op::Op1, Op::Op2, Op::Op3, Op::Op4 }) EXPECT_EQ(m.getInstrumentFMArpeggio(1, t), copy);
	EXPECT_EQ(m.getArpeggioFMUsers(copy), Users({ 1, 1, 1, 1, 1 }));
	EXPECT_EQ(m.getArpeggioFMSequence(copy).size(), 2u);
	EXPECT_EQ(m.getArpeggioFMEntriedIndices(), std::vector<int>({ copy, 6 }));
	const int pitchCopy = m.getInstrumentFMPitch(1, Op::Op1);
	// Op1 and Op3 share pitch 2 in the reference, so they share a single copy with two uses, while
	// the slots that are off add none.
	EXPECT_EQ(m.getInstrumentFMPitch(1, Op::Op3), pitchCopy);
	EXPECT_EQ(m.getPitchFMUsers(pitchCopy), Users({ 1, 1 }));
	const int env = m.getInstrumentFMEnvelope(1);
	EXPECT_NE(env, 0);
	EXPECT_EQ(m.getEnvelopeFMParameter(env, P::FB), 3);
	EXPECT_EQ(m.getEnvelopeFMUsers(env), Users({ 1 }));
	EXPECT_EQ(m.getEnvelopeFMUsers(0), Users({ 0 }));
}

TEST(CloneTest, DeepCloneOverwritesUnusedEditedEntries)
{
	InstrumentsManager m(true);
	m.setEnvelopeFMParameter(0, P::AL, 7);  // unused but edited
	m.addInstrument(0, InstrumentType::FM, "fm");  // flag on: takes envelope 1
	m.setEnvelopeFMParameter(1, P::FB, 2);
	m.deepCloneInstrument(1, 0);
	// The deep clone takes envelope 0 although it is edited and the flag is on; having no user is
	// enough. The whole entry is overwritten: AL goes from 7 to the reference's 4, and FB becomes
	// the 2 set on envelope 1.
	EXPECT_EQ(m.getInstrumentFMEnvelope(1), 0);
	EXPECT_EQ(m.getEnvelopeFMParameter(0, P::AL), 4);
	EXPECT_EQ(m.getEnvelopeFMParameter(0, P::FB), 2);
}

TEST(CloneTest, DeepCloneOfAKitCopiesEachSampleOnce)
{
	InstrumentsManager m(true);
	m.addInstrument(0, InstrumentType::Drumkit, "kit");
	m.setInstrumentDrumkitSamplesEnabled(0, 36, true);
	m.setInstrumentDrumkitSamples(0, 36, 7);
	m.setInstrumentDrumkitPitch(0, 36, 2);
	m.setInstrumentDrumkitSamplesEnabled(0, 38, true);
	m.setInstrumentDrumkitSamples(0, 38, 7);
	m.storeSampleADPCMRawSample(7, std::vector<std::uint8_t>(40, 9));
	m.deepCloneInstrument(1, 0);
	auto kit = std::dynamic_pointer_cast<InstrumentDrumkit>(m.getInstrumentSharedPtr(1));
	// Both keys played sample 7, so the clone's keys must agree on one new entry, which then has
	// two uses. Pitches belong to the keys and are carried over as they are.
	const int copy = kit->getSampleNumber(36);
	EXPECT_EQ(kit->getSampleNumber(38), copy);
	EXPECT_NE(copy, 7);
	EXPECT_EQ(kit->getPitch(36), 2);
	EXPECT_EQ(m.getSampleADPCMUsers(copy), Users({ 1, 1 }));
	EXPECT_EQ(m.getSampleADPCMRawSample(copy).size(), 40u);
}

TEST(CloneTest, DeepCloneIntoFullTablesSharesInsteadOfOverwriting)
{
	InstrumentsManager m(true);
	// Instruments 0-125 take sample n and pan n; the kit then uses samples 126 and 127. That fills
	// the sample table while pans 126 and 127 stay free, and instrument slot 127 is left for the
	// clone.
	for (int n = 0; n < 126; ++n) {
		m.addInstrument(n, InstrumentType::ADPCM, "a");
		m.setInstrumentADPCMSample(n, n);
		m.setInstrumentADPCMPan(n, n);
		m.setInstrumentADPCMPanEnabled(n, true);
	}
	m.addInstrument(126, InstrumentType::Drumkit, "kit");
	for (int key : { 126, 127 }) {
		m.setInstrumentDrumkitSamplesEnabled(126, key, true);
		m.setInstrumentDrumkitSamples(126, key, key);
	}
	// Guards the setup: with a free sample left, the clone would copy instead of share and the
	// checks below would prove nothing.
	for (int k = 0; k < 128; ++k) ASSERT_FALSE(m.getSampleADPCMUsers(k).empty()) << "sample " << k;
	m.storeSampleADPCMRawSample(20, std::vector<std::uint8_t>(33, 4));
	const auto before = m.getSampleADPCMRawSample(126);

	m.deepCloneInstrument(127, 20);
	// No sample entry is free: the clone shares the reference's sample rather than overwrite a used one.
	EXPECT_EQ(m.getInstrumentADPCMSample(127), 20);
	EXPECT_EQ(m.getSampleADPCMUsers(20), Users({ 20, 127 }));
	EXPECT_EQ(m.getSampleADPCMUsers(127), Users({ 126 }));
	EXPECT_EQ(m.getSampleADPCMRawSample(126), before);
	// Pans still have free entries, so the pan is copied.
	EXPECT_EQ(m.getInstrumentADPCMPan(127), 126);
	EXPECT_EQ(m.getPanADPCMUsers(126), Users({ 127 }));
	m.removeInstrument(127);
	// Removing the clone takes away its own use of the shared sample and leaves that of instrument
	// 20.
	EXPECT_EQ(m.getSampleADPCMUsers(20), Users({ 20 }));
}

TEST(DuplicateTest, InstrumentsWithEqualPropertiesAreDuplicates)
{
	struct Case
	{
		const char* name;
		std::function<void(InstrumentsManager&)> build;
		// Maps the number of a later instrument to the first one equal to it; an empty map means
		// no duplicates.
		std::unordered_map<int, int> expected;
	};
	auto fmPair = [](InstrumentsManager& m) {
		m.addInstrument(0, InstrumentType::FM, "a");
		m.addInstrument(1, InstrumentType::FM, "b");
		m.setInstrumentFMEnvelope(1, 0);
	};
	const Case cases[] = {
		{ "same entries, other names", fmPair, { { 1, 0 } } },
		{ "pan on in the later one only", [&](InstrumentsManager& m) { fmPair(m); m.setInstrumentFMPanEnabled(1, true); }, {} },
		{ "envelopes copied by value", [](InstrumentsManager& m) {
			  m.addInstrument(0, InstrumentType::FM, "a");
			  m.setEnvelopeFMParameter(0, P::FB, 4);
			  m.setInstrumentFMArpeggioEnabled(0, Op::All, true);
			  m.addArpeggioFMSequenceData(0, 52);
			  m.addArpeggioFMLoop(0, InstrumentSequenceLoop(0, 1, 3));
			  // The copies lie in other entries, so a match here means that values are compared
			  // and not entry numbers.
			  m.deepCloneInstrument(1, 0);
		  }, { { 1, 0 } } },
		{ "copied sequence with other loop times", [](InstrumentsManager& m) {
			  m.addInstrument(0, InstrumentType::SSG, "a");
			  m.setInstrumentSSGEnvelopeEnabled(0, true);
			  m.addEnvelopeSSGSequenceData(0, InstrumentSequenceExtendUnit::makeOnlyDataUnit(3));
			  m.addEnvelopeSSGLoop(0, InstrumentSequenceLoop(0, 1, 3));
			  m.deepCloneInstrument(1, 0);
			  // The clone has the same units and span; the loop count of 4 against 3 is the single
			  // difference and is enough.
			  m.changeEnvelopeSSGLoop(m.getInstrumentSSGEnvelope(1), 0, 1, InstrumentSequenceLoop(0, 1, 4));
		  }, {} },
		{ "three equal FM instruments and an SSG one", [](InstrumentsManager& m) {
			  // The FM instruments get separate envelopes with default values. 2 and 5 both map to
			  // 0 and not to each other, and the SSG instrument takes no part.
			  m.addInstrument(0, InstrumentType::FM, "a");
			  m.addInstrument(2, InstrumentType::FM, "b");
			  m.addInstrument(3, InstrumentType::SSG, "s");
			  m.addInstrument(5, InstrumentType::FM, "c");
		  }, { { 2, 0 }, { 5, 0 } } },
		{ "kits without keys", [](InstrumentsManager& m) {
			  m.addInstrument(0, InstrumentType::Drumkit, "a");
			  m.addInstrument(1, InstrumentType::Drumkit, "b");
		  }, { { 1, 0 } } },
		{ "kits with other pitches", [](InstrumentsManager& m) {
			  m.addInstrument(0, InstrumentType::Drumkit, "a");
			  m.setInstrumentDrumkitSamplesEnabled(0, 40, true);
			  m.cloneInstrument(1, 0);
			  m.setInstrumentDrumkitPitch(1, 40, 1);
		  }, {} },
		{ "ADPCM samples copied by value", [](InstrumentsManager& m) {
			  m.addInstrument(0, InstrumentType::ADPCM, "a");
			  m.storeSampleADPCMRawSample(0, std::vector<std::uint8_t>(50, 2));
			  m.deepCloneInstrument(1, 0);
			  m.addInstrument(2, InstrumentType::ADPCM, "c");
		  }, { { 1, 0 } } },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		InstrumentsManager m(true);
		c.build(m);
		EXPECT_EQ(m.getDuplicateInstrumentMap(), c.expected);
	}
}

// Instrument 1 is a deep clone of instrument 0, then one value of its own copies is changed:
// a value the chip plays makes the two sound different, one it does not play leaves them duplicates.
TEST(DuplicateTest, OnlyInstrumentsThatSoundTheSameAreDuplicates)
{
	using Build = std::function<void(InstrumentsManager&)>;
	struct Case
	{
		const char* name;
		Build source;
		Build change;  // on instrument 1's entries
		// True if the change must end the match, so that the map comes out empty; false if
		// instrument 1 must still map to 0.
		bool heard;
	};
	// Switches on a slot for each sort of FM property, because a deep clone copies the entries in
	// use and a change to an unused one would prove nothing.
	const Build fm = [](InstrumentsManager& m) {
		m.addInstrument(0, InstrumentType::FM, "fm");
		m.setInstrumentFMLFOEnabled(0, true);
		m.setInstrumentFMOperatorSequenceEnabled(0, P::AR1, true);
		m.setInstrumentFMArpeggioEnabled(0, Op::All, true);
		m.setInstrumentFMPitchEnabled(0, Op::Op1, true);
		m.setInstrumentFMPanEnabled(0, true);
	};
	const Build ssg = [](InstrumentsManager& m) {
		m.addInstrument(0, InstrumentType::SSG, "ssg");
		m.setInstrumentSSGWaveformEnabled(0, true);
		m.setInstrumentSSGToneNoiseEnabled(0, true);
		m.setInstrumentSSGEnvelopeEnabled(0, true);
	};
	const auto adpcm = [](bool repeats) {
		return Build([repeats](InstrumentsManager& m) {
			m.addInstrument(0, InstrumentType::ADPCM, "adpcm");
			m.storeSampleADPCMRawSample(0, std::vector<std::uint8_t>(128, 7));  // blocks 0-3
			m.setSampleADPCMRepeatEnabled(0, repeats);
			// Within blocks 0-3 this range leaves out both ends, so moving it to { 0, 2 } or { 0,
			// 3 } is a real change. It counts while the sample repeats; for one that plays once it
			// does not.
			m.setSampleADPCMRepeatrange(0, { 1, 2 });
			m.setInstrumentADPCMPanEnabled(0, true);
		});
	};
	const Build kit = [](InstrumentsManager& m) {
		m.addInstrument(0, InstrumentType::Drumkit, "kit");
		m.setInstrumentDrumkitSamplesEnabled(0, 40, true);
		m.storeSampleADPCMRawSample(0, std::vector<std::uint8_t>(128, 7));
		m.setSampleADPCMRepeatEnabled(0, true);
		m.setSampleADPCMRepeatrange(0, { 0, 3 });
	};
	// Looks up instrument 1's own sample entry at the time of the change; after the deep clone it
	// is no longer entry 0.
	const auto sample1 = [](InstrumentsManager& m) { return m.getInstrumentADPCMSample(1); };
	const auto kitSample1 = [](InstrumentsManager& m) { return m.getInstrumentDrumkitSamples(1, 40); };
	const Case cases[] = {
		{ "FM envelope value", fm, [](InstrumentsManager& m) { m.setEnvelopeFMParameter(m.getInstrumentFMEnvelope(1), P::TL1, 40); }, true },
		{ "FM operator switched off", fm, [](InstrumentsManager& m) { m.setEnvelopeFMOperatorEnabled(m.getInstrumentFMEnvelope(1), 2, false); }, true },
		{ "FM SSG-EG", fm, [](InstrumentsManager& m) { m.setEnvelopeFMParameter(m.getInstrumentFMEnvelope(1), P::SSGEG2, 8); }, true },
		{ "FM LFO value", fm, [](InstrumentsManager& m) { m.setLFOFMParameter(m.getInstrumentFMLFO(1), FMLFOParameter::PMS, 3); }, true },
		{ "FM operator sequence units", fm, [](InstrumentsManager& m) { m.addOperatorSequenceFMSequenceData(P::AR1, m.getInstrumentFMOperatorSequence(1, P::AR1), 9); }, true },
		{ "FM arpeggio type", fm, [](InstrumentsManager& m) { m.setArpeggioFMType(m.getInstrumentFMArpeggio(1, Op::All), SequenceType::Fixed); }, true },
		{ "FM pitch release", fm, [](InstrumentsManager& m) { m.setPitchFMRelease(m.getInstrumentFMPitch(1, Op::Op1), InstrumentSequenceRelease(InstrumentSequenceRelease::FixedRelease, 0)); }, true },
		{ "FM envelope reset", fm, [](InstrumentsManager& m) { m.setInstrumentFMEnvelopeResetEnabled(1, Op::Op3, true); }, true },
		{ "SSG waveform subdata", ssg, [](InstrumentsManager& m) { m.setWaveformSSGSequenceData(m.getInstrumentSSGWaveform(1), 0, Ext::makeRawUnit(0, 5)); }, true },
		{ "SSG tone/noise units", ssg, [](InstrumentsManager& m) { m.addToneNoiseSSGSequenceData(m.getInstrumentSSGToneNoise(1), 2); }, true },
		{ "SSG envelope loop", ssg, [](InstrumentsManager& m) {
			  const int e = m.getInstrumentSSGEnvelope(1);
			  m.addEnvelopeSSGSequenceData(e, Ext::makeOnlyDataUnit(3));
			  // The default sequence has one unit, so the second unit added above is needed before
			  // a loop over 0-1 is accepted.
			  m.addEnvelopeSSGLoop(e, InstrumentSequenceLoop(0, 1, 2));
		  }, true },
		{ "ADPCM repeat range while it repeats", adpcm(true), [&](InstrumentsManager& m) { m.setSampleADPCMRepeatrange(sample1(m), { 0, 2 }); }, true },
		{ "ADPCM repeat switch", adpcm(true), [&](InstrumentsManager& m) { m.setSampleADPCMRepeatEnabled(sample1(m), false); }, true },
		{ "ADPCM root key", adpcm(true), [&](InstrumentsManager& m) { m.setSampleADPCMRootKeyNumber(sample1(m), 61); }, true },
		{ "ADPCM root rate", adpcm(true), [&](InstrumentsManager& m) { m.setSampleADPCMRootDeltaN(sample1(m), 0x1000); }, true },
		{ "ADPCM sample bytes", adpcm(true), [&](InstrumentsManager& m) { m.storeSampleADPCMRawSample(sample1(m), std::vector<std::uint8_t>(128, 8)); }, true },
		{ "ADPCM pan release", adpcm(true), [](InstrumentsManager& m) { m.setPanADPCMRelease(m.getInstrumentADPCMPan(1), InstrumentSequenceRelease(InstrumentSequenceRelease::FixedRelease, 0)); }, true },
		{ "kit key's repeat range while it repeats", kit, [&](InstrumentsManager& m) { m.setSampleADPCMRepeatrange(kitSample1(m), { 3, 3 }); }, true },
		{ "kit key's pan", kit, [](InstrumentsManager& m) { m.setInstrumentDrumkitPan(1, 40, 1); }, true },
		{ "ADPCM repeat range of a sample that plays once", adpcm(false), [&](InstrumentsManager& m) { m.setSampleADPCMRepeatrange(sample1(m), { 0, 3 }); }, false },
		{ "ADPCM chip addresses", adpcm(true), [&](InstrumentsManager& m) {
			  m.setSampleADPCMStartAddress(sample1(m), 40);
			  m.setSampleADPCMStopAddress(sample1(m), 43);
		  }, false },
		{ "kit key's chip address", kit, [&](InstrumentsManager& m) { m.setSampleADPCMStartAddress(kitSample1(m), 12); }, false },
		{ "FM name", fm, [](InstrumentsManager& m) { m.setInstrumentName(1, "other"); }, false },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		InstrumentsManager m(true);
		c.source(m);
		m.deepCloneInstrument(1, 0);
		// Without this check a clone that already differed would make the rows with heard set pass
		// for the wrong reason.
		ASSERT_EQ(m.getDuplicateInstrumentMap(), (std::unordered_map<int, int> { { 1, 0 } })) << "the clone differs already";
		c.change(m);
		const std::unordered_map<int, int> expected = c.heard ? std::unordered_map<int, int>() : std::unordered_map<int, int> { { 1, 0 } };
		EXPECT_EQ(m.getDuplicateInstrumentMap(), expected) << (c.heard ? "taken for duplicates" : "not taken for duplicates");
	}
}

TEST(CleanUpTest, UnusedEntriesAreResetAndUsedOnesKept)
{
	InstrumentsManager m(true);
	m.addInstrument(0, InstrumentType::FM, "fm");
	m.setEnvelopeFMParameter(0, P::FB, 5);
	m.setInstrumentFMArpeggio(0, Op::All, 1);  // named but off: unused
	// Arpeggio 1 has an edit and a slot that names it, but the slot is off, so the cleaning resets
	// it to the single unit 48.
	m.addArpeggioFMSequenceData(1, 60);
	m.setInstrumentFMPan(0, 2);
	m.setInstrumentFMPanEnabled(0, true);
	m.addPanFMSequenceData(2, 1);
	m.setLFOFMParameter(9, FMLFOParameter::AMS, 2);
	m.addOperatorSequenceFMSequenceData(P::ML4, 3, 5);
	m.storeSampleADPCMRawSample(4, std::vector<std::uint8_t>(3, 3));
	auto oldPan = m.getPanFMIterator(2);
	m.clearUnusedInstrumentProperties();
	EXPECT_EQ(m.getEnvelopeFMParameter(0, P::FB), 5);
	EXPECT_EQ(dataOf(m.getArpeggioFMSequence(1)), std::vector<int>({ 48 }));
	// Pan 2 is used, so it keeps its default 3 and the added 1, and its user is still registered
	// afterwards.
	EXPECT_EQ(dataOf(m.getPanFMSequence(2)), std::vector<int>({ 3, 1 }));
	EXPECT_EQ(m.getLFOFMparameter(9, FMLFOParameter::AMS), 0);
	EXPECT_EQ(m.getOperatorSequenceFMSequence(P::ML4, 3).size(), 1u);
	EXPECT_EQ(m.getSampleADPCMRawSample(4).size(), 1u);
	EXPECT_EQ(m.getInstrumentIndices(), std::vector<int>({ 0 }));
	EXPECT_EQ(m.getPanFMUsers(2), Users({ 0 }));
}
