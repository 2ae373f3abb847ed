/*
 * Exercises the facade's editing, playing, loading and history without measuring sound. The main
 * tool is saved(), which turns the whole module into bytes: equal bytes before and after an undo,
 * a refused edit or a failed load show that nothing in the saved data changed. This matters
 * because undo and redo return true even when the history is empty, so their result alone proves
 * nothing. Other tests follow the cursor, marker and playing position while playTicks moves the
 * song on. Tests that count undos clear the history or start from a fresh facade first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include "core/facade_rig.h"
#include "instrument/instrument.h"
#include "io/file_io_error.h"

using namespace facade_rig;

namespace
{
// Finds the first track of the current song that has this source and returns its index, or -1 if
// no track has it. Tests use the index as a track argument for song 0.
int firstTrackOf(const OrrisComposer& oc, SoundSource src)
{
	const SongStyle style = oc.getSongStyle(oc.getCurrentSongNumber());
	for (size_t i = 0; i < style.trackAttribs.size(); ++i) {
		if (style.trackAttribs[i].source == src) return static_cast<int>(i);
	}
	return -1;
}

class FacadeTest : public ::testing::Test
{
protected:
	// Shared with the facade and, in some tests, with a second one. It comes first because the
	// facade below is built from it during member initialisation.
	std::shared_ptr<Configuration> config = makeConfiguration();
	std::unique_ptr<OrrisComposer> oc = std::make_unique<OrrisComposer>(config);
};
}

TEST_F(FacadeTest, FreshFacadeHoldsOneFMInstrumentAndDefaultCursor)
{
	EXPECT_EQ(oc->getInstrumentIndices(), std::vector<int>{ 0 });
	EXPECT_EQ(oc->getInstrumentNames(), std::vector<std::string>{ "Instrument 00" });
	auto inst = oc->getInstrument(0);
	// Stops here on null, since the next line dereferences the pointer.
	ASSERT_TRUE(inst);
	EXPECT_EQ(inst->getType(), InstrumentType::FM);
	EXPECT_EQ(oc->getCurrentInstrumentNumber(), 0);
	EXPECT_EQ(oc->getCurrentOctave(), 4);
	EXPECT_EQ(oc->getCurrentVolume(), 127);
	EXPECT_EQ(oc->getCurrentSongNumber(), 0);
	EXPECT_EQ(oc->getCurrentOrderNumber(), 0);
	EXPECT_EQ(oc->getCurrentStepNumber(), 0);
	EXPECT_EQ(oc->getMarkerOrder(), -1);
	EXPECT_EQ(oc->getMarkerStep(), -1);
	EXPECT_TRUE(oc->isFollowPlay());
	EXPECT_TRUE(oc->isJamMode());
	EXPECT_FALSE(oc->isPlaySong());
	EXPECT_EQ(oc->getModuleTickFrequency(), 60u);

	// The instrument's addition is not in the history.
	const auto before = saved(*oc);
	EXPECT_TRUE(oc->undo());
	EXPECT_EQ(saved(*oc), before);
	// A free number and numbers outside the range, such as -1 and 128, give null instead of
	// throwing.
	EXPECT_FALSE(oc->getInstrument(1));
	EXPECT_FALSE(oc->getInstrument(-1));
	EXPECT_FALSE(oc->getInstrument(128));
}

TEST_F(FacadeTest, NewModuleWithoutInstrumentHasNoCurrentInstrument)
{
	oc->setModuleTitle("old");
	// false asks for a module without the initial instrument, which leaves nothing to select, so
	// the current number becomes -1.
	oc->makeNewModule(false);
	EXPECT_TRUE(oc->getInstrumentIndices().empty());
	EXPECT_EQ(oc->getCurrentInstrumentNumber(), -1);
	EXPECT_EQ(oc->getModuleTitle(), "");
}

TEST_F(FacadeTest, SongSelectionResetsCursorAndSizesMuteTable)
{
	oc->addSong(SongType::FM3chExpanded, "expanded");
	// Octave and volume are set to unusual values because they must survive a song change, while
	// the step and marker set below must be reset by it.
	oc->setCurrentOctave(6);
	oc->setCurrentVolume(40);
	oc->setCurrentTrack(3);
	oc->setCurrentOrderNumber(0);
	oc->setCurrentStepNumber(5);
	oc->setMarker(0, 5);

	struct Case
	{
		int song;
		size_t tracks;
	} cases[] = { { 1, 19 }, { 0, 16 }, { 1, 19 } };
	// Goes from 19 tracks to 16 and back, so the mute table has to grow, shrink and grow again.
	// Each pass ends by muting the last track, index 18 in the expanded song, and the next pass
	// expects every flag clear; a table that was only resized would still hold old flags.
	for (const auto& c : cases) {
		SCOPED_TRACE("song " + std::to_string(c.song));
		oc->setCurrentSongNumber(c.song);
		EXPECT_EQ(oc->getCurrentSongNumber(), c.song);
		EXPECT_EQ(oc->getCurrentStepNumber(), 0);
		EXPECT_EQ(oc->getMarkerOrder(), -1);
		EXPECT_EQ(oc->getCurrentOctave(), 6);
		EXPECT_EQ(oc->getCurrentVolume(), 40);
		const SongStyle style = oc->getSongStyle(c.song);
		ASSERT_EQ(style.trackAttribs.size(), c.tracks);
		// Every track of the song has its own mute flag, all clear.
		for (size_t t = 0; t < c.tracks; ++t) EXPECT_FALSE(oc->isMute(static_cast<int>(t)));
		oc->setTrackMuteState(static_cast<int>(c.tracks) - 1, true);
		EXPECT_TRUE(oc->isMute(static_cast<int>(c.tracks) - 1));
	}
	// Setting a track far outside the song is accepted; the range is checked when the track's
	// attribute is asked for.
	oc->setCurrentTrack(100);
	EXPECT_THROW(oc->getCurrentTrackAttribute(), std::out_of_range);
}

TEST_F(FacadeTest, MarkerTogglesAndPlayFromMarkerRefusesOutsideTheSong)
{
	// Positions count from 0, so the pattern size and the order count are themselves the first
	// values outside the song.
	const int steps = static_cast<int>(oc->getPatternSizeFromOrderNumber(0, 0));
	const int orders = static_cast<int>(oc->getOrderSize(0));
	struct Case
	{
		const char* name;
		int order, step;
	} refused[] = {
		{ "order past the end", orders, 0 },
		{ "step past the pattern", 0, steps },
	};
	EXPECT_FALSE(oc->startPlayFromMarker()) << "no marker";
	for (const auto& c : refused) {
		SCOPED_TRACE(c.name);
		oc->setMarker(c.order, c.step);
		EXPECT_FALSE(oc->startPlayFromMarker());
		EXPECT_FALSE(oc->isPlaySong());
		// A marker outside the song can be set, and only starting from it is refused. Setting the
		// same one again clears it, which also lets the next case start without a marker.
		oc->setMarker(c.order, c.step);
		EXPECT_EQ(oc->getMarkerOrder(), -1) << "setting the same marker twice removes it";
	}
	oc->setMarker(0, 3);
	EXPECT_TRUE(oc->startPlayFromMarker());
	EXPECT_TRUE(oc->isPlaySong());
	oc->stopPlaySong();
	EXPECT_FALSE(oc->isPlaySong());
}

TEST_F(FacadeTest, FollowPlayMovesTheCursorWithThePlayingPosition)
{
	oc->setCurrentStepNumber(7);
	oc->setFollowPlay(true);
	EXPECT_EQ(oc->getCurrentStepNumber(), 7) << "stopped: nothing to follow";

	oc->startPlayFromCurrentStep();
	EXPECT_EQ(oc->getCurrentStepNumber(), 7);
	// 60 ticks at 6 a step advance about ten steps, so the position has left step 7 and the cursor
	// must have gone along.
	const Render r = playTicks(*oc, 60);
	EXPECT_GT(oc->getPlayingStepNumber(), 7);
	EXPECT_EQ(oc->getCurrentStepNumber(), oc->getPlayingStepNumber());

	oc->setFollowPlay(false);
	// The cursor should stay at this step from here on, while the song plays further without it.
	const int parked = oc->getCurrentStepNumber();
	playTicks(*oc, 30);
	EXPECT_EQ(oc->getCurrentStepNumber(), parked);
	EXPECT_NE(oc->getPlayingStepNumber(), parked);

	oc->startPlayFromStart();
	EXPECT_EQ(oc->getCurrentStepNumber(), parked) << "follow play off";
	// Turning the setting on during play moves the cursor to the playing position at once, without
	// waiting for the next tick.
	oc->setFollowPlay(true);
	EXPECT_EQ(oc->getCurrentStepNumber(), oc->getPlayingStepNumber());
	oc->stopPlaySong();
	EXPECT_EQ(oc->getPlayingOrderNumber(), -1);
}

TEST_F(FacadeTest, TempoChangesReachTheTickCounterOnlyForTheCurrentSong)
{
	oc->addSong(SongType::Standard, "second");
	const int tempo = oc->getStreamTempo();
	// Song 1 is not the current song, so its new tempo must be kept in the song without reaching
	// the running counter.
	oc->setSongTempo(1, tempo + 30);
	EXPECT_EQ(oc->getStreamTempo(), tempo);
	oc->setSongTempo(0, tempo + 20);
	EXPECT_EQ(oc->getStreamTempo(), tempo + 20);

	// false means groove and true means tempo; the counter has to follow the switch because song 0
	// is current.
	oc->toggleTempoOrGrooveInSong(0, false);
	EXPECT_TRUE(oc->getStreamGrooveEnabled());
	oc->toggleTempoOrGrooveInSong(0, true);
	EXPECT_FALSE(oc->getStreamGrooveEnabled());
}

TEST_F(FacadeTest, VolumeEntryReturnsTheTypedViewOfTheStoredVolume)
{
	config->setReverseFMVolumeOrder(true);
	oc->changeConfiguration(config);
	const int fm = firstTrackOf(*oc, SoundSource::FM);
	const int ssg = firstTrackOf(*oc, SoundSource::SSG);

	// The method returns the value as typed, while the step stores its mirror: 1 is stored as 127
	// - 1 = 126. The second digit, joined by the last argument, gives 0x1F or 31, stored as 96.
	EXPECT_EQ(oc->setStepVolumeDigit(0, fm, 0, 0, 1, false), 1);
	EXPECT_EQ(oc->getStepVolume(0, fm, 0, 0), 126);
	EXPECT_EQ(oc->setStepVolumeDigit(0, fm, 0, 0, 0xF, true), 0x1F);
	EXPECT_EQ(oc->getStepVolume(0, fm, 0, 0), 127 - 0x1F);
	EXPECT_EQ(oc->getCurrentVolume(), 0x1F);
	EXPECT_TRUE(oc->undo());
	// One undo goes back past both digits to the empty step, marked by -1, and not to the state
	// after the first digit.
	EXPECT_EQ(oc->getStepVolume(0, fm, 0, 0), -1) << "the two digits are one entry";

	EXPECT_EQ(oc->setStepVolumeDigit(0, ssg, 0, 0, 0xA, false), 0xA) << "SSG volumes are never reversed";
	EXPECT_EQ(oc->getStepVolume(0, ssg, 0, 0), 0xA);
}

TEST_F(FacadeTest, NoteEntryTakesTheCurrentInstrumentOnlyOnItsOwnSource)
{
	const int fm = firstTrackOf(*oc, SoundSource::FM);
	const int ssg = firstTrackOf(*oc, SoundSource::SSG);
	oc->setStepNote(0, fm, 0, 0, Note(4, 9, 0));
	oc->setStepNote(0, ssg, 0, 0, Note(4, 9, 0));
	// A note number is octave times 12 plus the note within the octave, so A4 is 4 * 12 + 9 = 57.
	EXPECT_EQ(oc->getStepNoteNumber(0, fm, 0, 0), 4 * 12 + 9);
	EXPECT_EQ(oc->getStepInstrument(0, fm, 0, 0), 0);
	EXPECT_EQ(oc->getStepInstrument(0, ssg, 0, 0), -1) << "an FM instrument is not written into an SSG step";
	EXPECT_EQ(oc->getUnusedInstrumentIndices(), std::vector<int>{});
	// With its only note erased, no step counts as using instrument 0, so the query lists it as
	// unused.
	oc->eraseStepNote(0, fm, 0, 0);
	EXPECT_EQ(oc->getUnusedInstrumentIndices(), std::vector<int>{ 0 });
	EXPECT_THROW(oc->setStepNote(0, 99, 0, 0, Note(4, 0, 0)), std::out_of_range);
}

TEST_F(FacadeTest, UndoAndRedoOfAnEditChainRestoreTheIdenticalModule)
{
	const int fm = firstTrackOf(*oc, SoundSource::FM);
	const int ssg = firstTrackOf(*oc, SoundSource::SSG);
	const auto original = saved(*oc);

	oc->setStepNote(0, fm, 0, 0, Note(4, 9, 0));
	oc->setStepInstrumentDigit(0, fm, 0, 4, 1, false);
	// The last argument joins this digit to the one just typed: 1 and then 2 become instrument
	// 0x12 in a single history entry. The second effect character below is joined in the same way.
	oc->setStepInstrumentDigit(0, fm, 0, 4, 2, true);
	oc->setStepVolumeDigit(0, ssg, 0, 2, 9, false);
	oc->setStepEffectIDCharacter(0, fm, 0, 8, 0, "0", false, false);
	oc->setStepEffectIDCharacter(0, fm, 0, 8, 0, "A", true, true);
	oc->setStepEffectValueDigit(0, fm, 0, 8, 0, 3, EffectDisplayControl::Unset, false);
	oc->setStepKeyOff(0, fm, 0, 16);
	oc->setStepKeyCut(0, ssg, 0, 17);
	oc->setEchoBufferAccess(0, ssg, 0, 18, 2);
	// Inserting at step 1 pushes the later steps of this track down by one, so the instrument
	// typed at step 4 is found at step 5.
	oc->insertStep(0, fm, 0, 1);
	oc->deletePreviousStep(0, ssg, 0, 3);
	oc->eraseStepVolume(0, ssg, 0, 1);
	const auto edited = saved(*oc);
	ASSERT_NE(edited, original);
	EXPECT_EQ(oc->getStepInstrument(0, fm, 0, 5), 0x12) << "the inserted step moved the merged instrument";

	int undos = 0;
	// The limit of 50 is needed because undo still returns true once the history is empty; without
	// it a module that never matched the original would loop forever.
	while (saved(*oc) != original && undos < 50) {
		ASSERT_TRUE(oc->undo());
		++undos;
	}
	// Thirteen calls make eleven entries, because the second instrument digit and the second
	// effect character each join the entry before them.
	EXPECT_EQ(undos, 11) << "the merged digits and characters are single entries";
	EXPECT_EQ(saved(*oc), original);
	EXPECT_TRUE(oc->undo()) << "nothing left to undo";
	for (int i = 0; i < undos; ++i) ASSERT_TRUE(oc->redo());
	EXPECT_EQ(saved(*oc), edited);
	EXPECT_TRUE(oc->redo()) << "nothing left to redo";

	// A new edit after an undo ends the redo history.
	ASSERT_TRUE(oc->undo());
	// This edit replaces the undone one as the newest entry, so the redo below has nothing left to
	// bring back. It still returns true, and the bytes must stay those of the new branch.
	oc->eraseStepNote(0, fm, 0, 0);
	const auto branched = saved(*oc);
	EXPECT_TRUE(oc->redo());
	EXPECT_EQ(saved(*oc), branched);
}

TEST_F(FacadeTest, ModuleSavedAndLoadedKeepsItsDataAndClearsTheHistory)
{
	const int fm = firstTrackOf(*oc, SoundSource::FM);
	oc->setModuleTitle("round trip");
	oc->setModuleTickFrequency(50);
	oc->setStepNote(0, fm, 0, 0, Note(5, 0, 0));
	// Taken before the load and compared with a save of the loaded module, so a field lost in
	// either direction would show.
	const auto bytes = saved(*oc);

	auto other = std::make_unique<OrrisComposer>(config);
	auto c = containerOf(bytes);
	other->loadModule(c);
	EXPECT_EQ(other->getModuleTitle(), "round trip");
	EXPECT_EQ(other->getModuleTickFrequency(), 50u);
	EXPECT_EQ(other->getStepNoteNumber(0, fm, 0, 0), 60);
	EXPECT_EQ(other->getInstrumentNames(), std::vector<std::string>{ "Instrument 00" });
	// A load selects no instrument, although the module holds one.
	EXPECT_EQ(other->getCurrentInstrumentNumber(), -1);
	EXPECT_EQ(saved(*other), bytes);
	EXPECT_TRUE(other->undo());
	EXPECT_EQ(saved(*other), bytes) << "a load starts with an empty history";
}

TEST_F(FacadeTest, FailingLoadLeavesTheOpenModuleUntouched)
{
	const int fm = firstTrackOf(*oc, SoundSource::FM);
	oc->setModuleTitle("source");
	oc->setStepNote(0, fm, 0, 0, Note(5, 0, 0));
	// The image of a valid module that differs from the one left open below. A load that went
	// partly through would therefore show in the title, the notes or the bytes.
	const auto good = saved(*oc);

	oc->setModuleTitle("open module");
	oc->setStepNote(0, fm, 0, 1, Note(3, 0, 0));
	const auto open = saved(*oc);

	// Damage that reads as another module where the reader takes the bytes as they stand.
	const size_t songTag = static_cast<size_t>(
		std::search(good.begin(), good.end(), std::begin("SONG    "), std::end("SONG    ") - 1) - good.begin());
	// Copies the good image and overwrites four bytes at the given position. Byte 16 holds the
	// stated length, which counts from byte 16 itself.
	const auto spoiled = [&good](size_t pos, uint32_t value) {
		io::BinaryContainer c(good);
		c.writeUint32(pos, value);
		return c.toVector();
	};
	// Song 0 given twice, counted in the song count and the lengths: read, the copy replaced it.
	const auto songTwice = [&good, songTag] {
		// The section has its length at offset 8 and the song count at 12, so the first song
		// record starts at 13. A record is a number byte followed by a 32-bit size that counts
		// from its own position, hence the 1 added for the number byte.
		const size_t song = songTag + 13;
		const size_t size = 1 + io::BinaryContainer(good).readUint32(song + 1);
		std::vector<uint8_t> v = good;
		// The record is read from good and not from v, because a vector may not insert a range of
		// its own elements.
		v.insert(v.begin() + static_cast<std::ptrdiff_t>(song + size), good.begin() + static_cast<std::ptrdiff_t>(song),
				 good.begin() + static_cast<std::ptrdiff_t>(song + size));
		// Count, section length and file length are all raised to match the extra record, so that
		// only the repeated song number is left as a reason to refuse the file.
		++v[songTag + 12];
		io::BinaryContainer c(v);
		c.writeUint32(songTag + 8, static_cast<uint32_t>(c.readUint32(songTag + 8) + size));
		c.writeUint32(16, static_cast<uint32_t>(v.size() - 16));
		return c.toVector();
	};
	struct Case
	{
		const char* name;
		std::vector<uint8_t> bytes;
	} cases[] = {
		{ "empty", {} },
		{ "magic only", std::vector<uint8_t>(good.begin(), good.begin() + 16) },
		{ "cut in half", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)) },
		{ "not a module", std::vector<uint8_t>(200, 0x5A) },
		{ "stated length 0", spoiled(16, 0) },
		{ "stated end at the song section", spoiled(16, static_cast<uint32_t>(songTag - 16)) },
		{ "song tempo 1", spoiled(songTag + 22, 1) },
		{ "song speed 100000000", spoiled(songTag + 27, 100000000) },
		{ "song record twice", songTwice() },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		auto container = containerOf(c.bytes);
		bool threw = false;
		try {
			oc->loadModule(container);
		}
		catch (const io::FileIOError&) {
			threw = true;
		}
		catch (const std::out_of_range&) {
			threw = true;
		}
		EXPECT_TRUE(threw);
		// Title, saved bytes and current instrument are checked after each damaged file, so a load
		// may not replace part of the module before it finds the damage.
		EXPECT_EQ(oc->getModuleTitle(), "open module");
		EXPECT_EQ(saved(*oc), open);
		EXPECT_EQ(oc->getCurrentInstrumentNumber(), 0);
	}
	// The history of the open module survives too.
	ASSERT_TRUE(oc->undo());
	// The newest edit was the note at step 1 of the open module, and -1 shows that the undo took
	// back that one.
	EXPECT_EQ(oc->getStepNoteNumber(0, fm, 0, 1), -1);
}

TEST_F(FacadeTest, BlockOrderAndInstrumentEditsUndoToTheIdenticalModule)
{
	const int fm = firstTrackOf(*oc, SoundSource::FM);
	const int ssg = firstTrackOf(*oc, SoundSource::SSG);
	for (int s = 0; s < 8; ++s) oc->setStepNote(0, fm, 0, s, Note(4, s, 0));
	// The eight notes are only the starting material. With the history emptied, the first entry
	// belongs to the first edit in the table.
	oc->clearCommandHistory();
	const auto original = saved(*oc);

	io::BinaryContainer instFile;
	oc->saveInstrument(instFile, 0);
	Vector2d<std::string> block(2, 3);
	// Cells travel as text, one row for each step; -1 stands for a field without a value.
	block.at(0, 0) = "50"; block.at(0, 1) = "0"; block.at(0, 2) = "127";
	block.at(1, 0) = "-1"; block.at(1, 1) = "-1"; block.at(1, 2) = "40";
	Vector2d<int> orderCells(1, 2);
	orderCells.at(0, 0) = 3;
	orderCells.at(0, 1) = 4;

	struct Edit
	{
		const char* name;
		std::function<void()> run;
	} edits[] = {
		{ "paste", [&] { EXPECT_TRUE(oc->pastePatternCells(0, ssg, 0, 0, 10, block, false)); } },
		{ "paste mix", [&] { EXPECT_TRUE(oc->pasteMixPatternCells(0, ssg, 0, 0, 20, block, false)); } },
		{ "paste overwrite", [&] { EXPECT_TRUE(oc->pasteOverwritePatternCells(0, fm, 0, 0, 2, block, false)); } },
		{ "paste insert", [&] { EXPECT_TRUE(oc->pasteInsertPatternCells(0, fm, 0, 0, 4, block)); } },
		{ "erase", [&] { EXPECT_TRUE(oc->erasePatternCells(0, fm, 0, 0, 0, fm, 2, 1)); } },
		{ "transpose", [&] { oc->transposeNoteInPattern(0, fm, 0, 0, fm, 7, 12); } },
		{ "change values", [&] { oc->changeValuesInPattern(0, fm, 2, 0, 0, fm, 2, 7, 3); } },
		{ "expand", [&] { oc->expandPattern(0, fm, 0, 0, 0, fm, 10, 7); } },
		{ "reverse", [&] { oc->reversePattern(0, fm, 0, 0, 0, fm, 10, 15); } },
		{ "insert order", [&] { oc->insertOrderBelow(0, 0); } },
		{ "order digit", [&] { oc->setOrderPatternDigit(0, fm, 1, 2, false); } },
		{ "paste orders", [&] { EXPECT_TRUE(oc->pasteOrderCells(0, fm, 0, orderCells)); } },
		{ "clone order", [&] { oc->cloneOrder(0, 0); } },
		{ "add instrument", [&] { oc->addInstrument(5, InstrumentType::ADPCM, "kit"); } },
		{ "rename", [&] { oc->setInstrumentName(5, "renamed"); } },
		{ "clone instrument", [&] { oc->cloneInstrument(6, 0); } },
		{ "deep clone", [&] { oc->deepCloneInstrument(7, 0); } },
		{ "swap", [&] { oc->swapInstruments(0, 6, true); } },
		{ "load instrument", [&] { oc->loadInstrument(instFile, "/somewhere/lead.oci", 9); } },
		{ "remove instrument", [&] { oc->removeInstrument(5); } },
	};
	// states[0] is the module before any edit and states[i] the one after edits[i - 1], so there
	// is one more state than there are edits. Both loops below depend on this offset.
	std::vector<std::vector<uint8_t>> states{ original };
	for (const auto& e : edits) {
		SCOPED_TRACE(e.name);
		e.run();
		states.push_back(saved(*oc));
		// An edit that did nothing would make its undo check pass without testing anything, so
		// each one must change the bytes.
		EXPECT_NE(states.back(), states[states.size() - 2]) << "the edit changed the module";
	}
	EXPECT_TRUE(oc->getInstrument(9)) << "the loaded instrument is in place";
	// Walks back from the newest state with one undo for each edit. An edit that left two entries,
	// or none, would put every later comparison out of step.
	for (size_t i = states.size() - 1; i > 0; --i) {
		SCOPED_TRACE(edits[i - 1].name);
		ASSERT_TRUE(oc->undo());
		EXPECT_EQ(saved(*oc), states[i - 1]);
	}
	for (size_t i = 1; i < states.size(); ++i) {
		SCOPED_TRACE(edits[i - 1].name);
		ASSERT_TRUE(oc->redo());
		EXPECT_EQ(saved(*oc), states[i]);
	}
}

TEST_F(FacadeTest, RaggedOrForeignPastedBlocksChangeNothing)
{
	const int fm = firstTrackOf(*oc, SoundSource::FM);
	oc->setStepNote(0, fm, 0, 0, Note(4, 0, 0));
	oc->clearCommandHistory();
	const auto before = saved(*oc);

	// Rows of three cells and of one cell: the block has no single width. The next block is
	// rectangular but holds text that is not a number.
	Vector2d<std::string> ragged;
	ragged.appendRow({ "10", "0", "20" });
	ragged.appendRow({ "10" });
	Vector2d<std::string> foreign(1, 1);
	foreign.at(0, 0) = "x";
	Vector2d<std::string> empty;

	using Paste = bool (OrrisComposer::*)(int, int, int, int, int, const Vector2d<std::string>&, bool);
	struct Case
	{
		const char* name;
		Paste paste;
	} modes[] = {
		{ "plain", &OrrisComposer::pastePatternCells },
		{ "mix", &OrrisComposer::pasteMixPatternCells },
		{ "overwrite", &OrrisComposer::pasteOverwritePatternCells },
	};
	for (const auto& m : modes) {
		SCOPED_TRACE(m.name);
		// The raw pointer is taken because unique_ptr offers no ->* operator, and the outer
		// parentheses are needed since a call binds tighter than ->*.
		EXPECT_FALSE((oc.get()->*m.paste)(0, fm, 0, 0, 0, ragged, false));
		EXPECT_FALSE((oc.get()->*m.paste)(0, fm, 0, 0, 1, foreign, false));
		EXPECT_EQ(saved(*oc), before);
	}
	EXPECT_FALSE(oc->pasteInsertPatternCells(0, fm, 0, 0, 0, ragged));
	EXPECT_FALSE(oc->pastePatternCells(0, fm, 0, 0, 0, empty, false)) << "nothing to paste";
	EXPECT_EQ(saved(*oc), before);
	EXPECT_TRUE(oc->undo());
	// The history was cleared before the pastes. Had a refused paste left an entry, this undo
	// would have acted on it.
	EXPECT_EQ(saved(*oc), before) << "no failed paste stayed in the history";
}

// The window's road: type a note, Undo, try an edit that is refused, Redo.
TEST_F(FacadeTest, RefusedEditLeavesTheUndoneNoteToRedo)
{
	const int fm = firstTrackOf(*oc, SoundSource::FM);
	Vector2d<std::string> foreign(1, 1);
	foreign.at(0, 0) = "x";
	Vector2d<int> noPattern(1, 1);
	noPattern.at(0, 0) = 999;
	struct Case
	{
		const char* name;
		// Takes the facade as an argument because each case builds a new one and runs against
		// that.
		std::function<bool(OrrisComposer&)> refused;
	};
	const Case cases[] = {
		{ "paste of cells that are no pattern", [&](OrrisComposer& c) { return c.pastePatternCells(0, fm, 0, 0, 2, foreign, false); } },
		{ "mix paste of them", [&](OrrisComposer& c) { return c.pasteMixPatternCells(0, fm, 0, 0, 2, foreign, false); } },
		{ "insert paste of them", [&](OrrisComposer& c) { return c.pasteInsertPatternCells(0, fm, 0, 0, 2, foreign); } },
		{ "order paste of a pattern number beyond the track", [&](OrrisComposer& c) { return c.pasteOrderCells(0, fm, 0, noPattern); } },
		{ "instrument added into a taken slot", [](OrrisComposer& c) {
			  c.addInstrument(0, InstrumentType::SSG, "taken");
			  // The result of addInstrument is not used, so false is returned by hand. For this
			  // case the byte comparisons below are the real check.
			  return false;
		  } },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		oc = std::make_unique<OrrisComposer>(config);
		const auto without = saved(*oc);
		ASSERT_TRUE(oc->setStepNote(0, fm, 0, 0, Note(4, 0, 0)));
		const auto with = saved(*oc);
		// Puts the note on the redo side of the history. A new entry would end that redo history,
		// so the refused edit must not make one, not even for a moment.
		ASSERT_TRUE(oc->undo());
		ASSERT_EQ(saved(*oc), without);

		EXPECT_FALSE(c.refused(*oc));
		EXPECT_EQ(saved(*oc), without) << "the refused edit changed the module";
		EXPECT_TRUE(oc->redo());
		EXPECT_EQ(saved(*oc), with) << "Redo did not bring the note back";
		// After the redo, the first undo must take back the note and the second must find nothing.
		// An entry left by the refused edit would show up at one of these two steps.
		EXPECT_TRUE(oc->undo());
		EXPECT_EQ(saved(*oc), without) << "the note is not the newest entry";
		EXPECT_TRUE(oc->undo());
		EXPECT_EQ(saved(*oc), without) << "the refused edit entered the history";
	}
}

TEST_F(FacadeTest, OrderPasteKeepsOnlyThePartOnTheSongsOrdersAndTracks)
{
	// The last track leaves room for only one column of the three-column block, and the song's
	// single order for only one of its rows.
	const int last = static_cast<int>(oc->getSongStyle(0).trackAttribs.size()) - 1;
	Vector2d<int> block;
	block.appendRow({ 5, 6, 7 });
	block.appendRow({ 8, 9, 10 });
	// One order row and one track of room: only the top-left cell lands.
	EXPECT_TRUE(oc->pasteOrderCells(0, last, 0, block));
	EXPECT_EQ(oc->getOrderSize(0), 1u);
	EXPECT_EQ(oc->getOrderData(0, 0).at(static_cast<size_t>(last)).pattern, 5);
	// A block that lies wholly outside the song is refused, while one that lies partly inside is
	// cut to fit and reported as a success.
	EXPECT_FALSE(oc->pasteOrderCells(0, last + 1, 0, block)) << "no room right of the last track";
	EXPECT_FALSE(oc->pasteOrderCells(0, 0, 1, block)) << "no room below the last order";
	EXPECT_FALSE(oc->pasteOrderCells(0, 0, 0, Vector2d<int>())) << "nothing to paste";
}

TEST_F(FacadeTest, SmallerDefaultPatternSizeMovesThePlayingStepInside)
{
	oc->startPlayFromStart();
	// Twenty steps of 6 ticks, and one tick more to enter step 20.
	playTicks(*oc, 6 * 20 + 1);
	ASSERT_GE(oc->getPlayingStepNumber(), 20);
	oc->setDefaultPatternSize(0, 8);
	EXPECT_EQ(oc->getDefaultPatternSize(0), 8u);
	EXPECT_EQ(oc->getPatternSizeFromOrderNumber(0, 0), 8u);
	// Step 20 no longer exists in a pattern of 8 steps, so the playing position moves to the last
	// one, 7. The twelve ticks below, two more steps, must then carry on inside the shorter
	// pattern.
	EXPECT_EQ(oc->getPlayingStepNumber(), 7);
	playTicks(*oc, 12);
	EXPECT_LT(oc->getPlayingStepNumber(), 8);
	oc->stopPlaySong();
}

TEST_F(FacadeTest, SongLengthQueriesCountTheIntroAndTheLoop)
{
	const int fm = firstTrackOf(*oc, SoundSource::FM);
	oc->setDefaultPatternSize(0, 16);
	oc->insertOrderBelow(0, 0);
	oc->insertOrderBelow(0, 1);
	// Three orders of 16 steps make 48. The second argument is the loop count, and three loops are
	// three times as long because the song returns to its start.
	const size_t oneLoop = oc->getTotalStepCount(0, 1);
	EXPECT_EQ(oneLoop, 48u);
	EXPECT_EQ(oc->getTotalStepCount(0, 3), 3 * oneLoop);
	// 48 steps * 6 ticks / 60 ticks a second = 4.8 s.
	EXPECT_NEAR(oc->estimateSongLength(0), 4.8, 0.05) << "48 steps of 6 ticks at 60 Hz";

	// A song that ends: every loop count gives the same length.
	oc->setStepEffectIDCharacter(0, fm, 2, 15, 0, "0", false, false);
	oc->setStepEffectIDCharacter(0, fm, 2, 15, 0, "C", false, true);
	oc->setStepEffectValueDigit(0, fm, 2, 15, 0, 0, EffectDisplayControl::Unset, false);
	EXPECT_EQ(oc->getStepEffectID(0, fm, 2, 15, 0), "0C");
	// With no loop to repeat, asking for 0 loops or for 5 must give the same number of steps.
	EXPECT_EQ(oc->getTotalStepCount(0, 0), oc->getTotalStepCount(0, 5));
	EXPECT_THROW(oc->getStepEffectID(0, fm, 0, 0, 4), std::out_of_range);
}

TEST_F(FacadeTest, InstrumentCleanupQueries)
{
	oc->addInstrument(1, InstrumentType::SSG, "one");
	oc->addInstrument(2, InstrumentType::SSG, "two");
	EXPECT_EQ(oc->getUnusedInstrumentIndices(), (std::vector<int>{ 0, 1, 2 }));
	// Note entry writes the current instrument into the step, so selecting 2 first is what makes
	// it the used one.
	oc->setCurrentInstrument(2);
	oc->setStepNote(0, firstTrackOf(*oc, SoundSource::SSG), 0, 0, Note(4, 0, 0));
	EXPECT_EQ(oc->getUnusedInstrumentIndices(), (std::vector<int>{ 0, 1 }));
	// Numbers 0 to 2 are taken, whether or not a step uses them, so 3 is the first free one.
	EXPECT_EQ(oc->findFirstFreeInstrumentNumber(), 3);

	// Instruments 1 and 2 are alike: steps of 2 are rewritten to 1.
	const auto map = oc->replaceDuplicateInstrumentsInPatterns();
	ASSERT_EQ(map.size(), 1u);
	EXPECT_EQ(map.at(2), 1);
	EXPECT_EQ(oc->getStepInstrument(0, firstTrackOf(*oc, SoundSource::SSG), 0, 0), 1);
	oc->removeInstrument(2);
	// Without instrument 2 there is no pair left to merge, so a second run has nothing to report.
	EXPECT_TRUE(oc->replaceDuplicateInstrumentsInPatterns().empty());
}

TEST_F(FacadeTest, EditsOutsideTheSongThrowAndLeaveTheHistoryAlone)
{
	const int fm = firstTrackOf(*oc, SoundSource::FM);
	// The one valid edit. It has to remain the newest history entry through all the failing ones.
	oc->setStepNote(0, fm, 0, 0, Note(4, 0, 0));
	const auto before = saved(*oc);
	struct Case
	{
		const char* name;
		std::function<void()> edit;
	} cases[] = {
		{ "step past the pattern", [&] { oc->setStepKeyOff(0, fm, 0, 300); } },
		{ "order past the song", [&] { oc->eraseStepNote(0, fm, 40, 0); } },
		{ "track past the song", [&] { oc->setStepInstrumentDigit(0, 30, 0, 0, 1, false); } },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		// Each position is wrong in one coordinate only: step, order or track. The bytes are
		// compared after each throw, so an edit may not change the module before it finds the bad
		// index.
		EXPECT_ANY_THROW(c.edit());
		EXPECT_EQ(saved(*oc), before);
	}
	ASSERT_TRUE(oc->undo());
	EXPECT_EQ(oc->getStepNoteNumber(0, fm, 0, 0), -1) << "the undo took back the last good edit";
}
