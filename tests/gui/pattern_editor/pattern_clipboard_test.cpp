/*
 * Checks the text form in which pattern cells travel over the clipboard, and how a paste places
 * them. encode turns a rectangle of cells into a tag, start column, width, row count and the cells
 * row by row; toCutText swaps the tag, and decode reads either kind back or returns nothing. A
 * track counts as 11 columns laid end to end with the next, so a block may start in one track and
 * end in another. landingPosition and makeFillBlock are called directly, with no editor behind
 * them.
 */
#include <gtest/gtest.h>
#include <string>
#include "gui/pattern_editor/pattern_clipboard.h"

namespace pc = pattern_clipboard;

namespace
{
// Valid cell texts that still tell where they were read.
std::string cellText(int track, int column, int step)
{
	// The remainder keeps notes in the range decode accepts: track 15, step 63 gives 243 % 96 =
	// 51. Odd columns from 3 on give effect ids, even ones values.
	switch (column) {
	case 0: return std::to_string((track * 12 + step) % 96);
	case 1: return std::to_string(track);
	case 2: return std::to_string(step);
	default: return column % 2 ? "0" + std::string(1, static_cast<char>('A' + track % 6)) : std::to_string(column * 10 + step);
	}
}
}

TEST(PatternClipboardText, copies_as_the_documented_text)
{
	// In the last row the block runs from column 9 of track 0 to column 1 of track 1, so the width
	// is 12 - 9 + 1 = 4 and step 3 yields 0A, 103, 15, 1.
	const struct
	{
		const char* name;
		int lt, lc, rt, rc, top, bottom;
		const char* text;
	} cases[] = {
		{"one_cell_has_no_trailing_comma", 4, 0, 4, 0, 0, 0, "PATTERN_COPY:0,1,1,48"},
		{"note_and_instrument_over_two_rows", 1, 0, 1, 1, 0, 1, "PATTERN_COPY:0,2,2,12,1,13,1"},
		{"from_effect_4_over_to_the_next_track", 0, 9, 1, 1, 3, 3, "PATTERN_COPY:9,4,1,0A,103,15,1"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(pc::encode(c.lt, c.lc, c.rt, c.rc, c.top, c.bottom, cellText).toStdString(), c.text);
	}
	// A hidden track between the corners is part of the block.
	const QString overHidden = pc::encode(0, 0, 2, 0, 0, 0, cellText);
	// Two whole tracks and one note column: 2 * 11 + 1 = 23.
	EXPECT_TRUE(overHidden.startsWith("PATTERN_COPY:0,23,1,"));
	EXPECT_EQ(pc::toCutText(overHidden).left(16), "PATTERN_CUT:0,23");
}

TEST(PatternClipboardText, blocks_read_back_as_they_were_copied)
{
	const struct
	{
		const char* name;
		int lt, lc, rt, rc, top, bottom;
	} cases[] = {
		{"a_whole_track", 0, 0, 0, 10, 0, 15},
		{"across_three_tracks_from_an_effect_value", 1, 6, 3, 2, 5, 9},
		{"the_last_column_of_the_last_track", 15, 10, 15, 10, 63, 63},
		{"every_track_of_a_row", 0, 0, 18, 10, 7, 7},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		for (const bool cut : {false, true}) {
			QString text = pc::encode(c.lt, c.lc, c.rt, c.rc, c.top, c.bottom, cellText);
			if (cut) text = pc::toCutText(text);
			const auto block = pc::decode(text);
			ASSERT_TRUE(block.has_value());
			EXPECT_EQ(block->startColumn, c.lc);
			// Both corners become column numbers counted across the tracks: track 1 column 6 is
			// 17, track 3 column 2 is 35, so the width is 19.
			const size_t width = static_cast<size_t>((c.rt * 11 + c.rc) - (c.lt * 11 + c.lc) + 1);
			ASSERT_EQ(block->cells.rowSize(), static_cast<size_t>(c.bottom - c.top + 1));
			ASSERT_EQ(block->cells.columnSize(), width);
			for (size_t r = 0; r < block->cells.rowSize(); ++r) {
				for (size_t k = 0; k < width; ++k) {
					// Splitting the running column again gives the source cell: 17 + 5 = 22 is
					// column 0 of track 2.
					const int g = c.lt * 11 + c.lc + static_cast<int>(k);
					EXPECT_EQ(block->cells[r][k], cellText(g / 11, g % 11, c.top + static_cast<int>(r)));
				}
			}
		}
	}
}

TEST(PatternClipboardText, anything_but_a_well_formed_block_reads_as_nothing)
{
	// Covers wrong tags, stray commas, cell counts that differ from width times rows, a start
	// column past 10, empty sizes and cells out of range for their column. 65536 by 65536 is 2^32,
	// which a 32-bit product would turn into 0.
	const char* texts[] = {
		"",
		"hello",
		"ORDER_COPY:1,1,3",
		"PATTERN_COPY:0,1,1,",
		"PATTERN_COPY:0,2,1,48,",
		"PATTERN_COPY:0,2,1,48,,",
		"PATTERN_COPY:0,3,1,48,1",
		"PATTERN_COPY:0,1,1,48,1",
		"PATTERN_COPY:11,1,1,48",
		"PATTERN_COPY:0,0,1,48",
		"PATTERN_COPY:0,1,0,48",
		"PATTERN_COPY:0,4294967295,4294967297,48",
		"PATTERN_COPY:0,65536,65536,48",
		"PATTERN_COPY:99999999999,1,1,48",
		"PATTERN_COPY:0,1,1,96",
		"PATTERN_COPY:0,1,1,abc",
		"PATTERN_COPY:1,1,1,256",
		"PATTERN_COPY:2,1,1,256",
		"PATTERN_COPY:3,1,1,0a",
		"PATTERN_COPY:3,1,1,ABC",
		"PATTERN_PASTE:0,1,1,48",
		"xPATTERN_COPY:0,1,1,48",
	};
	for (const char* t : texts) {
		SCOPED_TRACE(t);
		EXPECT_FALSE(pc::decode(QString::fromUtf8(t)).has_value());
	}
	EXPECT_TRUE(pc::decode("PATTERN_CUT:3,2,1,0F,4").has_value());
	// Only the tag is looked at here, so this text passes although it holds no block; the case of
	// the letters counts.
	EXPECT_TRUE(pc::looksLikePatternText("PATTERN_CUT"));
	EXPECT_FALSE(pc::looksLikePatternText("pattern_copy:0,1,1,0"));
}

TEST(PatternClipboardPaste, a_block_lands_at_its_start_column_or_in_a_slot_of_the_same_kind)
{
	PatternSelection none;
	PatternSelection sel{{1, 4, 0, 8}, {2, 2, 0, 12}};
	const struct
	{
		const char* name;
		int startColumn;
		PatternPosition pos;
		size_t width;
		int mode;
		// Held by reference, so none and sel must outlive the table.
		const PatternSelection& selection;
		PatternPosition landing;
	} cases[] = {
		{"effect_id_block_into_another_id_slot", 5, {0, 7, 0, 3}, 2, 0, none, {0, 7, 0, 3}},
		{"effect_id_block_onto_a_value_column", 5, {0, 8, 0, 3}, 2, 0, none, {0, 5, 0, 3}},
		{"effect_block_too_wide_for_the_slot", 5, {0, 7, 0, 3}, 8, 0, none, {0, 5, 0, 3}},
		{"note_block_from_an_effect_column", 0, {2, 9, 1, 3}, 1, 0, none, {2, 0, 1, 3}},
		{"paste_at_selection_without_one", 0, {2, 9, 1, 3}, 1, 1, none, {2, 0, 1, 3}},
		{"paste_at_selection", 3, {0, 0, 0, 30}, 2, 1, sel, {1, 3, 0, 8}},
		{"fill_lands_at_the_selection_too", 3, {0, 0, 0, 30}, 2, 2, sel, {1, 3, 0, 8}},
		{"cursor_mode_ignores_the_selection", 0, {0, 1, 0, 30}, 1, 0, sel, {0, 0, 0, 30}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(pc::landingPosition(c.startColumn, c.pos, c.width, c.mode, c.selection), c.landing);
	}
}

TEST(PatternClipboardPaste, the_fill_block_tiles_rows_and_pads_to_whole_tracks)
{
	Vector2d<std::string> note(1, 1);
	note[0][0] = "48";
	const auto eight = pc::makeFillBlock(0, note, 1, 8);
	ASSERT_EQ(eight.rowSize(), 8u);
	for (const auto& row : eight) EXPECT_EQ(row, std::vector<std::string>{"48"});

	Vector2d<std::string> two(2, 1);
	two[0][0] = "48";
	two[1][0] = "50";
	const auto alternating = pc::makeFillBlock(0, two, 1, 5);
	const char* expected[] = {"48", "50", "48", "50", "48"};
	for (size_t r = 0; r < 5; ++r) EXPECT_EQ(alternating[r][0], expected[r]);

	// A note and an instrument repeated over two tracks and the note column of a third:
	// the tile fills its track with empty cells (an effect id reads "--").
	Vector2d<std::string> pair(1, 2);
	pair[0][0] = "48";
	pair[0][1] = "3";
	// 23 columns are two full tracks and one column more. The two-column tile is widened to 11, so
	// it starts again at columns 11 and 22.
	const auto wide = pc::makeFillBlock(0, pair, 23, 1);
	ASSERT_EQ(wide.columnSize(), 23u);
	EXPECT_EQ(wide[0][0], "48");
	EXPECT_EQ(wide[0][1], "3");
	EXPECT_EQ(wide[0][2], "-1");
	EXPECT_EQ(wide[0][3], "--");
	EXPECT_EQ(wide[0][4], "-1");
	EXPECT_EQ(wide[0][11], "48");
	EXPECT_EQ(wide[0][12], "3");
	EXPECT_EQ(wide[0][22], "48");
	EXPECT_TRUE(pc::makeFillBlock(0, pair, 0, 1).empty());
	EXPECT_TRUE(pc::makeFillBlock(0, pair, -3, 1).empty());
}
