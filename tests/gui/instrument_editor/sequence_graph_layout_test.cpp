/*
 * Checks the pixel arithmetic of the sequence graph on plain numbers, with no widget built:
 * splitting a length over parts, finding what lies under a pointer position and choosing row
 * labels that fit. The hit tests take lists of widths and heights like those spread returns. A
 * last test covers the text that lists users.
 */
#include <gtest/gtest.h>
#include <set>
#include "gui/instrument_editor/instrument_editor_utils.h"
#include "gui/instrument_editor/sequence_graph_layout.h"

namespace sgl = sequence_graph_layout;

TEST(SequenceGraphLayout, SpreadsALengthInWholePixels)
{
	// Each part is exactly 10.5, so the carried half makes every second part 11 and the sum stays
	// 105.
	EXPECT_EQ(sgl::spread(105, 10), (std::vector<int>{10, 11, 10, 11, 10, 11, 10, 11, 10, 11}));
	EXPECT_EQ(sgl::spread(30, 3), (std::vector<int>{10, 10, 10}));
	EXPECT_TRUE(sgl::spread(30, 0).empty());
}

TEST(SequenceGraphLayout, HitTestsColumnsRowsAndStrips)
{
	const std::vector<int> widths = {10, 10, 10};
	EXPECT_EQ(sgl::hitColumn(widths, 40, 39, -1), sgl::LABEL_COLUMN);
	EXPECT_EQ(sgl::hitColumn(widths, 40, 40, -1), 0);
	EXPECT_EQ(sgl::hitColumn(widths, 40, 69, -1), 2);
	EXPECT_EQ(sgl::hitColumn(widths, 40, 75, 1), 1);  // past the last column: kept
	// Columns end at 40 + 30 = 70, so 75 hits none; a previous -2 is not kept but becomes -1.
	EXPECT_EQ(sgl::hitColumn(widths, 40, 75, -2), -1);
	const std::vector<int> heights = {5, 5, 5};
	EXPECT_EQ(sgl::hitRow(heights, 15, 30, 31, -1), sgl::RELEASE_STRIP);
	EXPECT_EQ(sgl::hitRow(heights, 15, 30, 16, -1), sgl::LOOP_STRIP);
	EXPECT_EQ(sgl::hitRow(heights, 15, 30, 7, -1), 1);
	EXPECT_EQ(sgl::columnLeft(widths, 40, 2), 60);
}

TEST(SequenceGraphLayout, LabelsEveryKthRowAndNeverTwoThatTouch)
{
	EXPECT_EQ(sgl::labelStep({20, 20, 20}, 16), 1);
	EXPECT_EQ(sgl::labelStep({8, 9, 8, 9}, 16), 2);
	EXPECT_EQ(sgl::labelStep({5, 6, 5}, 16), 4);
	EXPECT_EQ(sgl::labelStep({}, 16), 1);
	// Baselines 8 apart, text 12 high (ascent 9, descent 3), the field ending at 40.
	const std::vector<int> baselines = {6, 14, 22, 30, 38};
	// Working upwards, row 4 covers 29 to 41 and just fits; row 3 reaches down to 33 and would
	// overlap it, while row 2 ends at 25 and is clear.
	EXPECT_EQ(sgl::labelsClearOfEachOther({0, 1, 2, 3, 4}, baselines, 9, 3, 41), (std::vector<int>{4, 2, 0}));
	EXPECT_EQ(sgl::labelsClearOfEachOther({4, 0, 2, 9, -1}, baselines, 9, 3, 41), (std::vector<int>{4, 2, 0}))
		<< "any order; rows not shown are dropped";
	EXPECT_EQ(sgl::labelsClearOfEachOther({0, 4}, baselines, 9, 3, 30), (std::vector<int>{0}))
		<< "clear of text drawn below";
}

TEST(InstrumentEditorUtils, UsersLineListsNumbersInHexWithRepeats)
{
	EXPECT_EQ(inst_edit_utils::generateUsersString({10, 2, 10}), "02,0A,0A");
	EXPECT_EQ(inst_edit_utils::generateUsersString({127}), "7F");
	EXPECT_EQ(inst_edit_utils::generateUsersString({}), "");
}
