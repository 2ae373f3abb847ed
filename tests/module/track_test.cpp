/*
 * Checks a single track: its order list, its 256 patterns and the used count that ties them
 * together. A pattern's count must equal the number of rows that hold it, so order edits are
 * followed by a recount in expectCountsMatchOrders. A pattern is free for a new row if no row uses
 * it and it has no event, and both inserting and cloning depend on that search.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/track.h"

namespace
{
Track newTrack()
{
	return Track(3, SoundSource::SSG, 1, 16);
}

// Checks that every pattern's used count equals the rows that hold it.
void expectCountsMatchOrders(const Track& t)
{
	// Recounts from the order list and compares all 256 patterns, so a count left behind on a
	// pattern no longer in use is found too.
	std::vector<int> counts(256, 0);
	for (size_t o = 0; o < t.getOrderSize(); ++o) ++counts[static_cast<size_t>(t.getOrderInfo(static_cast<int>(o)).pattern)];
	for (int p = 0; p < 256; ++p) {
		ASSERT_EQ(t.getPattern(p).getUsedCount(), counts[static_cast<size_t>(p)]) << "pattern " << p;
	}
}

std::vector<int> orderList(const Track& t)
{
	std::vector<int> list;
	for (size_t o = 0; o < t.getOrderSize(); ++o) list.push_back(t.getOrderInfo(static_cast<int>(o)).pattern);
	return list;
}

// A note is enough to make a pattern edited, so the search for a free one passes over it.
void editPattern(Track& t, int n)
{
	t.getPattern(n).getStep(0).setNoteNumber(30);
}

TEST(TrackTest, NewTrack)
{
	const Track t = newTrack();
	EXPECT_EQ(t.getAttribute(), (TrackAttribute{3, SoundSource::SSG, 1}));
	EXPECT_EQ(t.getOrderSize(), 1u);
	EXPECT_EQ(t.getOrderInfo(0), (OrderInfo{{3, SoundSource::SSG, 1}, 0, 0}));
	EXPECT_EQ(t.getPattern(0).getUsedCount(), 1);
	EXPECT_EQ(t.getPattern(255).getNumber(), 255);
	EXPECT_EQ(t.getPattern(255).getRawSize(), 16u);
	EXPECT_EQ(t.searchFirstUneditedUnusedPattern(), 1);
	EXPECT_EQ(t.getEffectDisplayWidth(), 0u);
	EXPECT_TRUE(t.isVisible());
	EXPECT_TRUE(t.canAddNewOrder());
	expectCountsMatchOrders(t);
}

TEST(TrackTest, OrderEditsKeepUsedCounts)
{
	struct Case
	{
		const char* name;
		void (*edit)(Track&);
		std::vector<int> orders;
	};
	// The lists hold the pattern of each row after the edit. Starting from {0}, two inserts below
	// row 0 take patterns 1 and 2, and the second lands in front of the first: {0, 2, 1}. Row -1
	// means above the first row, and deleting the last remaining row is allowed.
	const Case cases[] = {
		{"insert below 0", [](Track& t) { t.insertOrderBelow(0); }, {0, 1}},
		{"insert below the first of two", [](Track& t) { t.insertOrderBelow(0); t.insertOrderBelow(0); }, {0, 2, 1}},
		{"insert above the first row", [](Track& t) { t.insertOrderBelow(-1); }, {1, 0}},
		{"register 7", [](Track& t) { t.registerPatternToOrder(0, 7); }, {7}},
		{"register the same pattern", [](Track& t) { t.registerPatternToOrder(0, 0); }, {0}},
		{"register shared", [](Track& t) { t.insertOrderBelow(0); t.registerPatternToOrder(1, 0); }, {0, 0}},
		{"insert skips edited patterns", [](Track& t) { editPattern(t, 1); t.insertOrderBelow(0); }, {0, 2}},
		{"delete", [](Track& t) { t.insertOrderBelow(0); t.deleteOrder(0); }, {1}},
		{"delete the last row", [](Track& t) { t.deleteOrder(0); }, {}},
		{"swap", [](Track& t) { t.insertOrderBelow(0); t.insertOrderBelow(1); t.swapOrder(0, 2); }, {2, 1, 0}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		Track t = newTrack();
		c.edit(t);
		EXPECT_EQ(orderList(t), c.orders);
		expectCountsMatchOrders(t);
	}
}

TEST(TrackTest, BadRowsAndPatternsThrowBeforeChanging)
{
	struct Case
	{
		const char* name;
		void (*edit)(Track&);
	};
	const Case cases[] = {
		{"register to a missing row", [](Track& t) { t.registerPatternToOrder(5, 7); }},
		{"register pattern 256", [](Track& t) { t.registerPatternToOrder(0, 256); }},
		{"register pattern -1", [](Track& t) { t.registerPatternToOrder(0, -1); }},
		{"insert below a missing row", [](Track& t) { t.insertOrderBelow(1); }},
		{"insert below row -2", [](Track& t) { t.insertOrderBelow(-2); }},
		{"delete a missing row", [](Track& t) { t.deleteOrder(1); }},
		{"swap with a missing row", [](Track& t) { t.swapOrder(0, 1); }},
		{"order info of a missing row", [](Track& t) { t.getOrderInfo(1); }},
		{"pattern of a missing row", [](Track& t) { t.getPatternFromOrderNumber(-1); }},
		{"pattern 256", [](Track& t) { t.getPattern(256); }},
		{"clone pattern 300", [](Track& t) { t.clonePattern(300); }},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		Track t = newTrack();
		// The checks below show that the row or pattern number is tested before counts or rows are
		// touched.
		EXPECT_THROW(c.edit(t), std::out_of_range);
		EXPECT_EQ(orderList(t), std::vector<int>{0});
		expectCountsMatchOrders(t);
		EXPECT_EQ(t.searchFirstUneditedUnusedPattern(), 1);
	}
}

TEST(TrackTest, InsertWithNoFreePatternSharesPattern255)
{
	Track t = newTrack();
	for (int p = 0; p < 256; ++p) editPattern(t, p);
	EXPECT_EQ(t.searchFirstUneditedUnusedPattern(), -1);
	// With no free pattern the new row falls back to pattern 255. It does so each time, which is
	// why the count reaches 2.
	t.insertOrderBelow(0);
	t.insertOrderBelow(1);
	EXPECT_EQ(orderList(t), (std::vector<int>{0, 255, 255}));
	EXPECT_EQ(t.getPattern(255).getUsedCount(), 2);
}

TEST(TrackTest, AtMost256RowsCanBeAdded)
{
	Track t = newTrack();
	// 254 inserts bring the track to 255 rows, and the next one fills row 256, the last allowed.
	for (int i = 0; i < 254; ++i) t.insertOrderBelow(i);
	EXPECT_TRUE(t.canAddNewOrder());
	t.insertOrderBelow(254);
	EXPECT_EQ(t.getOrderSize(), 256u);
	EXPECT_FALSE(t.canAddNewOrder());
	expectCountsMatchOrders(t);
}

TEST(TrackTest, ClonePatternIntoFirstFree)
{
	Track t = newTrack();
	t.getPattern(3).getStep(2).setInstrumentNumber(8);
	// The copy takes over steps and size but keeps its own number and a count of 0, because
	// cloning puts it in no row.
	t.getPattern(3).changeSize(8);
	EXPECT_EQ(t.clonePattern(3), 1);
	EXPECT_EQ(t.getPattern(1).getStep(2).getInstrumentNumber(), 8);
	EXPECT_EQ(t.getPattern(1).getRawSize(), 8u);
	EXPECT_EQ(t.getPattern(1).getNumber(), 1);
	EXPECT_EQ(t.getPattern(1).getUsedCount(), 0);

	Track full = newTrack();
	for (int p = 0; p < 256; ++p) editPattern(full, p);
	// With no free pattern nothing is copied, and the number passed in comes back.
	EXPECT_EQ(full.clonePattern(3), 3);
}

TEST(TrackTest, ClearUnusedPatternsKeepsUsedOnes)
{
	Track t = newTrack();
	t.insertOrderBelow(0);  // pattern 1 in use
	editPattern(t, 1);
	editPattern(t, 2);
	t.clearUnusedPatterns();
	EXPECT_TRUE(t.getPattern(1).hasEvent());
	EXPECT_FALSE(t.getPattern(2).hasEvent());
	EXPECT_EQ(t.getEditedPatternIndices(), std::vector<int>{1});
}

TEST(TrackTest, ReplaceInstrumentsOnlyUpToTheEffectiveSize)
{
	Track t = newTrack();
	// No row plays pattern 4, yet its instruments are replaced and listed like those of a used
	// one.
	Pattern& p = t.getPattern(4);
	p.getStep(0).setInstrumentNumber(5);
	p.getStep(2).setInstrumentNumber(5);
	// Effect 0C with value 0 ends the pattern after step 2, giving an effective size of 3. Steps 0
	// and 2 go from 5 to 1, while steps 3 and 4 keep 5 and 6.
	p.getStep(2).setEffectID(1, "0C");
	p.getStep(2).setEffectValue(1, 0);
	p.getStep(3).setInstrumentNumber(5);
	p.getStep(4).setInstrumentNumber(6);
	t.replaceDuplicateInstrumentsInPatterns({{5, 1}, {6, 2}});
	EXPECT_EQ(p.getStep(0).getInstrumentNumber(), 1);
	EXPECT_EQ(p.getStep(2).getInstrumentNumber(), 1);
	EXPECT_EQ(p.getStep(3).getInstrumentNumber(), 5);
	EXPECT_EQ(p.getStep(4).getInstrumentNumber(), 6);
	// Unlike the replacement, this listing includes steps past the effective end, so 5 and 6 are
	// still reported.
	EXPECT_EQ(t.getRegisteredInstruments(), (std::set<int>{1, 5, 6}));
}
}
