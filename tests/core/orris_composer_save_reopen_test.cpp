/*
 * Checks that edited modules survive saving and that refused edits leave them as they were. The
 * fixture's expectReopensEqual saves the facade, loads the bytes into a second one and compares a
 * second save with the first, so data lost or altered on the way shows as a byte difference.
 * Around it, tests push bookmarks, grooves, loops, songs, orders and chip parameters to the edge
 * of their ranges and expect false just past it. Undo is judged in the same way where a whole
 * module must come back, by comparing saved images.
 */
#include <gtest/gtest.h>
#include <array>
#include <functional>
#include <unordered_map>
#include <string>
#include <vector>
#include "core/facade_rig.h"
#include "instrument/instrument.h"
#include "module/module.h"

// Every state the edits can reach saves and reopens to the same bytes, and undo gives back
// exactly what was there: the faults each case here once showed lost a user's work.
using namespace facade_rig;

namespace
{
class SaveReopenTest : public ::testing::Test
{
protected:
	std::shared_ptr<Configuration> config = makeConfiguration();
	std::unique_ptr<OrrisComposer> oc = std::make_unique<OrrisComposer>(config);

	// Saves, reopens in a second facade, and saves that again: both images must be equal.
	void expectReopensEqual()
	{
		const std::vector<uint8_t> first = saved(*oc);
		// The container is built from the bytes and is what the load reads; the vector itself
		// stays for the comparison below.
		io::BinaryContainer image(first);
		OrrisComposer other(config);
		// ASSERT leaves only this helper when it fails; the calling test goes on.
		ASSERT_NO_THROW(other.loadModule(image));
		EXPECT_EQ(saved(other), first);
	}
};
}

TEST_F(SaveReopenTest, BookmarksComeBackInsideTheSongAfterTheEditsThatShrinkIt)
{
	// Shrinking the pattern size.
	ASSERT_TRUE(oc->addBookmark(0, "b", 0, 60));
	ASSERT_TRUE(oc->setDefaultPatternSize(0, 32));
	// Step 60 lies outside 32 steps, so the bookmark moves to the last one, 31.
	EXPECT_EQ(oc->getBookmark(0, 0).step, 31);
	expectReopensEqual();

	// Deleting the bookmarked order, undoably.
	ASSERT_TRUE(oc->insertOrderBelow(0, 0));
	ASSERT_TRUE(oc->changeBookmark(0, 0, "b", 1, 5));
	ASSERT_TRUE(oc->deleteOrder(0, 1));
	// With order 1 gone only order 0 is left, and the bookmark has to move there or it would point
	// outside the song. The undo below must bring back its old order and step as well as the
	// order.
	EXPECT_EQ(oc->getBookmark(0, 0).order, 0);
	expectReopensEqual();
	ASSERT_TRUE(oc->undo());
	EXPECT_EQ(oc->getBookmark(0, 0), (Bookmark{ "b", 1, 5 }));

	// Marks outside the song, or a pattern size the file cannot hold, are refused.
	EXPECT_FALSE(oc->addBookmark(0, "x", 2, 0));
	// Steps count from 0, so in a 32-step pattern 32 is the first one outside, as order 2 is in a
	// song of two orders.
	EXPECT_FALSE(oc->addBookmark(0, "x", 0, 32));
	EXPECT_FALSE(oc->changeBookmark(0, 0, "x", -1, 0));
	EXPECT_FALSE(oc->addKeySignature(0, KeySignature::C, 0, 300));
	EXPECT_FALSE(oc->setDefaultPatternSize(0, 0));
	EXPECT_FALSE(oc->setDefaultPatternSize(0, 257));
	EXPECT_EQ(oc->getBookmarkSize(0), 1u);
}

TEST_F(SaveReopenTest, SongsFollowTheirGrooveWhenGroovesAreRemoved)
{
	ASSERT_TRUE(oc->setGrooves({ { 6, 6 }, { 4, 8 }, { 3 } }));
	ASSERT_TRUE(oc->setSongGroove(0, 2));
	// false selects the groove instead of the tempo, so the song really depends on the groove that
	// is removed next.
	oc->toggleTempoOrGrooveInSong(0, false);
	ASSERT_TRUE(oc->setGrooves({ { 6, 6 } }));
	// Groove 2 no longer exists once the list has one entry, so the song falls back to groove 0.
	EXPECT_EQ(oc->getSongGroove(0), 0);
	expectReopensEqual();

	// Grooves the file cannot hold are refused and change nothing.
	EXPECT_FALSE(oc->setGrooves({}));
	EXPECT_FALSE(oc->setGroove(0, {}));
	EXPECT_FALSE(oc->setGroove(0, { 0 }));
	EXPECT_FALSE(oc->setGroove(0, { 256 }));
	// The list itself is too long here, 256 entries, though each value is valid.
	EXPECT_FALSE(oc->setGroove(0, std::vector<int>(256, 6)));
	EXPECT_FALSE(oc->setSongGroove(0, 1));
	EXPECT_EQ(oc->getGroove(0), (std::vector<int>{ 6, 6 }));
}

TEST_F(SaveReopenTest, LoopRepeatCountsStayInTheRangeTheFileHolds)
{
	// A second unit makes 1 a valid loop end, so the first refusals below can only come from the
	// repeat count.
	oc->addArpeggioFMSequenceData(0, 50);
	// Values on both sides of the accepted 1 to 255. Cut to eight bits, 256 would turn into 0 and
	// 257 into 1, so they must be refused rather than shortened.
	for (int times : { 0, -1, 256, 257 }) {
		SCOPED_TRACE(times);
		EXPECT_FALSE(oc->addArpeggioFMLoop(0, InstrumentSequenceLoop(0, 1, times)));
	}
	EXPECT_FALSE(oc->addArpeggioFMLoop(0, InstrumentSequenceLoop(0, 2, 3)));  // past the last unit
	ASSERT_TRUE(oc->addArpeggioFMLoop(0, InstrumentSequenceLoop(0, 1, 255)));
	// Changing a loop needs the same check as adding one. The first numbers name the existing loop
	// from 0 to 1.
	EXPECT_FALSE(oc->changeArpeggioFMLoop(0, 0, 1, InstrumentSequenceLoop(0, 1, 256)));
	expectReopensEqual();
}

TEST_F(SaveReopenTest, UndoOfARemovalGivesBackThePropertiesAnAddInBetweenReset)
{
	// Instrument 0 uses envelope 0; edit it, remove the instrument, add another one, which
	// takes the entry it finds unused, then undo both.
	ASSERT_TRUE(oc->setEnvelopeFMParameter(0, FMEnvelopeParameter::AL, 5));
	ASSERT_TRUE(oc->setEnvelopeFMParameter(0, FMEnvelopeParameter::TL1, 99));
	oc->setInstrumentFMEnvelopeResetEnabled(0, FMOperatorType::All, true);
	oc->setArpeggioFMSequenceData(0, 0, 60);
	oc->setInstrumentFMArpeggioEnabled(0, FMOperatorType::All, true);
	const std::vector<uint8_t> before = saved(*oc);
	oc->removeInstrument(0);
	oc->addInstrument(1, InstrumentType::FM, "other");
	// Undo works from the newest entry back: the first call takes back the added instrument, the
	// second restores the removed one.
	ASSERT_TRUE(oc->undo());
	ASSERT_TRUE(oc->undo());
	EXPECT_EQ(saved(*oc), before);
}

TEST_F(SaveReopenTest, TheModelRefusesWhatTheFileCannotHold)
{
	// A new module already has song 0, so 254 additions make 255 songs.
	for (int s = 1; s < 255; ++s) ASSERT_TRUE(oc->addSong(SongType::Standard, "")) << s;
	EXPECT_FALSE(oc->addSong(SongType::Standard, "256th"));
	EXPECT_EQ(oc->getSongCount(), 255u);
	EXPECT_FALSE(oc->sortSongs({}));

	OrrisComposer marks(config);
	// The remainder keeps each mark inside order 0's 64 steps; several bookmarks may share a step.
	for (int b = 0; b < 255; ++b) ASSERT_TRUE(marks.addBookmark(0, "b", 0, b % 64));
	EXPECT_FALSE(marks.addBookmark(0, "256th", 0, 0));
	marks.insertOrderBelow(0, 0);
	marks.insertOrderBelow(0, 1);
	marks.insertOrderBelow(0, 2);
	// Four orders of 64 steps give 256 positions. k is split into order and step, so 130 becomes
	// order 2, step 2, and the last, 254, becomes order 3, step 62. Order 3, step 63 is therefore
	// free and inside the song, and its refusal can only be due to the count.
	for (int k = 1; k < 255; ++k) ASSERT_TRUE(marks.addKeySignature(0, KeySignature::C, k / 64, k % 64));
	EXPECT_FALSE(marks.addKeySignature(0, KeySignature::C, 3, 63));
	EXPECT_TRUE(marks.addKeySignature(0, KeySignature::C, 0, 1));  // an existing position changes its type
	const std::vector<uint8_t> image = saved(marks);
	io::BinaryContainer c(image);
	OrrisComposer other(config);
	ASSERT_NO_THROW(other.loadModule(c));
	EXPECT_EQ(saved(other), image);

	EXPECT_FALSE(oc->setModuleTickFrequency(0));
	EXPECT_FALSE(oc->setModuleTickFrequency(Module::MAX_TICK_FREQUENCY + 1));
	EXPECT_FALSE(oc->setModuleStepHighlight1Distance(0));
	EXPECT_FALSE(oc->setModuleStepHighlight1Distance(Module::MAX_STEP_HIGHLIGHT + 1));
	EXPECT_FALSE(oc->setModuleStepHighlight2Distance(0));
	EXPECT_FALSE(oc->setModuleStepHighlight2Distance(Module::MAX_STEP_HIGHLIGHT + 1));
	// The refused frequencies must not have been stored: the value is still the initial 60.
	EXPECT_EQ(oc->getModuleTickFrequency(), 60u);
	EXPECT_TRUE(oc->setModuleTickFrequency(Module::MAX_TICK_FREQUENCY));
	EXPECT_TRUE(oc->setModuleStepHighlight1Distance(Module::MAX_STEP_HIGHLIGHT));
}

TEST_F(SaveReopenTest, FMSettersRefuseValuesOutsideTheChipsRanges)
{
	// bad must be refused and good accepted. Most pairs sit on either side of a limit, such as 8
	// and 7 for AL; for SSGEG1 the accepted value is -1, which that parameter allows.
	struct Case { FMEnvelopeParameter param; int bad; int good; };
	const Case envelope[] = {
		{ FMEnvelopeParameter::AL, 8, 7 },   { FMEnvelopeParameter::FB, 8, 7 },   { FMEnvelopeParameter::AR1, 32, 31 },
		{ FMEnvelopeParameter::KS2, 4, 3 },  { FMEnvelopeParameter::TL3, 128, 127 }, { FMEnvelopeParameter::ML4, 16, 15 },
		{ FMEnvelopeParameter::DT1, 8, 7 },  { FMEnvelopeParameter::RR2, -1, 0 }, { FMEnvelopeParameter::SSGEG1, 8, -1 },
	};
	for (const Case& c : envelope) {
		SCOPED_TRACE(static_cast<int>(c.param));
		EXPECT_FALSE(oc->setEnvelopeFMParameter(0, c.param, c.bad));
		EXPECT_TRUE(oc->setEnvelopeFMParameter(0, c.param, c.good));
	}
	struct LfoCase { FMLFOParameter param; int bad; int good; };
	const LfoCase lfo[] = {
		{ FMLFOParameter::FREQ, 8, 7 }, { FMLFOParameter::PMS, 8, 7 }, { FMLFOParameter::AMS, 4, 3 },
		{ FMLFOParameter::AM1, 2, 1 },  { FMLFOParameter::COUNT, 256, 255 }, { FMLFOParameter::COUNT, -1, 0 },
	};
	for (const LfoCase& c : lfo) {
		SCOPED_TRACE(static_cast<int>(c.param));
		EXPECT_FALSE(oc->setLFOFMParameter(0, c.param, c.bad));
		EXPECT_TRUE(oc->setLFOFMParameter(0, c.param, c.good));
	}
	oc->setInstrumentFMLFOEnabled(0, true);
	expectReopensEqual();
}

TEST_F(SaveReopenTest, OrderEditsThatRefuseSayThatTheyEnteredNoHistory)
{
	EXPECT_FALSE(oc->deleteOrder(0, 0));  // the only order
	// The song starts with one order, so 255 insertions fill it to 256. Insert, duplicate and
	// clone are then refused until the delete below makes room for one more.
	for (int o = 1; o < 256; ++o) ASSERT_TRUE(oc->insertOrderBelow(0, 0));
	EXPECT_FALSE(oc->insertOrderBelow(0, 0));
	EXPECT_FALSE(oc->duplicateOrder(0, 0));
	EXPECT_FALSE(oc->cloneOrder(0, 0));
	EXPECT_TRUE(oc->deleteOrder(0, 0));
	EXPECT_TRUE(oc->duplicateOrder(0, 0));
}

// The drum-kit preview stores every key's sample and says so; it always reported failure.
TEST_F(SaveReopenTest, TheDrumKitPreviewReportsThatItsSamplesWereStored)
{
	oc->addInstrument(3, InstrumentType::Drumkit, "kit");
	oc->setInstrumentDrumkitSampleEnabled(3, 12, true);
	oc->setInstrumentDrumkitSample(3, 12, 5);
	ASSERT_TRUE(oc->storeSampleADPCMRawSample(5, std::vector<uint8_t>(64, 0x80)));
	std::shared_ptr<AbstractInstrument> kit(oc->getInstrument(3));
	std::unordered_map<int, std::array<size_t, 2>> addresses;
	EXPECT_TRUE(oc->assignADPCMBeforeForcedJamKeyOn(kit, addresses));
	// The map is keyed by sample number, 5, and not by the drum key, 12.
	EXPECT_EQ(addresses.count(5), 1u);
}

