/*
 * Checks InstrumentsManager as the keeper of two linked things: 128 numbered instrument slots, and
 * tables of 128 numbered property entries that instruments refer to by number. The tests add,
 * replace, swap and remove instruments, then read back the users of an entry, a multiset of
 * instrument numbers with one count per use. Expected errors are compared word for word through
 * errorOf(), often followed by a check that the refused call changed nothing. Each test builds its
 * own managers, so no state passes from one to the next.
 */
#include <gtest/gtest.h>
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

// Turns the outcome of a call into text, so that an exact message can be compared in one EXPECT_EQ
// and a call that throws nothing shows up as "no error". Exceptions outside std::exception pass
// through and fail the test by themselves.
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

// The standard library's own words for a missing map key (they differ between library versions).
const std::string MAP_AT = [] {
	try {
		std::unordered_map<int, int>().at(0);
	}
	catch (const std::out_of_range& e) {
		return std::string(e.what());
	}
	return std::string();
}();
// This is libstdc++'s wording for std::array::at, so the exact comparisons hold with that library.
// Unlike MAP_AT it is written out, since the failing index is part of the text.
const std::string ARRAY_128 = "array::at: __n (which is 128) >= _Nm (which is 128)";
// An index of -1 becomes the largest std::size_t, 2^64 - 1, which is the number printed here with
// a 64-bit std::size_t.
const std::string ARRAY_MINUS_1 = "array::at: __n (which is 18446744073709551615) >= _Nm (which is 128)";
}

TEST(InstrumentsManagerTest, NewManagerHoldsDefaultTables)
{
	InstrumentsManager m(true);
	EXPECT_EQ(m.findFirstFreeInstrument(), 0);
	EXPECT_TRUE(m.getInstrumentIndices().empty());
	EXPECT_TRUE(m.getInstrumentNameList().empty());
	struct Case
	{
		const char* name;
		std::function<std::vector<int>(int)> sequence;
		std::vector<int> expected;
	};
	auto data = [](const auto& units) {
		std::vector<int> v;
		for (const auto& u : units) v.push_back(u.data);
		return v;
	};
	const Case cases[] = {
		{ "FM arpeggio", [&](int k) { return data(m.getArpeggioFMSequence(k)); }, { 48 } },
		{ "FM pitch", [&](int k) { return data(m.getPitchFMSequence(k)); }, { 127 } },
		{ "FM pan", [&](int k) { return data(m.getPanFMSequence(k)); }, { 3 } },
		{ "FM operator sequence DT4", [&](int k) { return data(m.getOperatorSequenceFMSequence(P::DT4, k)); }, { 0 } },
		{ "SSG waveform", [&](int k) { return data(m.getWaveformSSGSequence(k)); }, { 0 } },
		{ "SSG tone/noise", [&](int k) { return data(m.getToneNoiseSSGSequence(k)); }, { 0 } },
		{ "SSG envelope", [&](int k) { return data(m.getEnvelopeSSGSequence(k)); }, { 15 } },
		{ "SSG arpeggio", [&](int k) { return data(m.getArpeggioSSGSequence(k)); }, { 48 } },
		{ "SSG pitch", [&](int k) { return data(m.getPitchSSGSequence(k)); }, { 127 } },
		{ "ADPCM envelope", [&](int k) { return data(m.getEnvelopeADPCMSequence(k)); }, { 255 } },
		{ "ADPCM arpeggio", [&](int k) { return data(m.getArpeggioADPCMSequence(k)); }, { 48 } },
		{ "ADPCM pitch", [&](int k) { return data(m.getPitchADPCMSequence(k)); }, { 127 } },
		{ "ADPCM pan", [&](int k) { return data(m.getPanADPCMSequence(k)); }, { 3 } },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		for (int k : { 0, 64, 127 }) EXPECT_EQ(c.sequence(k), c.expected) << "entry " << k;
	}
	EXPECT_EQ(m.getArpeggioFMType(5), SequenceType::Absolute);
	EXPECT_EQ(m.getPitchADPCMType(5), SequenceType::Absolute);
	EXPECT_EQ(m.getWaveformSSGSequence(0).front().subdataType, InstrumentSequenceExtendUnit::NoSubdata);
	EXPECT_EQ(m.getEnvelopeFMParameter(127, P::AL), 4);
	EXPECT_EQ(m.getSampleADPCMRootKeyNumber(127), 60);
	// Nothing is used or edited, in any table.
	EXPECT_TRUE(m.getEnvelopeFMEntriedIndices().empty());
	EXPECT_TRUE(m.getLFOFMEntriedIndices().empty());
	EXPECT_TRUE(m.getSampleADPCMValidIndices().empty());
	EXPECT_TRUE(m.getArpeggioFMEntriedIndices().empty());
	EXPECT_TRUE(m.getEnvelopeSSGEntriedIndices().empty());
	// Walks the enumerators by value from 0 to DT4, so it relies on that whole run being
	// parameters with an operator sequence table.
	for (int p = 0; p <= static_cast<int>(P::DT4); ++p) EXPECT_TRUE(m.getOperatorSequenceFMEntriedIndices(static_cast<P>(p)).empty());
	// Entry 0 is a good index, so this error comes from the lookup by parameter: SSGEG1 has no
	// table. The next check turns that round, with a known parameter and a bad index.
	EXPECT_EQ(errorOf([&] { m.getOperatorSequenceFMSequence(P::SSGEG1, 0); }), MAP_AT);
	EXPECT_EQ(errorOf([&] { m.getOperatorSequenceFMSequence(P::AL, 128); }), ARRAY_128);
	EXPECT_EQ(errorOf([&] { m.getArpeggioFMSequence(-1); }), ARRAY_MINUS_1);
}

TEST(InstrumentsManagerTest, CreatedInstrumentsTakeFreeNumbers)
{
	InstrumentsManager m(true);
	m.addInstrument(0, InstrumentType::FM, "Instrument 00");
	EXPECT_EQ(m.getInstrumentName(0), "Instrument 00");
	// An FM instrument has no switch for its envelope, so creation registers it as a user at once;
	// the LFO starts switched off and entry 0 gains no user.
	EXPECT_EQ(m.getInstrumentFMEnvelope(0), 0);
	EXPECT_EQ(m.getEnvelopeFMUsers(0), Users({ 0 }));
	EXPECT_FALSE(m.getInstrumentFMLFOEnabled(0));
	EXPECT_EQ(m.getLFOFMUsers(0), Users());
	EXPECT_EQ(m.getInstrumentFMArpeggio(0, Op::Op3), 0);
	EXPECT_FALSE(m.getInstrumentFMArpeggioEnabled(0, Op::All));

	m.addInstrument(1, InstrumentType::FM, "second");
	// Envelope 0 is taken by instrument 0, so the search moves on to 1. LFO and operator sequence
	// 0 are still unused, because instrument 0 names them with the slots off, so both instruments
	// name entry 0.
	EXPECT_EQ(m.getInstrumentFMEnvelope(1), 1);
	EXPECT_EQ(m.getInstrumentFMLFO(1), 0);
	EXPECT_EQ(m.getInstrumentFMOperatorSequence(1, P::TL2), 0);

	m.addInstrument(2, InstrumentType::ADPCM, "sample");
	EXPECT_EQ(m.getInstrumentADPCMSample(2), 0);
	EXPECT_EQ(m.getSampleADPCMUsers(0), Users({ 2 }));
	m.addInstrument(3, InstrumentType::Drumkit, "kit");
	m.addInstrument(4, InstrumentType::SSG, "ssg");
	EXPECT_EQ(m.getInstrumentIndices(), std::vector<int>({ 0, 1, 2, 3, 4 }));
	EXPECT_EQ(m.getInstrumentNameList(), std::vector<std::string>({ "Instrument 00", "second", "sample", "kit", "ssg" }));
	EXPECT_EQ(m.findFirstFreeInstrument(), 5);

	// This overload ignores a number outside 0-127 without an error, and getInstrumentSharedPtr()
	// answers such a number with null. The overload that takes an instrument throws instead.
	for (int n : { -1, 128 }) {
		SCOPED_TRACE(n);
		m.addInstrument(n, InstrumentType::FM, "ignored");
		EXPECT_EQ(m.getInstrumentSharedPtr(n), nullptr);
	}
	EXPECT_EQ(m.getInstrumentIndices().size(), 5u);
	EXPECT_EQ(errorOf([&] { m.addInstrument(9, static_cast<InstrumentType>(7), "x"); }), "invalid instrument type");
	EXPECT_EQ(m.getInstrumentSharedPtr(9), nullptr);
}

TEST(InstrumentsManagerTest, FreeNumberSearchFollowsTheFlag)
{
	struct Case
	{
		const char* name;
		// True restricts the search to entries that are both unused and unedited; false lets it
		// take an unused entry even if it was edited.
		bool overwriteUnusedUnedited;
		int expectedArpeggio;
		bool entry0KeepsEdits;
	};
	// Entry 0 of the FM arpeggios is unused but edited.
	const Case cases[] = {
		{ "flag on skips edited", true, 1, true },
		{ "flag off takes edited", false, 0, true },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		InstrumentsManager m(c.overwriteUnusedUnedited);
		// Appending to the default unit leaves entry 0 with two units, 48 and 60, so a size of 2
		// means edits kept and 1 means reset.
		m.addArpeggioFMSequenceData(0, 60);
		m.addInstrument(0, InstrumentType::FM, "a");
		EXPECT_EQ(m.getInstrumentFMArpeggio(0, Op::All), c.expectedArpeggio);
		// Creation only looks for the number of a switched-off property; it does not wipe edits.
		EXPECT_EQ(m.getArpeggioFMSequence(0).size(), c.entry0KeepsEdits ? 2u : 1u);
	}

	// An explicit search is a claim: with the flag off the entry it hands out is reset for the caller.
	InstrumentsManager off(false);
	off.addArpeggioFMSequenceData(0, 60);
	EXPECT_EQ(off.findFirstAssignableArpeggioFM(), 0);
	EXPECT_EQ(off.getArpeggioFMSequence(0).size(), 1u);
	InstrumentsManager on(true);
	on.addArpeggioFMSequenceData(0, 60);
	// Entry 0 is edited and so passed over and left alone. Asking twice gives 1 both times, as the
	// search registers no user and so reserves nothing.
	EXPECT_EQ(on.findFirstAssignableArpeggioFM(), 1);
	EXPECT_EQ(on.getArpeggioFMSequence(0).size(), 2u);
	EXPECT_EQ(on.findFirstAssignableArpeggioFM(), 1);

	// Used entries are skipped whatever the flag; an edited envelope used by nobody is reset when claimed.
	InstrumentsManager envs(false);
	// The envelope is in use from creation, so creating the instrument claims entry 0 and wipes
	// the 5 back to the default 0, unlike the switched-off arpeggio above.
	envs.setEnvelopeFMParameter(0, P::FB, 5);
	envs.addInstrument(0, InstrumentType::FM, "a");
	EXPECT_EQ(envs.getInstrumentFMEnvelope(0), 0);
	EXPECT_EQ(envs.getEnvelopeFMParameter(0, P::FB), 0);

	// Samples are searched from a start.
	InstrumentsManager samples(false);
	// The search starts at the given number and takes entry 10 there, cutting its 5 bytes to a
	// single one, while entry 11 keeps its 5. A start outside 0-127 gives -1.
	samples.storeSampleADPCMRawSample(10, std::vector<std::uint8_t>(5, 1));
	samples.storeSampleADPCMRawSample(11, std::vector<std::uint8_t>(5, 1));
	EXPECT_EQ(samples.findFirstAssignableSampleADPCM(10), 10);
	EXPECT_EQ(samples.getSampleADPCMRawSample(10).size(), 1u);
	EXPECT_EQ(samples.getSampleADPCMRawSample(11).size(), 5u);
	EXPECT_EQ(samples.findFirstAssignableSampleADPCM(126), 126);
	EXPECT_EQ(samples.findFirstAssignableSampleADPCM(128), -1);
	EXPECT_EQ(samples.findFirstAssignableSampleADPCM(-3), -1);
}

TEST(InstrumentsManagerTest, FullTablesFallBackToTheLastEntry)
{
	InstrumentsManager m(true);
	// With no gaps, instrument n gets envelope n, so this fills both the slots and the envelope
	// table.
	for (int n = 0; n < 128; ++n) m.addInstrument(n, InstrumentType::FM, "fm");
	EXPECT_EQ(m.getInstrumentFMEnvelope(127), 127);
	EXPECT_EQ(m.findFirstFreeInstrument(), -1);
	EXPECT_EQ(m.findFirstAssignableEnvelopeFM(), -1);
	m.removeInstrument(5);
	m.setEnvelopeFMParameter(5, P::FB, 3);  // edited, and the flag is on: not assignable
	m.addInstrument(5, InstrumentType::FM, "again");
	// The explicit search would answer -1 here, but creation still needs an envelope and falls
	// back to the last entry, which instruments 5 and 127 then share.
	EXPECT_EQ(m.getInstrumentFMEnvelope(5), 127);
	EXPECT_EQ(m.getEnvelopeFMUsers(127), Users({ 5, 127 }));
}

TEST(InstrumentsManagerTest, InsertingAndRemovingKeepsUsersExact)
{
	InstrumentsManager m(true);
	auto* fm = new InstrumentFM(4, "fm", &m);
	fm->setEnvelopeNumber(3);
	fm->setArpeggioEnabled(Op::All, true);
	fm->setArpeggioNumber(Op::All, 2);
	fm->setArpeggioEnabled(Op::Op3, true);
	fm->setArpeggioNumber(Op::Op3, 2);
	fm->setPitchNumber(Op::Op1, 9);  // off: not a use
	fm->setOperatorSequenceEnabled(P::TL1, true);
	fm->setOperatorSequenceNumber(P::TL1, 6);
	m.addInstrument(fm);
	EXPECT_EQ(m.getEnvelopeFMUsers(3), Users({ 4 }));
	// The general arpeggio and the one for Op3 both name entry 2, and each switched-on slot counts
	// once, so number 4 appears twice.
	EXPECT_EQ(m.getArpeggioFMUsers(2), Users({ 4, 4 }));
	EXPECT_EQ(m.getPitchFMUsers(9), Users());
	EXPECT_EQ(m.getOperatorSequenceFMUsers(P::TL1, 6), Users({ 4 }));

	// removeInstrument() hands back an instrument that still holds its entry numbers although its
	// uses are gone, so adding it again restores the same counts.
	auto copy = m.removeInstrument(4);
	EXPECT_EQ(m.getInstrumentSharedPtr(4), nullptr);
	EXPECT_EQ(m.getEnvelopeFMUsers(3), Users());
	EXPECT_EQ(m.getArpeggioFMUsers(2), Users());
	EXPECT_EQ(m.getOperatorSequenceFMUsers(P::TL1, 6), Users());
	ASSERT_EQ(copy->getType(), InstrumentType::FM);
	EXPECT_EQ(static_cast<InstrumentFM&>(*copy).getEnvelopeNumber(), 3);
	// release() passes ownership to the manager; keeping it in the unique_ptr as well would delete
	// the instrument twice.
	m.addInstrument(copy.release());
	EXPECT_EQ(m.getArpeggioFMUsers(2), Users({ 4, 4 }));

	auto* kit = new InstrumentDrumkit(6, "kit", &m);
	kit->setSampleEnabled(36, true);
	kit->setSampleNumber(36, 4);
	kit->setSampleEnabled(38, true);
	kit->setSampleNumber(38, 4);
	m.addInstrument(kit);
	EXPECT_EQ(m.getSampleADPCMUsers(4), Users({ 6, 6 }));
	m.removeInstrument(6);
	EXPECT_EQ(m.getSampleADPCMUsers(4), Users());
}

TEST(InstrumentsManagerTest, RefusedInsertionsChangeNothing)
{
	InstrumentsManager m(true);
	struct Case
	{
		const char* name;
		std::function<AbstractInstrument*()> make;
		std::string error;
	};
	const Case cases[] = {
		{ "instrument number 128", [&] { return new InstrumentFM(128, "x", &m); }, ARRAY_128 },
		{ "envelope 128", [&] { auto* i = new InstrumentFM(1, "x", &m); i->setEnvelopeNumber(128); return i; }, ARRAY_128 },
		{ "pitch -1 switched on", [&] { auto* i = new InstrumentSSG(1, "x", &m); i->setPitchEnabled(true); i->setPitchNumber(-1); return i; }, ARRAY_MINUS_1 },
		{ "kit sample 200", [&] { auto* i = new InstrumentDrumkit(1, "x", &m); i->setSampleEnabled(1, true); i->setSampleNumber(1, 200); return i; },
		  "array::at: __n (which is 200) >= _Nm (which is 128)" },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		// A refused instrument still belongs to the caller, so the unique_ptr keeps it and lends
		// the pointer with get(). If an insertion succeeded, both sides would own it.
		std::unique_ptr<AbstractInstrument> inst(c.make());
		EXPECT_EQ(errorOf([&] { m.addInstrument(inst.get()); }), c.error);
		EXPECT_TRUE(m.getInstrumentIndices().empty());
	}
	EXPECT_EQ(m.getEnvelopeFMUsers(0), Users());
}

TEST(InstrumentsManagerTest, AddingOverAnOccupiedSlotDeregistersTheOldInstrument)
{
	InstrumentsManager m(true);
	m.addInstrument(0, InstrumentType::FM, "old");
	m.setInstrumentFMEnvelope(0, 7);
	m.addInstrument(0, InstrumentType::FM, "new");
	EXPECT_EQ(m.getEnvelopeFMUsers(7), Users());
	EXPECT_EQ(m.getEnvelopeFMUsers(m.getInstrumentFMEnvelope(0)), Users({ 0 }));

	auto* ssg = new InstrumentSSG(0, "ssg", &m);
	ssg->setWaveformEnabled(true);
	m.addInstrument(ssg);
	for (int e = 0; e < 128; ++e) ASSERT_EQ(m.getEnvelopeFMUsers(e), Users()) << "envelope " << e;
	EXPECT_EQ(m.getWaveformSSGUsers(0), Users({ 0 }));
}

TEST(InstrumentsManagerTest, SwappingMovesUsersToTheNewNumbers)
{
	InstrumentsManager m(true);
	m.addInstrument(2, InstrumentType::SSG, "ssg");
	m.setInstrumentSSGWaveform(2, 5);
	m.setInstrumentSSGWaveformEnabled(2, true);
	m.addInstrument(7, InstrumentType::ADPCM, "adpcm");
	m.setInstrumentADPCMSample(7, 1);
	// After the swap the ADPCM instrument sits in 2 and the SSG one in 7. The users hold
	// instrument numbers, so sample 1 must go from {7} to {2} and waveform 5 from {2} to {7}.
	m.swapInstruments(2, 7);
	EXPECT_EQ(m.getInstrumentSharedPtr(2)->getType(), InstrumentType::ADPCM);
	EXPECT_EQ(m.getInstrumentSharedPtr(2)->getNumber(), 2);
	EXPECT_EQ(m.getInstrumentName(7), "ssg");
	EXPECT_EQ(m.getSampleADPCMUsers(1), Users({ 2 }));
	EXPECT_EQ(m.getWaveformSSGUsers(5), Users({ 7 }));

	m.swapInstruments(7, 7);
	EXPECT_EQ(m.getWaveformSSGUsers(5), Users({ 7 }));
	// Slot 3 is empty, so the call throws, and sample 1 must still belong to instrument 2
	// afterwards.
	EXPECT_EQ(errorOf([&] { m.swapInstruments(2, 3); }), "empty instrument slot");
	EXPECT_EQ(m.getSampleADPCMUsers(1), Users({ 2 }));
}

TEST(InstrumentsManagerTest, EmptySlotsAndOtherKindsAreRefused)
{
	InstrumentsManager m(true);
	m.addInstrument(0, InstrumentType::FM, "fm");
	m.addInstrument(1, InstrumentType::Drumkit, "kit");
	struct Case
	{
		const char* name;
		std::function<void()> call;
		std::string error;
	};
	const Case cases[] = {
		{ "name of an empty slot", [&] { m.getInstrumentName(5); }, "empty instrument slot" },
		{ "rename an empty slot", [&] { m.setInstrumentName(5, "x"); }, "empty instrument slot" },
		{ "remove an empty slot", [&] { m.removeInstrument(5); }, "empty instrument slot" },
		{ "name out of range", [&] { m.getInstrumentName(128); }, ARRAY_128 },
		{ "SSG waveform of an FM instrument", [&] { m.getInstrumentSSGWaveform(0); }, "invalid instrument type" },
		{ "ADPCM sample of a kit", [&] { m.setInstrumentADPCMSample(1, 3); }, "invalid instrument type" },
		{ "FM envelope of an empty slot", [&] { m.setInstrumentFMEnvelope(9, 3); }, "empty instrument slot" },
		{ "kit key of an FM instrument", [&] { m.setInstrumentDrumkitSamplesEnabled(0, 36, true); }, "invalid instrument type" },
		{ "FM comparison of a kit", [&] { m.equalPropertiesFM(m.getInstrumentSharedPtr(0), m.getInstrumentSharedPtr(1)); }, "invalid instrument type" },
		{ "clone of an empty slot", [&] { m.cloneInstrument(9, 8); }, "empty instrument slot" },
		{ "deep clone of an empty slot", [&] { m.deepCloneInstrument(9, 8); }, "empty instrument slot" },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(errorOf(c.call), c.error);
	}
	// The failed clones created nothing in slots 8 and 9, and the refused sample change left no
	// user. Sample 0 is free as well, because a new kit has no keys.
	EXPECT_EQ(m.getInstrumentIndices(), std::vector<int>({ 0, 1 }));
	EXPECT_EQ(m.getSampleADPCMUsers(3), Users());
	EXPECT_EQ(m.getSampleADPCMUsers(0), Users());
}

TEST(InstrumentsManagerTest, ClearAllReplacesEveryEntry)
{
	InstrumentsManager m(true);
	m.addInstrument(0, InstrumentType::FM, "fm");
	m.addPitchSSGSequenceData(3, 100);
	auto it = m.getPitchSSGIterator(3);
	m.clearAll();
	EXPECT_TRUE(m.getInstrumentIndices().empty());
	EXPECT_EQ(m.getEnvelopeFMUsers(0), Users());
	EXPECT_EQ(m.getPitchSSGSequence(3).size(), 1u);
	// An iterator made before keeps the entry it was made for.
	it->front();
	// front() stands on unit 0, so next() reaches position 1, the 100 appended before clearAll().
	// The table's new entry has one unit and could not give this answer.
	EXPECT_EQ(it->next(), 1);
	EXPECT_EQ(it->data().data, 100);
}

TEST(InstrumentsManagerTest, DataGettersAnswerThroughTheManager)
{
	InstrumentsManager m(true);
	m.addInstrument(0, InstrumentType::FM, "fm");
	m.addInstrument(1, InstrumentType::SSG, "ssg");
	m.addInstrument(2, InstrumentType::ADPCM, "adpcm");
	m.addInstrument(3, InstrumentType::Drumkit, "kit");
	m.setEnvelopeFMParameter(0, P::FB, 6);
	m.setEnvelopeFMOperatorEnabled(0, 1, false);
	m.setLFOFMParameter(0, FMLFOParameter::PMS, 2);
	m.setInstrumentFMArpeggio(0, Op::Op2, 4);  // switched off: still answered
	m.setArpeggioFMType(4, SequenceType::Fixed);
	m.addArpeggioFMSequenceData(4, 50);
	m.setInstrumentSSGEnvelope(1, 2);
	m.setEnvelopeSSGSequenceData(2, 0, InstrumentSequenceExtendUnit::makeRawUnit(16, 9));
	m.setInstrumentADPCMSample(2, 5);
	// Blocks are 32 bytes, so 256 bytes give blocks 0-7, and the range {1, 7} skips block 0. That
	// is the repeat flag 5 expected below.
	m.storeSampleADPCMRawSample(5, std::vector<std::uint8_t>(256, 7));
	m.setSampleADPCMRepeatEnabled(5, true);
	m.setSampleADPCMRepeatrange(5, { 1, 7 });
	m.setSampleADPCMRootKeyNumber(5, 48);
	m.setInstrumentDrumkitSamplesEnabled(3, 36, true);
	m.setInstrumentDrumkitSamples(3, 36, 5);

	// These pointers share ownership with the manager, so fm stays valid after slot 0 is emptied
	// at the end.
	auto fm = std::dynamic_pointer_cast<InstrumentFM>(m.getInstrumentSharedPtr(0));
	auto ssg = std::dynamic_pointer_cast<InstrumentSSG>(m.getInstrumentSharedPtr(1));
	auto adpcm = std::dynamic_pointer_cast<InstrumentADPCM>(m.getInstrumentSharedPtr(2));
	auto kit = std::dynamic_pointer_cast<InstrumentDrumkit>(m.getInstrumentSharedPtr(3));
	EXPECT_EQ(fm->getEnvelopeParameter(P::FB), 6);
	EXPECT_FALSE(fm->getOperatorEnabled(1));
	EXPECT_EQ(fm->getLFOParameter(FMLFOParameter::PMS), 2);
	EXPECT_EQ(fm->getArpeggioType(Op::Op2), SequenceType::Fixed);
	EXPECT_EQ(fm->getArpeggioSequence(Op::Op2).size(), 2u);
	EXPECT_EQ(fm->getArpeggioType(Op::All), SequenceType::Absolute);
	auto arp = fm->getArpeggioSequenceIterator(Op::Op2);
	arp->front();
	arp->next();
	EXPECT_EQ(arp->data().data, 50);
	EXPECT_EQ(fm->getOperatorSequenceLoopRoot(P::AR1).getEndPos(), 0);
	EXPECT_EQ(ssg->getEnvelopeSequence().front(), InstrumentSequenceExtendUnit::makeRawUnit(16, 9));
	auto env = ssg->getEnvelopeSequenceIterator();
	env->front();
	EXPECT_EQ(env->data().subdata, 9);
	EXPECT_EQ(adpcm->getSampleRootKeyNumber(), 48);
	EXPECT_EQ(adpcm->getSampleRepeatFlag(), 5);
	EXPECT_EQ(adpcm->getRawSample().size(), 256u);
	EXPECT_EQ(kit->getSampleRootKeyNumber(36), 48);
	EXPECT_EQ(kit->getSampleRepeatRange(36), (SampleRepeatRange { 1, 7 }));
	EXPECT_EQ(errorOf([&] { kit->getSampleRootKeyNumber(38); }), MAP_AT);

	EXPECT_TRUE(fm->isRegisteredWithManager());
	auto clone = fm->clone();
	// A clone belongs to no slot, so it starts unregistered, and removal clears the mark on the
	// instrument that fm still holds.
	EXPECT_FALSE(clone->isRegisteredWithManager());
	m.removeInstrument(0);
	EXPECT_FALSE(fm->isRegisteredWithManager());
}

TEST(InstrumentsManagerTest, RepeatFlagDescribesTheRepeatRegion)
{
	struct Case
	{
		std::size_t bytes;
		bool repeat;
		SampleRepeatRange range;
		int flag;
	};
	// With 32-byte blocks, 256 bytes span blocks 0-7. Repeating gives 4, a first block after 0
	// adds 1 and a last block before the end adds 2, so {2, 3} gives 4 + 1 + 2 = 7. Without repeat
	// the flag is 0 even for {2, 3}; a single byte still occupies block 0, so {0, 0} is its whole
	// length.
	const Case cases[] = {
		{ 256, true, { 0, 7 }, 4 }, { 256, true, { 1, 7 }, 5 }, { 256, true, { 0, 6 }, 6 }, { 256, true, { 2, 3 }, 7 },
		{ 256, false, { 2, 3 }, 0 }, { 1, true, { 0, 0 }, 4 },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(std::to_string(c.bytes) + " bytes, range " + std::to_string(c.range.first) + "-" + std::to_string(c.range.last));
		InstrumentsManager m(true);
		m.storeSampleADPCMRawSample(0, std::vector<std::uint8_t>(c.bytes, 1));
		ASSERT_TRUE(m.setSampleADPCMRepeatrange(0, c.range));
		m.setSampleADPCMRepeatEnabled(0, c.repeat);
		EXPECT_EQ(m.getSampleADPCMRepeatFlag(0), c.flag);
	}
}
