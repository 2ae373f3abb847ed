/*
 * Runs the commands that add, remove, rename, clone and swap instruments against an
 * InstrumentsManager and a Module, and compares snapshots of both around undo and redo. A table
 * row supplies the starting set, the edit and the check, and runInstrumentCase drives them in a
 * fixed order. Separate tests cover what that runner leaves out: the second song after an undone
 * swap, and edits of instruments that don't exist.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "command/add_instrument_command.h"
#include "command/change_instrument_name_command.h"
#include "command/clone_instrument_command.h"
#include "command/deep_clone_instrument_command.h"
#include "command/remove_instrument_command.h"
#include "command/swap_instruments_command.h"
#include "instrument/instrument_fm.h"
#include "instrument_state.h"
#include "song_state.h"

namespace
{
using IP = std::shared_ptr<InstrumentsManager>;
using MP = std::shared_ptr<Module>;

struct InstrumentCase
{
	// Shown in the trace of a failing case.
	std::string name;
	// Runs before the snapshots are taken, so its changes are part of the state that undo must
	// return to.
	std::function<void(InstrumentsManager&, Module&)> prepare;
	std::function<void(CommandManager&, const IP&, const MP&)> edit;
	// Called after the edit and again after the redo, so it must not change anything.
	std::function<void(InstrumentsManager&, Module&)> check;
	// Must equal the number of undo entries the edit leaves, because the runner expects an empty
	// undo history after that many undos.
	int entries = 1;
};

// Instruments 0 (FM, own envelope edited) and 1 (SSG); a second song; instrument numbers 1 and
// 2 in steps of both songs, and in song 0 track 0 also after a pattern break at step 10.
void prepareSet(InstrumentsManager& im, Module& mod)
{
	im.addInstrument(0, InstrumentType::FM, "Bass");
	im.setEnvelopeFMParameter(0, FMEnvelopeParameter::AL, 5);
	im.addInstrument(1, InstrumentType::SSG, "Square");
	mod.addSong(SongType::Standard, "second");
	for (int s = 0; s < 2; ++s) {
		// Different tracks in the two songs, so a swap that handles just one song or one track is
		// noticed.
		Track& track = mod.getSong(s).getTrack(s == 0 ? 0 : 6);
		track.getPatternFromOrderNumber(0).getStep(1).setInstrumentNumber(1);
		track.getPatternFromOrderNumber(0).getStep(2).setInstrumentNumber(2);
		// 7 takes no part in the swaps and has to survive them.
		track.getPatternFromOrderNumber(0).getStep(3).setInstrumentNumber(7);
	}
	Pattern& p = mod.getSong(0).getTrack(0).getPatternFromOrderNumber(0);
	// Step 11 lies behind this break, and the swap is expected to leave its instrument number as
	// it is.
	p.getStep(10).setEffectID(0, "0D");
	p.getStep(10).setEffectValue(0, 0);
	p.getStep(11).setInstrumentNumber(1);
}

int instAt(Module& m, int song, int track, int step)
{
	return m.getSong(song).getTrack(track).getPatternFromOrderNumber(0).getStep(step).getInstrumentNumber();
}

void runInstrumentCase(const InstrumentCase& c)
{
	SCOPED_TRACE(c.name);
	auto im = std::make_shared<InstrumentsManager>(true);
	auto mod = makeTestModule();
	if (c.prepare) c.prepare(*im, *mod);
	// The reference for undo. The song snapshots cover song 0; changes in the second song are seen
	// by the checks, not by these comparisons.
	const InstrumentState beforeI = captureInstruments(*im);
	const SongState beforeS = captureSong(mod->getSong(0));
	CommandManager cm;
	c.edit(cm, im, mod);
	if (c.check) c.check(*im, *mod);
	// Taken after the edit, as the reference for redo.
	const InstrumentState afterI = captureInstruments(*im);
	const SongState afterS = captureSong(mod->getSong(0));
	for (int i = 0; i < c.entries; ++i) ASSERT_TRUE(cm.undo()) << "undo " << i;
	// More entries than the case declares would show up here.
	EXPECT_FALSE(cm.canUndo());
	EXPECT_EQ("", diffInstruments(captureInstruments(*im), beforeI)) << "after undo";
	EXPECT_EQ("", diffSongs(captureSong(mod->getSong(0)), beforeS)) << "after undo";
	for (int i = 0; i < c.entries; ++i) ASSERT_TRUE(cm.redo()) << "redo " << i;
	EXPECT_EQ("", diffInstruments(captureInstruments(*im), afterI)) << "after redo";
	EXPECT_EQ("", diffSongs(captureSong(mod->getSong(0)), afterS)) << "after redo";
	if (c.check) c.check(*im, *mod);
}
}

TEST(InstrumentCommandsTest, ApplyUndoRedoRestoreTheInstrumentsAndSongs)
{
	const InstrumentCase cases[] = {
		{"add instrument 3", prepareSet,
		 [](CommandManager& cm, const IP& im, const MP&) {
			 cm.invoke(std::make_unique<AddInstrumentCommand>(im, 3, InstrumentType::ADPCM, "Drum"));
		 },
		 [](InstrumentsManager& im, Module&) {
			 ASSERT_TRUE(im.getInstrumentSharedPtr(3));
			 EXPECT_EQ(im.getInstrumentSharedPtr(3)->getType(), InstrumentType::ADPCM);
			 EXPECT_EQ(im.getInstrumentName(3), "Drum");
		 }},
		{"add a ready instrument (as read from a file) as number 5", prepareSet,
		 [](CommandManager& cm, const IP& im, const MP&) {
			 // Makes a detached instrument: clone 0 as 5, rename it, then take it out of the
			 // manager, which hands over ownership. The snapshot for undo already exists, so this
			 // detour must leave the manager as it was.
			 im->cloneInstrument(5, 0);
			 im->setInstrumentName(5, "Loaded");
			 std::unique_ptr<AbstractInstrument> loaded = im->removeInstrument(5);
			 cm.invoke(std::make_unique<AddInstrumentCommand>(im, std::move(loaded)));
		 },
		 [](InstrumentsManager& im, Module&) {
			 EXPECT_EQ(im.getInstrumentName(5), "Loaded");
			 // The loaded instrument still refers to the envelope of instrument 0, so adding it
			 // has to register 5 as a user of that envelope.
			 EXPECT_EQ(im.getEnvelopeFMUsers(std::dynamic_pointer_cast<InstrumentFM>(im.getInstrumentSharedPtr(0))
												 ->getEnvelopeNumber()).count(5), 1u);
		 }},
		{"remove an instrument", prepareSet,
		 [](CommandManager& cm, const IP& im, const MP&) {
			 cm.invoke(std::make_unique<RemoveInstrumentCommand>(im, 0));
		 },
		 [](InstrumentsManager& im, Module&) { EXPECT_FALSE(im.getInstrumentSharedPtr(0)); }},
		{"rename twice", prepareSet,
		 [](CommandManager& cm, const IP& im, const MP&) {
			 // Two renames of the same instrument don't merge, hence the 2 entries.
			 cm.invoke(std::make_unique<ChangeInstrumentNameCommand>(im, 1, "first"));
			 cm.invoke(std::make_unique<ChangeInstrumentNameCommand>(im, 1, "second"));
		 },
		 [](InstrumentsManager& im, Module&) { EXPECT_EQ(im.getInstrumentName(1), "second"); }, 2},
		{"clone shares the properties", prepareSet,
		 [](CommandManager& cm, const IP& im, const MP&) { cm.invoke(std::make_unique<cloneInstrumentCommand>(im, 4, 0)); },
		 [](InstrumentsManager& im, Module&) {
			 auto a = std::dynamic_pointer_cast<InstrumentFM>(im.getInstrumentSharedPtr(0));
			 auto b = std::dynamic_pointer_cast<InstrumentFM>(im.getInstrumentSharedPtr(4));
			 // The casts give null for a missing instrument or one of another type; stopping here
			 // keeps the lines below from dereferencing it.
			 ASSERT_TRUE(a && b);
			 EXPECT_EQ(a->getEnvelopeNumber(), b->getEnvelopeNumber());
			 EXPECT_EQ(im.getInstrumentName(4), "Bass");
		 }},
		{"deep clone copies the properties", prepareSet,
		 [](CommandManager& cm, const IP& im, const MP&) {
			 cm.invoke(std::make_unique<DeepCloneInstrumentCommand>(im, 4, 0));
		 },
		 [](InstrumentsManager& im, Module&) {
			 auto a = std::dynamic_pointer_cast<InstrumentFM>(im.getInstrumentSharedPtr(0));
			 auto b = std::dynamic_pointer_cast<InstrumentFM>(im.getInstrumentSharedPtr(4));
			 ASSERT_TRUE(a && b);
			 // The envelope number must differ while AL is still the 5 set in prepareSet: the data
			 // was copied, not shared.
			 EXPECT_NE(a->getEnvelopeNumber(), b->getEnvelopeNumber());
			 EXPECT_EQ(im.getEnvelopeFMParameter(b->getEnvelopeNumber(), FMEnvelopeParameter::AL), 5);
		 }},
		{"swap with pattern change", [](InstrumentsManager& im, Module& m) {
			 prepareSet(im, m);
			 // prepareSet creates just 0 and 1, and the swap needs both of its instruments to
			 // exist.
			 im.addInstrument(2, InstrumentType::FM, "Third");
		 },
		 [](CommandManager& cm, const IP& im, const MP& m) {
			 cm.invoke(std::make_unique<SwapInstrumentsCommand>(im, m, 1, 2, true));
		 },
		 [](InstrumentsManager& im, Module& m) {
			 EXPECT_EQ(im.getInstrumentName(1), "Third");
			 EXPECT_EQ(im.getInstrumentName(2), "Square");
			 for (int s = 0; s < 2; ++s) {
				 const int t = s == 0 ? 0 : 6;
				 // 1 and 2 must be exchanged together. Replacing 1 by 2 and then 2 by 1 would
				 // leave both steps at 1.
				 EXPECT_EQ(instAt(m, s, t, 1), 2) << "song " << s;
				 EXPECT_EQ(instAt(m, s, t, 2), 1) << "song " << s;
				 EXPECT_EQ(instAt(m, s, t, 3), 7) << "song " << s;
			 }
			 EXPECT_EQ(instAt(m, 0, 0, 11), 1) << "a step after a pattern break changed";
		 }},
		{"swap without pattern change", [](InstrumentsManager& im, Module& m) {
			 prepareSet(im, m);
			 im.addInstrument(2, InstrumentType::FM, "Third");
		 },
		 [](CommandManager& cm, const IP& im, const MP& m) {
			 cm.invoke(std::make_unique<SwapInstrumentsCommand>(im, m, 1, 2, false));
		 },
		 [](InstrumentsManager& im, Module& m) {
			 EXPECT_EQ(im.getInstrumentName(1), "Third");
			 // Without the pattern change the step keeps number 1, which now plays "Third".
			 EXPECT_EQ(instAt(m, 1, 6, 1), 1);
		 }},
	};
	for (const auto& c : cases) runInstrumentCase(c);
}

TEST(InstrumentCommandsTest, SwapUndoRestoresTheSecondSongToo)
{
	auto im = std::make_shared<InstrumentsManager>(true);
	auto mod = makeTestModule();
	prepareSet(*im, *mod);
	im->addInstrument(2, InstrumentType::FM, "Third");
	// runInstrumentCase compares song 0 alone, so the undo of the second song is verified here.
	const SongState before = captureSong(mod->getSong(1));
	CommandManager cm;
	ASSERT_TRUE(cm.invoke(std::make_unique<SwapInstrumentsCommand>(im, mod, 1, 2, true)));
	ASSERT_TRUE(cm.undo());
	EXPECT_EQ("", diffSongs(captureSong(mod->getSong(1)), before));
}

TEST(InstrumentCommandsTest, EditsOfMissingInstrumentsFailWithoutChange)
{
	auto im = std::make_shared<InstrumentsManager>(true);
	auto mod = makeTestModule();
	prepareSet(*im, *mod);
	const InstrumentState before = captureInstruments(*im);
	CommandManager cm;
	EXPECT_FALSE(cm.invoke(std::make_unique<RemoveInstrumentCommand>(im, 9)));
	// Neither 9 nor the source 8 exists, so there is nothing to clone.
	EXPECT_FALSE(cm.invoke(std::make_unique<cloneInstrumentCommand>(im, 9, 8)));
	EXPECT_FALSE(cm.invoke(std::make_unique<DeepCloneInstrumentCommand>(im, 9, 8)));
	// One missing side is enough to refuse the swap, even though 0 exists.
	EXPECT_FALSE(cm.invoke(std::make_unique<SwapInstrumentsCommand>(im, mod, 0, 9, true)));
	EXPECT_FALSE(cm.canUndo());
	EXPECT_EQ("", diffInstruments(captureInstruments(*im), before));
	// Renaming refuses earlier than the others: the constructor throws, so there is no command to
	// invoke.
	EXPECT_THROW(ChangeInstrumentNameCommand(im, 9, "x"), std::invalid_argument);
}
