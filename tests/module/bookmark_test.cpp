/*
 * Checks the two position-keyed lists of Song: bookmarks, which keep the order they were added in
 * until sorted, and key signatures, which stay sorted with one entry per position. Each test
 * builds a new song with makeSong, edits it through the public calls and compares the whole list
 * or single entries. The names and list helpers copy the contents into vectors, so that a
 * comparison covers order and length together.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "module/song.h"

namespace
{
// A song fresh from here has no bookmarks but already one key signature, Type(6) at (0, 0), on
// which the key signature tests build.
Song makeSong()
{
	return Song(0, SongType::Standard, "", true, 150, 0, 6, 1);
}

std::vector<std::string> names(const std::vector<Bookmark>& list)
{
	std::vector<std::string> out;
	for (const auto& b : list) out.push_back(b.name);
	return out;
}

// Goes through getBookmark index by index, so it shows the order as callers see it.
std::vector<std::string> names(const Song& song)
{
	std::vector<std::string> out;
	for (int i = 0; i < static_cast<int>(song.getBookmarkSize()); ++i) out.push_back(song.getBookmark(i).name);
	return out;
}

TEST(BookmarkTest, AddReturnsIndex)
{
	Song song = makeSong();
	EXPECT_EQ(song.addBookmark("a", 0, 0), 0);
	EXPECT_EQ(song.addBookmark("b", 0, 0), 1);
	EXPECT_EQ(song.addBookmark("c", 0, 0), 2);
	EXPECT_EQ(song.addBookmark("d", 0, 0), 3);
	EXPECT_EQ(song.getBookmark(3), (Bookmark{"d", 0, 0}));
}

TEST(BookmarkTest, SortsAreStable)
{
	struct Case
	{
		const char* name;
		std::vector<Bookmark> added;
		// A plain function pointer is enough because the lambdas capture nothing.
		void (*sort)(Song&);
		std::vector<std::string> want;
	};
	// In the first case A at (0, 8) goes to the front, while B and C share (2, 0) and stay as
	// added. In the second, y at (0, 63) comes before x at (1, 0), since the step counts only
	// within an order. Names compare as unsigned bytes: "B" is 0x42, "a" is 0x61, and 0xe3 follows
	// "z".
	const Case cases[] = {
		{"by position, ties as added", {{"B", 2, 0}, {"A", 0, 8}, {"C", 2, 0}},
		 [](Song& s) { s.sortBookmarkByPosition(); }, {"A", "B", "C"}},
		{"by position, order before step", {{"x", 1, 0}, {"y", 0, 63}, {"z", 0, 2}},
		 [](Song& s) { s.sortBookmarkByPosition(); }, {"z", "y", "x"}},
		{"by name", {{"B", 2, 0}, {"A", 0, 8}, {"C", 2, 0}},
		 [](Song& s) { s.sortBookmarkByName(); }, {"A", "B", "C"}},
		{"by name, prefix first, upper case before lower", {{"ab", 0, 0}, {"a", 5, 0}, {"B", 1, 0}},
		 [](Song& s) { s.sortBookmarkByName(); }, {"B", "a", "ab"}},
		{"by name, bytes above 0x7f after ASCII", {{"\xe3\x81\x82", 0, 0}, {"z", 0, 0}},
		 [](Song& s) { s.sortBookmarkByName(); }, {"z", "\xe3\x81\x82"}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		Song song = makeSong();
		for (const auto& b : c.added) song.addBookmark(b.name, b.order, b.step);
		c.sort(song);
		EXPECT_EQ(names(song), c.want);
	}
}

TEST(BookmarkTest, EqualNamesKeepTheirOrderWhenSortedByName)
{
	Song song = makeSong();
	song.addBookmark("same", 3, 0);
	song.addBookmark("same", 1, 0);
	song.addBookmark("a", 9, 9);
	song.sortBookmarkByName();
	// "a" has moved to index 0. The two equal names still stand with order 3 before order 1, so
	// position is not used to break the tie.
	EXPECT_EQ(song.getBookmark(1).order, 3);
	EXPECT_EQ(song.getBookmark(2).order, 1);
}

TEST(BookmarkTest, FindAndSortedCopy)
{
	Song song = makeSong();
	song.addBookmark("B", 2, 0);
	song.addBookmark("A", 0, 8);
	song.addBookmark("C", 2, 0);
	// The result holds list indexes, here of B and C, and not bookmarks.
	EXPECT_EQ(song.findBookmarks(2, 0), (std::vector<int>{0, 2}));
	EXPECT_TRUE(song.findBookmarks(2, 1).empty());
	EXPECT_EQ(names(song.getSortedBookmarkList()), (std::vector<std::string>{"A", "B", "C"}));
	EXPECT_EQ(names(song), (std::vector<std::string>{"B", "A", "C"}));  // own list untouched
}

TEST(BookmarkTest, PreviousAndNextWrapAround)
{
	Song song = makeSong();
	// Added out of position order on purpose: neighbours are found by position, first (0, 8), mid
	// (2, 0), last (5, 4), whatever the order of the list.
	song.addBookmark("mid", 2, 0);
	song.addBookmark("last", 5, 4);
	song.addBookmark("first", 0, 8);
	struct Case
	{
		int order;
		int step;
		const char* previous;
		const char* next;
	};
	// A bookmark exactly at the given position is skipped both ways: from (2, 0) the neighbours
	// are first and last, not mid. Before the first entry the previous one wraps to last, and
	// after the last entry the next one wraps to first. Step 100 of order 1 still lies before (2,
	// 0), because the order is compared first.
	const Case cases[] = {
		{2, 0, "first", "last"},
		{0, 0, "last", "first"},
		{5, 4, "mid", "first"},
		{0, 8, "last", "mid"},
		{1, 100, "first", "mid"},
		{9, 0, "last", "first"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE("(" + std::to_string(c.order) + ", " + std::to_string(c.step) + ")");
		EXPECT_EQ(song.getPreviousBookmark(c.order, c.step).name, c.previous);
		EXPECT_EQ(song.getNextBookmark(c.order, c.step).name, c.next);
	}
}

TEST(BookmarkTest, SharedPositionPicksLastBeforeAndFirstAfter)
{
	Song song = makeSong();
	song.addBookmark("p1", 1, 0);
	song.addBookmark("p2", 1, 0);
	song.addBookmark("q", 3, 0);
	// p1 and p2 share (1, 0). Going back meets the later one first, going forward the earlier one.
	EXPECT_EQ(song.getPreviousBookmark(2, 0).name, "p2");
	EXPECT_EQ(song.getNextBookmark(0, 0).name, "p1");
}

TEST(BookmarkTest, EditsAndTheirRangeChecks)
{
	Song song = makeSong();
	song.addBookmark("a", 0, 0);
	song.addBookmark("b", 1, 1);
	song.addBookmark("c", 2, 2);
	song.changeBookmark(1, "B", 7, 3);
	EXPECT_EQ(song.getBookmark(1), (Bookmark{"B", 7, 3}));
	song.swapBookmarks(0, 2);
	EXPECT_EQ(names(song), (std::vector<std::string>{"c", "B", "a"}));
	song.removeBookmark(0);
	EXPECT_EQ(names(song), (std::vector<std::string>{"B", "a"}));

	// Two entries are left, so 0 and 1 are the valid indexes.
	EXPECT_THROW(song.getBookmark(2), std::out_of_range);
	EXPECT_THROW(song.getBookmark(-1), std::out_of_range);
	EXPECT_THROW(song.changeBookmark(2, "x", 0, 0), std::out_of_range);
	// One bad index is enough to throw, even though 0 is valid.
	EXPECT_THROW(song.swapBookmarks(0, 2), std::out_of_range);
	EXPECT_THROW(song.removeBookmark(5), std::out_of_range);
	// The refused edits have changed nothing.
	EXPECT_EQ(names(song), (std::vector<std::string>{"B", "a"}));

	song.clearBookmark();
	EXPECT_EQ(song.getBookmarkSize(), 0u);
	// With an empty list there is nothing to wrap round to, so both searches throw.
	EXPECT_THROW(song.getNextBookmark(0, 0), std::out_of_range);
	EXPECT_THROW(song.getPreviousBookmark(0, 0), std::out_of_range);
}

// ----- key signatures -----

using KS = KeySignature;

// Copies the key signatures in index order for comparison with a literal list.
std::vector<KeySignature> list(const Song& song)
{
	std::vector<KeySignature> out;
	for (int i = 0; i < static_cast<int>(song.getKeySignatureSize()); ++i) out.push_back(song.getKeySignature(i));
	return out;
}

TEST(KeySignatureTest, ListStaysSortedWithOneEntryPerPosition)
{
	struct Case
	{
		const char* name;
		void (*edit)(Song&);
		std::vector<KeySignature> want;
	};
	// The expected lists show the default Type(6) at (0, 0) first unless that position itself is
	// given another type.
	const Case cases[] = {
		{"new song", [](Song&) {}, {{KS::Type(6), 0, 0}}},
		{"two added out of order",
		 [](Song& s) { s.addKeySignature(KS::Type(2), 4, 0); s.addKeySignature(KS::Type(9), 1, 16); },
		 {{KS::Type(6), 0, 0}, {KS::Type(9), 1, 16}, {KS::Type(2), 4, 0}}},
		{"same position replaces the type",
		 [](Song& s) {
			 s.addKeySignature(KS::Type(2), 4, 0);
			 s.addKeySignature(KS::Type(9), 1, 16);
			 // The entry at (1, 16) exists, so its type changes from 9 to 5 and the list does not
			 // grow.
			 s.addKeySignature(KS::Type(5), 1, 16);
		 },
		 {{KS::Type(6), 0, 0}, {KS::Type(5), 1, 16}, {KS::Type(2), 4, 0}}},
		{"start position replaces the default",
		 [](Song& s) { s.addKeySignature(KS::Type(20), 0, 0); }, {{KS::Type(20), 0, 0}}},
		{"change merges into an existing position",
		 [](Song& s) {
			 s.addKeySignature(KS::Type(2), 4, 0);
			 s.addKeySignature(KS::Type(9), 1, 16);
			 // Index 1 is the entry at (1, 16), as the list is sorted. Moved to (4, 0) it takes
			 // the place of the one there, so Type(2) disappears and two entries remain.
			 s.changeKeySignature(1, KS::Type(7), 4, 0);
		 },
		 {{KS::Type(6), 0, 0}, {KS::Type(7), 4, 0}}},
		{"change moves an entry",
		 [](Song& s) {
			 s.addKeySignature(KS::Type(2), 4, 0);
			 s.addKeySignature(KS::Type(9), 1, 16);
			 // Moving the entry from (1, 16) to (8, 0) also changes its index, from 1 to 2: an
			 // index is not valid across such an edit.
			 s.changeKeySignature(1, KS::Type(9), 8, 0);
		 },
		 {{KS::Type(6), 0, 0}, {KS::Type(2), 4, 0}, {KS::Type(9), 8, 0}}},
		{"remove",
		 [](Song& s) { s.addKeySignature(KS::Type(2), 4, 0); s.removeKeySignature(1); }, {{KS::Type(6), 0, 0}}},
		{"clear",
		 [](Song& s) {
			 s.addKeySignature(KS::Type(2), 4, 0);
			 s.addKeySignature(KS::Type(3), 0, 0);
			 // Clearing brings back the default Type(6) at the start, even after Type(3) had
			 // replaced it.
			 s.clearKeySignature();
		 },
		 {{KS::Type(6), 0, 0}}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		Song song = makeSong();
		c.edit(song);
		EXPECT_EQ(list(song), c.want);
	}
}

TEST(KeySignatureTest, SearchFindsLastEntryAtOrBefore)
{
	Song song = makeSong();
	// With only the default entry, a position far from the start gets its type too.
	EXPECT_EQ(song.searchKeySignatureAt(10, 3), KS::Type(6));
	song.addKeySignature(KS::Type(2), 4, 0);
	song.addKeySignature(KS::Type(9), 1, 16);
	struct Case
	{
		int order;
		int step;
		int want;
	};
	// The entries lie at (0, 0), (1, 16) and (4, 0). Step 15 of order 1 still has type 6, step 16
	// is the first with type 9, and that holds through (3, 63) until type 2 begins at (4, 0).
	const Case cases[] = {
		{0, 0, 6}, {1, 15, 6}, {1, 16, 9}, {1, 17, 9}, {3, 63, 9}, {4, 0, 2}, {255, 255, 2},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE("(" + std::to_string(c.order) + ", " + std::to_string(c.step) + ")");
		EXPECT_EQ(song.searchKeySignatureAt(c.order, c.step), KS::Type(c.want));
	}
}

TEST(KeySignatureTest, RangeChecks)
{
	Song song = makeSong();
	// A new song has one entry, so 0 is the only valid index.
	EXPECT_THROW(song.getKeySignature(1), std::out_of_range);
	EXPECT_THROW(song.getKeySignature(-1), std::out_of_range);
	EXPECT_THROW(song.removeKeySignature(1), std::out_of_range);
	EXPECT_THROW(song.changeKeySignature(3, KS::Type(1), 2, 0), std::out_of_range);
	// The refused calls leave the default entry as it was.
	EXPECT_EQ(list(song), (std::vector<KeySignature>{{KS::Type(6), 0, 0}}));
}
}
