/*
 * Drives a whole pattern editor through copying, cutting, pasting, deleting, block edits and the
 * context menu, and checks cells, clipboard text, command ids and undo. A test sets cells through
 * the rig's core, selects a rectangle on the panel, calls a slot of the editor or panel and reads
 * the cells back. Edits are recorded twice, in the core's history and on the rig's stack, so both
 * have to be undone together. The clipboard is shared by the whole process, which is why tests put
 * their own text there before they paste.
 */
#include <gtest/gtest.h>
#include <functional>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QtTest/QTest>
#include "pattern_editor_rig.h"

using pattern_rig::EditorRig;

namespace
{
// Steps both histories back by one so they stay level. A failed ASSERT_TRUE leaves only this
// helper: the stack is then untouched and the calling test goes on.
void undo(EditorRig& rig)
{
	ASSERT_TRUE(rig.core->undo());
	rig.stack->undo();
}

// Reads the newest command on the stack even if it has been undone, since undoing lowers the index
// and not the count. An empty stack gives -1.
int lastId(const EditorRig& rig)
{
	return rig.stack->count() ? rig.stack->command(rig.stack->count() - 1)->id() : -1;
}

// The track in a position is an index among the shown tracks, while the rig's note and inst take
// the song's track number.
void select(EditorRig& rig, PatternPosition a, PatternPosition b)
{
	rig.panel->setSelectedRectangle(a, b);
}

void setClipboard(const QString& text)
{
	QApplication::clipboard()->setText(text);
}

QString clipboard()
{
	return QApplication::clipboard()->text();
}

// Every action of a menu and its submenus by text.
QAction* findAction(QMenu& menu, const QString& text)
{
	// Searches depth first and returns the first match. The text must include the ampersand of the
	// shortcut letter, as in "Cu&t".
	for (QAction* a : menu.actions()) {
		if (a->text() == text) return a;
		if (a->menu()) {
			if (QAction* sub = findAction(*a->menu(), text)) return sub;
		}
	}
	return nullptr;
}
}

TEST(PatternEditorClipboard, copy_and_cut_write_the_documented_text)
{
	EditorRig rig;
	rig.core->setCurrentInstrument(1);
	rig.core->addInstrument(1, InstrumentType::FM, "One");
	// The note brings the current instrument with it, which is why the copied text has a 1 after
	// the 48.
	rig.core->setStepNote(0, 0, 0, 0, Note(48), false, true);
	select(rig, {0, 0, 0, 0}, {0, 1, 0, 1});
	rig.editor->copySelectedCells();
	EXPECT_EQ(clipboard(), "PATTERN_COPY:0,2,2,48,1,-1,-1");

	// From column 9 of one track to column 1 of the next is four cells; an empty effect id is
	// written as "--", other empty cells as -1.
	select(rig, {0, 9, 0, 0}, {1, 1, 0, 0});
	rig.panel->copySelectedCells();
	EXPECT_EQ(clipboard(), "PATTERN_COPY:9,4,1,--,-1,-1,-1");

	// A hidden track between the corners is copied with the block.
	rig.editor->setVisibleTracks({0, 2});
	// Index 1 is now track 2, so the block spans 2 * 11 + 1 = 23 columns of the song, hidden track
	// 1 included.
	select(rig, {0, 0, 0, 0}, {1, 0, 0, 0});
	rig.panel->copySelectedCells();
	EXPECT_TRUE(clipboard().startsWith("PATTERN_COPY:0,23,1,48,1,")) << clipboard().toStdString();

	// Fewer visible tracks than the selection spans: the selection goes, nothing breaks.
	select(rig, {0, 0, 0, 0}, {1, 0, 0, 0});
	rig.editor->setVisibleTracks({0});
	EXPECT_FALSE(rig.panel->selection().exists());
	rig.editor->copySelectedCells();
	rig.editor->setVisibleTracks({0, 2});

	// Zero drops the selection. Copy and cut must then leave the clipboard as it is, which the
	// marker text reveals.
	rig.panel->onSelectPressed(0);
	setClipboard("untouched");
	rig.panel->copySelectedCells();
	rig.panel->cutSelectedCells();
	EXPECT_EQ(clipboard(), "untouched");

	select(rig, {0, 0, 0, 0}, {0, 1, 0, 0});
	rig.editor->cutSelectedCells();
	EXPECT_EQ(clipboard(), "PATTERN_CUT:0,2,1,48,1");
	EXPECT_EQ(rig.note(0, 0, 0), -1);
	EXPECT_EQ(lastId(rig), CommandId::EraseCellsInPattern);
	// Without a selection the cut text goes in at the cursor, five steps down, just as copied text
	// would.
	rig.panel->onSelectPressed(0);
	rig.panel->moveCursorToDown(5);
	rig.editor->onPastePressed();
	EXPECT_EQ(rig.note(0, 0, 5), 48);
	EXPECT_EQ(rig.inst(0, 0, 5), 1);
}

TEST(PatternEditorClipboard, each_paste_mode_writes_what_it_should_with_its_id)
{
	// Step 0 holds an instrument but no note, and step 1 a note where the block is empty. Each
	// paste kind treats these two cells in its own way, so the results tell them apart.
	EditorRig rig;
	rig.core->setStepNote(0, 0, 0, 1, Note(30), true, true);
	rig.core->setStepInstrumentDigit(0, 0, 0, 0, 5, false);
	const QString block = "PATTERN_COPY:0,2,2,48,2,-1,-1";
	// Row 0 of the block is 48 with instrument 2, row 1 is empty. Plain clears the 30 on step 1,
	// mix keeps instrument 5, and overwrite keeps the 30 but replaces the 5.
	const struct
	{
		const char* name;
		std::function<void()> paste;
		int id;
		int note0, inst0, note1;
	} cases[] = {
		{"plain_writes_empty_cells_too", [&] { rig.editor->onPastePressed(); }, 45, 48, 2, -1},
		{"mix_fills_only_empty_cells", [&] { rig.editor->onPasteMixPressed(); }, 47, 48, 5, 30},
		{"overwrite_writes_only_filled_cells", [&] { rig.editor->onPasteOverwritePressed(); }, 58, 48, 2, 30},
		{"insert_pushes_the_steps_down", [&] { rig.editor->onPasteInsertPressed(); }, 59, 48, 2, -1},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		setClipboard(block);
		c.paste();
		EXPECT_EQ(lastId(rig), c.id);
		EXPECT_EQ(rig.note(0, 0, 0), c.note0);
		EXPECT_EQ(rig.inst(0, 0, 0), c.inst0);
		EXPECT_EQ(rig.note(0, 0, 1), c.note1);
		// The block is two rows high, so the note from step 1 ends up on step 3.
		if (c.id == 59) {
			EXPECT_EQ(rig.note(0, 0, 3), 30);
		}
		// Also puts the starting cells back for the next paste kind.
		undo(rig);
		EXPECT_EQ(rig.note(0, 0, 0), -1);
		EXPECT_EQ(rig.inst(0, 0, 0), 5);
		EXPECT_EQ(rig.note(0, 0, 1), 30);
	}
	EXPECT_TRUE(rig.errors.empty());
}

TEST(PatternEditorClipboard, bad_clipboard_text_pastes_nothing_and_says_so)
{
	EditorRig rig;
	const char* texts[] = {"", "hello", "ORDER_COPY:1,1,3", "PATTERN_COPY:0,2,1,48,", "PATTERN_COPY:0,1,1,999",
						   "PATTERN_COPY:0,99999,99999,1"};
	for (const char* t : texts) {
		SCOPED_TRACE(t);
		rig.errors.clear();
		setClipboard(t);
		rig.editor->onPastePressed();
		rig.editor->onPasteInsertPressed();
		// One error from the plain paste and one from the insert. The list is emptied for each
		// text, so errors don't add up over the loop.
		EXPECT_EQ(rig.errors.size(), 2u);
		EXPECT_EQ(rig.stack->count(), 0);
	}
	EXPECT_EQ(rig.errors.front(), "Failed to execute the command.");
	for (int s = 0; s < 64; ++s) EXPECT_EQ(rig.note(0, 0, s), -1);

	// Jam mode pastes nothing, not even an error.
	rig.errors.clear();
	rig.core->toggleJamMode();
	setClipboard("PATTERN_COPY:0,1,1,48");
	rig.editor->onPastePressed();
	EXPECT_TRUE(rig.errors.empty());
	EXPECT_EQ(rig.note(0, 0, 0), -1);
}

TEST(PatternEditorClipboard, landing_at_the_selection_filling_it_and_overflowing)
{
	EditorRig rig;
	// Paste at the selection: the cursor does not matter.
	rig.config->setPasteMode(1);
	setClipboard("PATTERN_COPY:0,1,1,48");
	select(rig, {1, 0, 0, 10}, {1, 0, 0, 12});
	// Moves the cursor well away from step 10, so a paste that went by the cursor would miss the
	// cell checked below.
	rig.panel->moveCursorToDown(30);
	rig.editor->onPastePressed();
	EXPECT_EQ(rig.note(1, 0, 10), 48);
	EXPECT_EQ(rig.note(1, 0, 11), -1);

	// Fill: one note over eight rows; two rows alternate.
	rig.config->setPasteMode(2);
	select(rig, {2, 0, 0, 0}, {2, 0, 0, 7});
	rig.editor->onPastePressed();
	for (int s = 0; s < 8; ++s) EXPECT_EQ(rig.note(2, 0, s), 48) << s;
	EXPECT_EQ(rig.note(2, 0, 8), -1);
	setClipboard("PATTERN_COPY:0,1,2,50,52");
	// Five rows are no multiple of the two copied ones, so the fill has to stop in the middle of
	// its second-last repeat's successor: 50, 52, 50, 52, 50.
	select(rig, {3, 0, 0, 0}, {3, 0, 0, 4});
	rig.editor->onPastePressed();
	const int alternating[] = {50, 52, 50, 52, 50};
	for (int s = 0; s < 5; ++s) EXPECT_EQ(rig.note(3, 0, s), alternating[s]) << s;

	// A fill over a hidden track ends at the selection's corner: tracks 4 and 6 shown.
	rig.editor->setVisibleTracks({4, 5, 6, 7});
	rig.editor->setVisibleTracks({4, 6, 7});
	setClipboard("PATTERN_COPY:0,1,1,60");
	select(rig, {0, 0, 0, 0}, {1, 0, 0, 0});
	rig.editor->onPastePressed();
	EXPECT_EQ(rig.note(4, 0, 0), 60);
	EXPECT_EQ(rig.note(6, 0, 0), 60);
	// Tracks 4 to 6 make a width of 23 columns. Laid over the shown tracks alone, that width would
	// run on into track 7.
	EXPECT_EQ(rig.note(7, 0, 0), -1);

	// Overflow: 10 rows at step 60 run into the next order; without it only 4 are written.
	rig.config->setPasteMode(0);
	rig.panel->onSelectPressed(0);
	QString ten = "PATTERN_COPY:0,1,10";
	for (int i = 0; i < 10; ++i) ten += "," + QString::number(70 + i);
	setClipboard(ten);
	rig.editor->setVisibleTracks({8});
	// The cursor only moves by distances, so the way to order 0, step 60 is worked out from where
	// it stands now.
	rig.panel->moveCursorToDown(rig.panel->calculateStepDistance(rig.panel->cursorPosition().order,
																 rig.panel->cursorPosition().step, 0, 60));
	rig.editor->onPastePressed();
	// Steps 60 to 63 take 70 to 73. With overflow on, the remaining six rows go to steps 0 to 5 of
	// order 1, as 74 to 79.
	EXPECT_EQ(rig.note(8, 0, 63), 73);
	EXPECT_EQ(rig.note(8, 1, 0), -1);
	// Takes the first paste back, so that the next one starts from the same cells and cursor.
	undo(rig);
	rig.config->setOverflowPaste(true);
	rig.editor->onPastePressed();
	EXPECT_EQ(rig.note(8, 1, 0), 74);
	EXPECT_EQ(rig.note(8, 1, 5), 79);
	undo(rig);
	rig.editor->onPasteInsertPressed();	 // never overflows
	EXPECT_EQ(rig.note(8, 1, 0), -1);
	EXPECT_EQ(rig.note(8, 0, 63), 73);
	EXPECT_TRUE(rig.errors.empty());
}

// When the pattern gets shorter, the selection keeps only the steps still there: Copy never
// writes rows the user can no longer see, and a selection wholly below the new end goes.
TEST(PatternEditorClipboard, a_shorter_pattern_clamps_or_drops_the_selection)
{
	using Step = std::function<void(EditorRig&)>;
	const Step selectAll = [](EditorRig& rig) {
		rig.panel->onSelectPressed(1);
		rig.panel->onSelectPressed(1);  // the second time: every track
	};
	// Steps 40 to 50 lie wholly below a 32-step pattern, so nothing of this selection can remain.
	const Step selectLowRows = [](EditorRig& rig) { select(rig, {1, 0, 0, 40}, {2, 0, 0, 50}); };
	const Step defaultSize32 = [](EditorRig& rig) {
		// The core changes the size without the editor knowing; the call after it is what makes
		// the editor adjust its selection.
		ASSERT_TRUE(rig.core->setDefaultPatternSize(0, 32));
		rig.editor->onDefaultPatternSizeChanged();
	};
	// A pattern break with its value typed on step 15 ends the pattern after 16 steps.
	const Step typedBreak = [](EditorRig& rig) {
		// With the cursor moving right by itself, the four keys run on from the effect id 0D into
		// the value 00. The value is typed rather than filled in, so the pattern gets its break
		// through key input alone.
		rig.config->setFill00ToEffectValue(false);
		rig.config->setMoveCursorToRight(true);
		rig.panel->moveCursorToPosition(0, 15);
		rig.panel->moveCursorToRight(3);  // the first effect id
		for (char c : std::string("0D00")) QTest::keyClick(rig.panel, c);
		ASSERT_EQ(rig.core->getPatternSizeFromOrderNumber(0, 0), 16u);
	};
	struct Case
	{
		const char* name;
		Step selectCells;
		Step shorten;
		int rows;  // copied rows; 0: the selection is gone
	};
	const Case cases[] = {
		{ "default_size_under_select_all", selectAll, defaultSize32, 32 },
		{ "default_size_below_the_selection", selectLowRows, defaultSize32, 0 },
		{ "pattern_break_typed", selectAll, typedBreak, 16 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		// A new rig for each case, because the shortened pattern is not restored.
		EditorRig rig;
		c.selectCells(rig);
		ASSERT_TRUE(rig.panel->selection().exists());
		c.shorten(rig);
		setClipboard("untouched");
		rig.editor->copySelectedCells();
		if (c.rows == 0) {
			EXPECT_FALSE(rig.panel->selection().exists());
			EXPECT_EQ(clipboard(), "untouched");
			continue;
		}
		// Steps count from 0, so 32 rows end at step 31.
		EXPECT_EQ(rig.panel->selection().lowerRight.step, c.rows - 1);
		// Split at the commas, the text gives the tag with the start column, then the width, then
		// the row count at index 2.
		const QStringList fields = clipboard().split(',');
		ASSERT_GE(fields.size(), 3);
		EXPECT_EQ(fields[2].toInt(), c.rows) << clipboard().left(40).toStdString();
	}
}

// A fill tiles over the tracks shown: a hidden track between the selection's corners keeps
// what it holds whatever the paste kind, and the fill is one undo step.
TEST(PatternEditorClipboard, a_fill_leaves_the_hidden_tracks_it_spans_alone)
{
	struct Case
	{
		const char* name;
		void (PatternEditorPanel::*paste)();
	};
	const Case cases[] = {
		{ "plain", &PatternEditorPanel::onPastePressed },
		{ "mix", &PatternEditorPanel::onPasteMixPressed },
		{ "overwrite", &PatternEditorPanel::onPasteOverwritePressed },
		{ "insert", &PatternEditorPanel::onPasteInsertPressed },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		EditorRig rig;
		// The hidden track holds notes, with one empty note cell where a mix would write.
		for (int s = 0; s < 8; ++s) {
			// The notes differ from step to step, so a shift in the hidden track shows as well as
			// an overwrite.
			if (s != 2) rig.core->setStepNote(0, 5, 0, s, Note(40 + s), false, true);
		}
		rig.core->setStepVolumeDigit(0, 5, 0, 1, 3, false);
		// Drops the set-up edits from the core's history, so the fill is the one edit left to undo
		// there.
		rig.core->clearCommandHistory();
		// Read back instead of assumed. The check for -1 makes sure a filled cell is being
		// compared later.
		const int volume = rig.vol(5, 0, 1);
		ASSERT_NE(volume, -1);
		rig.config->setPasteMode(2);
		rig.editor->setVisibleTracks({4, 6, 7});
		setClipboard("PATTERN_COPY:0,1,1,60");
		select(rig, {0, 0, 0, 0}, {1, 0, 0, 3});  // tracks 4 and 6, steps 0 to 3
		(rig.panel->*c.paste)();
		EXPECT_TRUE(rig.errors.empty());
		for (int s = 0; s < 4; ++s) {
			EXPECT_EQ(rig.note(4, 0, s), 60) << s;
			EXPECT_EQ(rig.note(6, 0, s), 60) << s;
		}
		EXPECT_EQ(rig.note(7, 0, 0), -1);
		// Goes past the four filled steps, because an insert that took the hidden track along
		// would push its later notes down too.
		for (int s = 0; s < 8; ++s) EXPECT_EQ(rig.note(5, 0, s), s == 2 ? -1 : 40 + s) << "hidden track, step " << s;
		EXPECT_EQ(rig.vol(5, 0, 1), volume);
		// Two separate tracks were written, yet a single command must cover both, or one undo
		// would restore only part of the fill.
		ASSERT_EQ(rig.stack->count(), 1);
		undo(rig);
		EXPECT_EQ(rig.note(4, 0, 0), -1);
		EXPECT_EQ(rig.note(6, 0, 3), -1);
		EXPECT_EQ(rig.note(5, 0, 7), 47);
	}
}

TEST(PatternEditorBlocks, delete_clears_by_column_and_moves_down)
{
	EditorRig rig;
	// Writes the cells anew for each column, since the Delete before it is not undone. The volume
	// digit 3 reads back as 124, which is 127 - 3.
	const auto fill = [&] {
		rig.core->setCurrentInstrument(0);
		rig.core->setStepNote(0, 0, 0, 0, Note(40));
		rig.core->setStepVolumeDigit(0, 0, 0, 0, 3, false);
		rig.core->setStepEffectIDCharacter(0, 0, 0, 0, 0, "A", true, false);
	};
	// Delete on the note column empties the whole step, and on an effect id it takes the value
	// along. On the instrument, volume and effect value columns it clears just that cell.
	const struct
	{
		int column, id;
		int note, inst, vol;
		std::string effId;
		int effValue;
	} cases[] = {{0, 34, -1, -1, -1, "--", -1}, {1, 36, 40, -1, 124, "0A", 0}, {2, 38, 40, 0, -1, "0A", 0},
				 {3, 40, 40, 0, 124, "--", -1}, {4, 42, 40, 0, 124, "0A", -1}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.column);
		fill();
		rig.panel->moveCursorToRight(c.column - rig.panel->cursorPosition().column);
		// The Delete of the previous case left the cursor on step 1, so it has to return to step 0
		// first.
		rig.panel->moveCursorToDown(-rig.panel->cursorPosition().step);
		rig.editor->onDeletePressed();
		EXPECT_EQ(lastId(rig), c.id);
		EXPECT_EQ(rig.note(0, 0, 0), c.note);
		EXPECT_EQ(rig.inst(0, 0, 0), c.inst);
		EXPECT_EQ(rig.vol(0, 0, 0), c.vol);
		EXPECT_EQ(rig.effId(0, 0, 0, 0), c.effId);
		EXPECT_EQ(rig.effValue(0, 0, 0, 0), c.effValue);
		EXPECT_EQ(rig.panel->cursorPosition().step, 1);
		rig.core->eraseStepNote(0, 0, 0, 0);
	}

	// With a selection Delete erases it and the cursor stays.
	fill();
	rig.panel->moveCursorToDown(-1);
	select(rig, {0, 0, 0, 0}, {0, 4, 0, 3});
	rig.editor->onDeletePressed();
	EXPECT_EQ(lastId(rig), CommandId::EraseCellsInPattern);
	EXPECT_EQ(rig.note(0, 0, 0), -1);
	// The selection is erased as a block, so the cursor does not step down as it does after
	// deleting a single cell.
	EXPECT_EQ(rig.panel->cursorPosition().step, 0);
	undo(rig);
	EXPECT_EQ(rig.note(0, 0, 0), 40);
}

TEST(PatternEditorBlocks, transpose_and_change_values_clamp_and_undo)
{
	EditorRig rig;
	rig.core->setCurrentInstrument(0);
	rig.core->setStepNote(0, 2, 0, 0, Note(90), true, true);
	rig.core->setStepNote(0, 3, 0, 0, Note(90), true, true);
	rig.core->setStepNote(0, 3, 0, 1, Note(0), true, true);
	rig.core->setStepKeyOff(0, 3, 0, 2);

	// Begins at the instrument column of track 2: only track 3's notes move.
	select(rig, {2, 1, 0, 0}, {3, 0, 0, 2});
	rig.editor->onTransposePressed(true, true);
	EXPECT_EQ(lastId(rig), CommandId::TransposeNoteInPattern);
	EXPECT_EQ(rig.note(2, 0, 0), 90);
	// The note stops at 95, the highest one, instead of going beyond the range.
	EXPECT_EQ(rig.note(3, 0, 0), 95);
	// A key-off is stored as -2 in the note column and must not be shifted like a note.
	EXPECT_EQ(rig.note(3, 0, 2), -2);
	undo(rig);
	EXPECT_EQ(rig.note(3, 0, 0), 90);
	select(rig, {3, 0, 0, 1}, {3, 0, 0, 1});
	rig.editor->onTransposePressed(false, false);
	EXPECT_EQ(rig.note(3, 0, 1), 0);  // nothing below C of octave 0
	undo(rig);

	// Entirely inside track 2's other columns, or past the last visible track: nothing.
	const int count = rig.stack->count();
	select(rig, {2, 1, 0, 0}, {2, 4, 0, 2});
	rig.editor->onTransposePressed(false, true);
	// In the last track, right of both the note and the instrument column, there is no further
	// track to begin with, so neither edit may push a command.
	select(rig, {rig.trackCount() - 1, 3, 0, 0}, {rig.trackCount() - 1, 4, 0, 2});
	rig.editor->onTransposePressed(false, true);
	rig.editor->onReplaceInstrumentPressed();
	EXPECT_EQ(rig.stack->count(), count);

	// The digits are typed high one first: 7 and 8 make 0x78, or 120, and 15 and 10 make 0xFA, or
	// 250. Both lie close enough to their limits to be clamped at 127 and 255.
	rig.core->setStepInstrumentDigit(0, 1, 0, 0, 7, false);
	rig.core->setStepInstrumentDigit(0, 1, 0, 0, 8, true);	// 0x78
	rig.core->setStepEffectIDCharacter(0, 1, 0, 0, 0, "4", false, false);
	rig.core->setStepEffectValueDigit(0, 1, 0, 0, 0, 15, EffectDisplayControl::Unset, false);
	rig.core->setStepEffectValueDigit(0, 1, 0, 0, 0, 10, EffectDisplayControl::Unset, true);	// 0xFA
	select(rig, {1, 1, 0, 0}, {1, 4, 0, 0});
	rig.editor->onChangeValuesPressed(true, true);
	EXPECT_EQ(lastId(rig), CommandId::ChangeValuesInPattern);
	EXPECT_EQ(rig.inst(1, 0, 0), 127);
	// An empty cell stays empty; -1 is not a number to count up from.
	EXPECT_EQ(rig.vol(1, 0, 0), -1);
	EXPECT_EQ(rig.effValue(1, 0, 0, 0), 255);
	// Undo has to bring back the cells as they were, because taking the same amount off the
	// clamped 127 and 255 would not give 0x78 and 0xFA.
	undo(rig);
	EXPECT_EQ(rig.inst(1, 0, 0), 0x78);
	EXPECT_EQ(rig.effValue(1, 0, 0, 0), 0xFA);
}

TEST(PatternEditorBlocks, selection_edits_push_their_ids_and_undo)
{
	EditorRig rig;
	rig.core->setCurrentInstrument(0);
	for (int s = 0; s < 4; ++s) rig.core->setStepNote(0, 0, 0, s, Note(40 + s), false, true);
	// The notes are 40 to 43. Expand puts an empty row after each, shrink keeps rows 0 and 2,
	// reverse starts with 43, and interpolate changes nothing since 41 and 42 already lie evenly
	// between the ends.
	const struct
	{
		const char* name;
		std::function<void()> edit;
		int id;
		int note0, note1, note2;
	} cases[] = {
		{"expand", [&] { rig.editor->onExpandPressed(); }, 52, 40, -1, 41},
		{"shrink", [&] { rig.editor->onShrinkPressed(); }, 53, 40, 42, -1},
		{"reverse", [&] { rig.editor->onReversePressed(); }, 56, 43, 42, 41},
		{"interpolate", [&] { rig.editor->onInterpolatePressed(); }, 55, 40, 41, 42},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		select(rig, {0, 0, 0, 0}, {0, 10, 0, 3});
		c.edit();
		EXPECT_EQ(lastId(rig), c.id);
		EXPECT_EQ(rig.note(0, 0, 0), c.note0);
		EXPECT_EQ(rig.note(0, 0, 1), c.note1);
		EXPECT_EQ(rig.note(0, 0, 2), c.note2);
		undo(rig);
		for (int s = 0; s < 4; ++s) EXPECT_EQ(rig.note(0, 0, s), 40 + s);
	}

	// Without a selection none of them does anything.
	rig.panel->onSelectPressed(0);
	const int count = rig.stack->count();
	rig.editor->onExpandPressed();
	rig.editor->onReversePressed();
	rig.editor->onReplaceInstrumentPressed();
	EXPECT_EQ(rig.stack->count(), count);

	// Replace Instrument: columns 2-10 hold no instrument cell; 0-10 replace every filled one.
	rig.core->addInstrument(3, InstrumentType::FM, "Three");
	rig.core->setCurrentInstrument(3);
	select(rig, {0, 2, 0, 0}, {0, 10, 0, 3});
	rig.editor->onReplaceInstrumentPressed();
	EXPECT_EQ(rig.stack->count(), count);
	select(rig, {0, 0, 0, 0}, {0, 10, 0, 3});
	rig.editor->onReplaceInstrumentPressed();
	EXPECT_EQ(lastId(rig), CommandId::ReplaceInstrumentInPattern);
	for (int s = 0; s < 4; ++s) EXPECT_EQ(rig.inst(0, 0, s), 3);
	undo(rig);
	EXPECT_EQ(rig.inst(0, 0, 0), 0);
	// With -1 no instrument is current, so there is nothing to put in the cells and they keep
	// their 0.
	rig.core->setCurrentInstrument(-1);
	rig.editor->onReplaceInstrumentPressed();
	EXPECT_EQ(rig.inst(0, 0, 0), 0);
}

TEST(PatternEditorContextMenu, entries_are_enabled_by_selection_clipboard_and_jam_mode)
{
	EditorRig rig;
	std::function<void(QMenu&)> inspect;
	// Takes the place of showing the menu, so the test doesn't wait for a user. It captures
	// inspect by reference: assigning a new check is enough for the next menu.
	rig.panel->runMenu = [&](QMenu& menu, const QPoint&) { inspect(menu); };
	const auto enabled = [](QMenu& menu, const char* text) {
		QAction* a = findAction(menu, text);
		EXPECT_NE(a, nullptr) << text;
		return a && a->isEnabled();
	};

	setClipboard("PATTERN_COPY:0,1,1,48");
	// The first click falls on another track, outside this selection, so the entries that edit or
	// copy it are off. The second click falls inside it.
	select(rig, {0, 0, 0, 0}, {0, 2, 0, 3});
	inspect = [&](QMenu& m) {
		EXPECT_FALSE(enabled(m, "&Copy"));
		EXPECT_FALSE(enabled(m, "Cu&t"));
		EXPECT_FALSE(enabled(m, "&Erase"));
		EXPECT_FALSE(enabled(m, "&Interpolate"));
		EXPECT_FALSE(enabled(m, "I&ncrease Octave"));
		EXPECT_TRUE(enabled(m, "&Paste"));
		EXPECT_TRUE(enabled(m, "&Mix"));
		EXPECT_TRUE(enabled(m, "Select &All"));
		EXPECT_FALSE(enabled(m, "&Undo"));
		EXPECT_TRUE(enabled(m, "To&ggle Track"));
		// Triggered while the menu is still open, because its actions are used only inside the
		// hook.
		findAction(m, "&Paste")->trigger();
	};
	rig.panel->showPatternContextMenu({1, 0, 0, 5}, QPoint(10, 10));
	EXPECT_EQ(rig.note(1, 0, 5), 48);  // pasted at the clicked cell

	setClipboard("something else");
	inspect = [&](QMenu& m) {
		EXPECT_TRUE(enabled(m, "&Copy"));
		EXPECT_TRUE(enabled(m, "&Erase"));
		EXPECT_TRUE(enabled(m, "R&eplace Instrument"));
		EXPECT_FALSE(enabled(m, "&Paste"));
		EXPECT_FALSE(enabled(m, "&Insert"));
		EXPECT_TRUE(enabled(m, "&Undo"));
		findAction(m, "&Undo")->trigger();
	};
	rig.panel->showPatternContextMenu({0, 1, 0, 2}, QPoint(10, 10));
	EXPECT_EQ(rig.note(1, 0, 5), -1);
	// Back at index 0 with the undone paste still on the stack, which is why Redo is enabled in
	// the next menu.
	EXPECT_EQ(rig.stack->index(), 0);

	rig.core->toggleJamMode();
	// Jam mode turns off entries that touch cells, even inside the selection, while selecting,
	// soloing, redo and the effect column width stay available.
	inspect = [&](QMenu& m) {
		EXPECT_FALSE(enabled(m, "&Copy"));
		EXPECT_FALSE(enabled(m, "&Paste"));
		EXPECT_FALSE(enabled(m, "Fine &Increase Values"));
		EXPECT_TRUE(enabled(m, "Select &All"));
		EXPECT_TRUE(enabled(m, "&Solo Track"));
		EXPECT_TRUE(enabled(m, "&Redo"));
		EXPECT_TRUE(enabled(m, "Expand E&ffect Column"));
	};
	rig.panel->showPatternContextMenu({0, 1, 0, 2}, QPoint(10, 10));
	inspect = [&](QMenu& m) {
		EXPECT_FALSE(enabled(m, "To&ggle Track"));
		EXPECT_FALSE(enabled(m, "Shrin&k Effect Column"));
		EXPECT_TRUE(enabled(m, "Select &All"));
	};
	// A click that hits no track disables the entries that need one.
	rig.panel->showPatternContextMenu({-2, -2, 0, 2}, QPoint(10, 10));
}

TEST(PatternEditorClipboard, round_trips_through_the_grid_at_the_edges_of_the_song)
{
	EditorRig rig;
	const int last = rig.trackCount() - 1;
	const struct
	{
		const char* name;
		PatternPosition from, to, at;
		int track, step;  // where the block's first note column lands
	} cases[] = {
		{"last_track_into_itself_at_the_end", {last - 1, 0, 0, 62}, {last, 10, 0, 63}, {last - 1, 0, 1, 62}, last - 1, 62},
		{"a_two_track_block_clipped_at_the_last_track", {0, 0, 0, 0}, {1, 4, 0, 1}, {last, 0, 0, 10}, last, 10},
		{"the_first_cells_of_the_song", {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 0}, 0, 0},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		// Each track and step gets its own note, kept below 90, so a block that lands one cell off
		// gives a different number.
		for (int t = c.from.track; t <= c.to.track; ++t) {
			for (int s = c.from.step; s <= c.to.step; ++s) rig.core->setStepNote(0, t, 0, s, Note((t * 3 + s) % 90), true, true);
		}
		select(rig, c.from, c.to);
		rig.panel->copySelectedCells();
		rig.panel->onSelectPressed(0);
		// Kept now, as the second copy replaces the clipboard.
		const QString text = clipboard();
		rig.panel->pasteCopiedCells(c.at);
		EXPECT_TRUE(rig.errors.empty());
		EXPECT_EQ(rig.note(c.track, c.at.order, c.step), (c.from.track * 3 + c.from.step) % 90);
		// The same text again from the grid's copy of what was pasted.
		select(rig, c.at, {c.at.track + (c.to.track - c.from.track) > last ? last : c.at.track + (c.to.track - c.from.track),
						   c.to.column, c.at.order, c.at.step + (c.to.step - c.from.step)});
		rig.panel->copySelectedCells();
		// A block clipped at the last track comes back narrower, so its text is compared only when
		// the whole block fitted.
		if (c.at.track + (c.to.track - c.from.track) <= last) {
			EXPECT_EQ(clipboard(), text);
		}
		rig.panel->onSelectPressed(0);
	}
}

// The block's tracks are those whose instrument column it covers: a block that starts right of
// the instrument column leaves its first track out, one that ends in the note column its last.
TEST(PatternEditorBlocks, replace_instrument_takes_the_tracks_whose_instrument_column_the_block_covers)
{
	EditorRig rig;
	rig.core->addInstrument(5, InstrumentType::FM, "Five");
	rig.core->addInstrument(3, InstrumentType::FM, "Three");
	rig.core->setCurrentInstrument(5);
	for (int t = 0; t < 3; ++t) {
		for (int s = 0; s < 2; ++s) rig.core->setStepNote(0, t, 0, s, Note(48), false, true);
	}
	rig.core->clearCommandHistory();
	rig.core->setCurrentInstrument(3);
	// The last case covers no instrument column at all: it starts right of the one in track 1 and
	// ends before the one in track 2.
	const struct
	{
		const char* name;
		PatternPosition from, to;
		bool replaced[3];
	} cases[] = {
		{"ends in the note column of track 2", {0, 0, 0, 0}, {2, 0, 0, 1}, {true, true, false}},
		{"ends in the instrument column of track 2", {0, 0, 0, 0}, {2, 1, 0, 1}, {true, true, true}},
		{"starts in the instrument column of track 0", {0, 1, 0, 0}, {1, 4, 0, 1}, {true, true, false}},
		{"starts in the volume column of track 0", {0, 2, 0, 0}, {2, 2, 0, 1}, {false, true, true}},
		{"from the volume column of track 1 to the note column of track 2", {1, 2, 0, 0}, {2, 0, 0, 1},
		 {false, false, false}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		select(rig, c.from, c.to);
		// Uses the index and not the count: after an undo the old command still counts until the
		// next push replaces it.
		const int entries = rig.stack->index();
		rig.editor->onReplaceInstrumentPressed();
		const bool any = c.replaced[0] || c.replaced[1] || c.replaced[2];
		EXPECT_EQ(rig.stack->index(), entries + (any ? 1 : 0));
		for (int t = 0; t < 3; ++t) {
			for (int s = 0; s < 2; ++s) EXPECT_EQ(rig.inst(t, 0, s), c.replaced[t] ? 3 : 5) << "track " << t << ", step " << s;
		}
		// When nothing was replaced the core's history is empty, and an undo would fail.
		if (any) undo(rig);
	}
}
