/*
 * Checks the module as owner of songs, grooves and the patterns below them. Songs are created with
 * defaults, replaced or appended by number, and reordered, with numbers that must keep matching
 * their positions. Grooves follow the same index rules, and bad indices throw without changing the
 * collection. The last test goes from the module down to single steps to see which instruments
 * count as registered. Each test builds its own Module, which already contains one song and one
 * groove.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "module/module.h"

namespace
{
// Pins the defaults of a fresh module. The object is const, so each getter used here must have a
// const form, including getSong and getGroove, which return parts of the module.
TEST(ModuleTest, NewModule)
{
	const Module mod("/tmp/a.ocm", "title", "author", "(c)", "line1\nline2", 60);
	EXPECT_EQ(mod.getFilePath(), "/tmp/a.ocm");
	EXPECT_EQ(mod.getTitle(), "title");
	EXPECT_EQ(mod.getAuthor(), "author");
	EXPECT_EQ(mod.getCopyright(), "(c)");
	EXPECT_EQ(mod.getComment(), "line1\nline2");
	EXPECT_EQ(mod.getTickFrequency(), 60u);
	EXPECT_EQ(mod.getStepHighlight1Distance(), 4u);
	EXPECT_EQ(mod.getStepHighlight2Distance(), 16u);
	EXPECT_EQ(mod.getMixerType(), MixerType::PC_9821_PC_9801_86);
	// Fixes the enumerator's numeric value as well as its name, so reordering MixerType makes this
	// test fail.
	EXPECT_EQ(static_cast<int>(mod.getMixerType()), 2);
	EXPECT_EQ(mod.getCustomMixerFMLevel(), 0.0);
	EXPECT_EQ(mod.getCustomMixerSSGLevel(), 0.0);
	ASSERT_EQ(mod.getGrooveCount(), 1u);
	EXPECT_EQ(mod.getGroove(0), (std::vector<int>{6, 6}));

	ASSERT_EQ(mod.getSongCount(), 1u);
	const Song& song = mod.getSong(0);
	EXPECT_EQ(song.getNumber(), 0);
	EXPECT_EQ(song.getType(), SongType::Standard);
	// A Standard song has 16 tracks; FM3chExpanded, used in later tests, has 19.
	EXPECT_EQ(song.getTrackCount(), 16u);
	EXPECT_EQ(song.getTitle(), "");
	EXPECT_TRUE(song.isUsedTempo());
	EXPECT_EQ(song.getTempo(), 150);
	EXPECT_EQ(song.getGroove(), 0);
	EXPECT_EQ(song.getSpeed(), 6);
	EXPECT_EQ(song.getDefaultPatternSize(), 64u);
}

// The short form of addSong picks the number itself. The module starts with song 0, so two
// additions make three songs and the last one gets number 2.
TEST(ModuleTest, AddSongAppendsDefaults)
{
	Module mod;
	mod.addSong(SongType::Standard, "second");
	mod.addSong(SongType::FM3chExpanded, "x");
	ASSERT_EQ(mod.getSongCount(), 3u);
	const Song& song = mod.getSong(2);
	EXPECT_EQ(song.getNumber(), 2);
	EXPECT_EQ(song.getTitle(), "x");
	EXPECT_EQ(song.getTrackCount(), 19u);
	EXPECT_TRUE(song.isUsedTempo());
	EXPECT_EQ(song.getTempo(), 150);
	EXPECT_EQ(song.getSpeed(), 6);
	EXPECT_EQ(song.getGroove(), 0);
	EXPECT_EQ(song.getDefaultPatternSize(), 64u);
}

// With an explicit number, addSong replaces the song at that number if it exists and appends when
// the number equals the song count.
TEST(ModuleTest, ReaderFormReplacesOrAppends)
{
	Module mod;
	// Leaves a bookmark and a note in song 0, so the checks below can tell a full replacement from
	// a mere update of the song's settings.
	mod.getSong(0).addBookmark("old", 0, 0);
	mod.getSong(0).getTrack(0).getPattern(0).getStep(0).setNoteNumber(3);

	mod.addSong(0, SongType::Standard, "replaced", false, 120, 1, 3, 32);
	ASSERT_EQ(mod.getSongCount(), 1u);
	// Taken after the replacement and not used past the next addSong, which may move the stored
	// songs and leave the reference dangling.
	const Song& first = mod.getSong(0);
	EXPECT_EQ(first.getTitle(), "replaced");
	EXPECT_FALSE(first.isUsedTempo());
	EXPECT_EQ(first.getTempo(), 120);
	EXPECT_EQ(first.getGroove(), 1);
	EXPECT_EQ(first.getSpeed(), 3);
	EXPECT_EQ(first.getDefaultPatternSize(), 32u);
	EXPECT_EQ(first.getBookmarkSize(), 0u);
	EXPECT_FALSE(first.getTrack(0).getPattern(0).hasEvent());

	mod.addSong(1, SongType::FM3chExpanded, "appended", true, 200, 0, 4, 16);
	ASSERT_EQ(mod.getSongCount(), 2u);
	EXPECT_EQ(mod.getSong(1).getTitle(), "appended");
	EXPECT_EQ(mod.getSong(1).getTrackCount(), 19u);

	EXPECT_THROW(mod.addSong(-1, SongType::Standard, "", true, 150, 0, 6, 64), std::out_of_range);
	// Number 2 would be a valid append, so only the unknown song type can cause this exception.
	// The count checked afterwards proves that no half-built song was kept.
	EXPECT_THROW(mod.addSong(2, static_cast<SongType>(7), "", true, 150, 0, 6, 64), std::invalid_argument);
	EXPECT_EQ(mod.getSongCount(), 2u);
	EXPECT_THROW(mod.getSong(2), std::out_of_range);
}

// The argument lists old indices in their new order, and songs not listed are dropped. With songs
// A, B, C the order {2, 0} leaves C as number 0 and A as number 1.
TEST(ModuleTest, SortSongsReordersRenumbersAndDrops)
{
	struct Case
	{
		const char* name;
		std::vector<int> order;
		std::vector<std::string> want;
	};
	const Case cases[] = {
		{"reorder and drop", {2, 0}, {"C", "A"}},
		{"keep as is", {0, 1, 2}, {"A", "B", "C"}},
		{"reverse", {2, 1, 0}, {"C", "B", "A"}},
		{"keep one", {1}, {"B"}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		Module mod;
		mod.getSong(0).setTitle("A");
		mod.addSong(SongType::FM3chExpanded, "B");
		mod.addSong(SongType::Standard, "C");
		mod.sortSongs(c.order);
		ASSERT_EQ(mod.getSongCount(), c.want.size());
		for (size_t k = 0; k < c.want.size(); ++k) {
			const Song& song = mod.getSong(static_cast<int>(k));
			EXPECT_EQ(song.getNumber(), static_cast<int>(k));
			EXPECT_EQ(song.getTitle(), c.want[k]);
			// B is the only song with 19 tracks, so this shows that a song's tracks move with its
			// title instead of staying at the old position.
			EXPECT_EQ(song.getTrackCount(), c.want[k] == "B" ? 19u : 16u);
		}
	}
}

TEST(ModuleTest, SortSongsWithABadIndexChangesNothing)
{
	Module mod;
	mod.addSong(SongType::Standard, "B");
	// The first index is valid and the second is not. All indices therefore have to be checked
	// before any song is moved, or the module would be left partly sorted.
	EXPECT_THROW(mod.sortSongs({1, 5}), std::out_of_range);
	EXPECT_THROW(mod.sortSongs({-1}), std::out_of_range);
	ASSERT_EQ(mod.getSongCount(), 2u);
	EXPECT_EQ(mod.getSong(1).getTitle(), "B");
}

TEST(ModuleTest, Grooves)
{
	Module mod;
	mod.addGroove();
	ASSERT_EQ(mod.getGrooveCount(), 2u);
	EXPECT_EQ(mod.getGroove(1), (std::vector<int>{6, 6}));

	// Grooves may have any of the lengths tried here, and setting one must not affect its
	// neighbour, hence the look at groove 0 afterwards.
	mod.setGroove(1, {3, 4, 5});
	EXPECT_EQ(mod.getGroove(1), (std::vector<int>{3, 4, 5}));
	EXPECT_EQ(mod.getGroove(0), (std::vector<int>{6, 6}));

	// Setting never appends: unlike addSong with a number, an index past the end throws.
	EXPECT_THROW(mod.setGroove(5, {3}), std::out_of_range);
	EXPECT_THROW(mod.setGroove(-1, {3}), std::out_of_range);
	EXPECT_THROW(mod.getGroove(2), std::out_of_range);
	EXPECT_THROW(mod.removeGroove(2), std::out_of_range);

	// Removing a groove shifts later ones down, so the former groove 1 is now found at index 0.
	// Indices kept elsewhere would then point to a different groove.
	mod.removeGroove(0);
	ASSERT_EQ(mod.getGrooveCount(), 1u);
	EXPECT_EQ(mod.getGroove(0), (std::vector<int>{3, 4, 5}));

	// Replaces the whole list; the one groove still present is not kept in front of the new ones.
	mod.setGrooves({{1}, {2, 2}, {3}});
	EXPECT_EQ(mod.getGrooveCount(), 3u);
	EXPECT_EQ(mod.getGroove(1), (std::vector<int>{2, 2}));
}

// Four instruments are placed, and instrument 4 sits on a row that is then hidden by shrinking its
// pattern, so the first result is {1, 2, 3}.
TEST(ModuleTest, RegisteredInstrumentsIncludeUnusedPatternsButNotHiddenSteps)
{
	Module mod;
	mod.addSong(SongType::FM3chExpanded, "");
	mod.getSong(0).getTrack(0).getPattern(0).getStep(0).setInstrumentNumber(1);    // used pattern
	mod.getSong(0).getTrack(9).getPattern(77).getStep(5).setInstrumentNumber(2);   // unused pattern
	mod.getSong(1).getTrack(18).getPattern(3).getStep(63).setInstrumentNumber(3);  // last visible row
	// A reference, not a copy, so that both the instrument and the resize reach the pattern stored
	// in the module.
	Pattern& hidden = mod.getSong(1).getTrack(4).getPattern(8);
	hidden.getStep(40).setInstrumentNumber(4);
	hidden.changeSize(32);  // row 40 now lies past the size
	EXPECT_EQ(mod.getRegisterdInstruments(), (std::set<int>{1, 2, 3}));

	// Maps old number to new number: the step with 3 now holds 1, which the set merges with the 1
	// already there.
	mod.replaceDuplicateInstrumentsInPatterns({{3, 1}});
	EXPECT_EQ(mod.getRegisterdInstruments(), (std::set<int>{1, 2}));

	// Pattern 77 is emptied and takes instrument 2 with it, while 1 remains through the used
	// pattern in song 0.
	mod.clearUnusedPatterns();
	EXPECT_EQ(mod.getRegisterdInstruments(), (std::set<int>{1}));
}
}
