/*
 * Drives a pattern editor through synthesized keys, wheel turns and MIDI messages, then checks the
 * steps written, the cursor and the command history. A test builds its own EditorRig and focuses
 * it before sending input to the panel. An edit lands both in the core's history and in the GUI
 * stack, so the undo and redo helpers step the two together and the counts must match. Cursor
 * columns run from note (0), instrument and volume to effect id (3) and effect value (4). Expected
 * steps depend on where earlier entries left the cursor, so the order of the key presses matters.
 */
#include <gtest/gtest.h>
#include <thread>
#include <QApplication>
#include <QKeySequence>
#include <QTest>
#include <QWheelEvent>
#include "gui/pattern_editor/pattern_editor_common_qt_command.h"
#include "pattern_editor_rig.h"

using pattern_rig::EditorRig;

namespace
{
// Shown and focused, so the grid's widget shortcuts fire as they do for a user.
void focus(EditorRig& rig)
{
	rig.editor->show();
	QApplication::setActiveWindow(rig.editor.get());
	rig.panel->setFocus();
	// An ASSERT inside a helper returns from that helper only; the calling test carries on after a
	// failure here or in undo and redo.
	ASSERT_TRUE(QTest::qWaitForWindowActive(rig.editor.get()));
}

void key(EditorRig& rig, int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
	QTest::keyClick(rig.panel, static_cast<Qt::Key>(k), mods);
}

void type(EditorRig& rig, const char* keys)
{
	// Capital letters go out without Shift, which matters because a Shift press is not taken as an
	// entry.
	for (const char* c = keys; *c; ++c) QTest::keyClick(rig.panel, *c);
}

// The main window's Undo: the facade first, the GUI stack only when that worked.
void undo(EditorRig& rig)
{
	ASSERT_TRUE(rig.core->undo());
	rig.stack->undo();
}

void redo(EditorRig& rig)
{
	ASSERT_TRUE(rig.core->redo());
	rig.stack->redo();
}

// Gives the note number expected for a jam key. The ranges overlap: keys 12-14 continue the lower
// row into the next octave, and key 15 starts the upper row at that same octave. In octave 4, keys
// 12 and 15 both give 60, and key 27 gives 72.
int noteOfJamKey(int octave, int k)
{
	if (k < 12) return octave * 12 + k;
	if (k < 15) return octave * 12 + 12 + (k - 12);
	if (k < 27) return octave * 12 + 12 + (k - 15);
	return octave * 12 + 24 + (k - 27);
}
}

TEST(PatternEditorEntry, every_key_of_every_keyboard_layout_enters_its_note)
{
	EditorRig rig;
	focus(rig);
	const int octave = rig.core->getCurrentOctave();
	Configuration::KeyLayout custom;
	const char* customKeys = "1234567890QWERTYUIOPASDFGHJKLZ";
	// The string holds 30 characters, one for each jam key number from 0 to 29, so the position in
	// the string is the key number.
	for (int k = 0; k < 30; ++k) custom[std::string(1, customKeys[k])] = static_cast<JamKey>(k);
	rig.config->setCustomLayoutKeys(custom);

	// AZERTY plays "-", which is also the default key-off key: shortcuts go first.
	rig.config->setShortcuts({});
	rig.editor->onShortcutUpdated();
	using KL = Configuration::KeyboardLayout;
	for (KL layout : {KL::QWERTY, KL::QWERTZ, KL::AZERTY, KL::Custom}) {
		SCOPED_TRACE(static_cast<int>(layout));
		rig.config->setNoteEntryLayout(layout);
		const PatternPosition at = rig.panel->cursorPosition();
		// Returns to order 0, step 0 before each layout, because the note check below reads order
		// 0 only.
		rig.panel->moveCursorToDown(rig.panel->calculateStepDistance(at.order, at.step, 0, 0));
		const auto keys = rig.config->getMappingLayouts().at(layout);
		for (const auto& [text, jamKey] : keys) {
			SCOPED_TRACE(text);
			const QKeySequence seq = QKeySequence::fromString(QString::fromStdString(text), QKeySequence::NativeText);
			// Stops before seq[0] is read from an empty sequence.
			ASSERT_FALSE(seq.isEmpty());
			rig.panel->onSelectPressed(0);
			// Taken before the key press, since a note entry moves the cursor on.
			const int step = rig.panel->cursorPosition().step;
			key(rig, seq[0].key());
			EXPECT_EQ(rig.note(0, 0, step), noteOfJamKey(octave, static_cast<int>(jamKey)));
			// The pattern is expected to have 64 steps, so an entry on step 63 brings the cursor
			// to step 0.
			EXPECT_EQ(rig.panel->cursorPosition().step, (step + 1) % 64);
		}
	}
	EXPECT_EQ(rig.stack->command(0)->id(), CommandId::SetKeyOnToStep);
}

TEST(PatternEditorEntry, a_short_tune_typed_gives_exactly_those_steps)
{
	EditorRig rig;
	focus(rig);
	rig.config->setVolumeMask(false);
	// A note entry also writes the current instrument, which is why step 1 is later expected to
	// hold instrument 0 although no digit was typed there.
	rig.core->setCurrentInstrument(0);
	type(rig, "ZCB");						 // C, E, G of octave 4 on steps 0-2
	key(rig, Qt::Key_Minus);				 // key off on step 3
	// Three notes and a key off leave the cursor on step 4; four presses bring it back to step 0.
	for (int i = 0; i < 4; ++i) key(rig, Qt::Key_Up);
	key(rig, Qt::Key_Right);
	type(rig, "1F");	// instrument 0x1F on step 0, then down
	key(rig, Qt::Key_Right);
	type(rig, "20");	// volume 0x20 shown, on step 1
	key(rig, Qt::Key_Right);
	type(rig, "0A");	// effect 1 id on step 2
	// The second id character moved the cursor down to step 3, so one step up puts the value
	// beside its id.
	key(rig, Qt::Key_Up);
	key(rig, Qt::Key_Right);
	type(rig, "37");	// effect 1 value on step 2

	EXPECT_EQ(rig.note(0, 0, 0), 48);
	EXPECT_EQ(rig.note(0, 0, 1), 52);
	EXPECT_EQ(rig.note(0, 0, 2), 55);
	EXPECT_EQ(rig.note(0, 0, 3), -2);
	EXPECT_EQ(rig.note(0, 0, 4), -1);
	EXPECT_EQ(rig.inst(0, 0, 0), 0x1F);
	EXPECT_EQ(rig.inst(0, 0, 1), 0);
	EXPECT_EQ(rig.vol(0, 0, 1), 127 - 0x20);  // FM volumes are typed reversed
	EXPECT_EQ(rig.effId(0, 0, 2, 0), "0A");
	EXPECT_EQ(rig.effValue(0, 0, 2, 0), 0x37);
	EXPECT_EQ(rig.effValue(0, 0, 1, 0), -1);

	// Twelve typed characters make eight commands: three notes, a key off, then one command for
	// each pair of digits in the instrument, volume, effect id and effect value columns.
	const int expectedIds[] = {32, 32, 32, 33, 35, 37, 39, 41};
	ASSERT_EQ(rig.stack->count(), 8);
	for (int i = 0; i < 8; ++i) EXPECT_EQ(rig.stack->command(i)->id(), expectedIds[i]) << i;
	for (int i = 0; i < 8; ++i) undo(rig);
	for (int s = 0; s < 4; ++s) EXPECT_EQ(rig.note(0, 0, s), -1);
	EXPECT_EQ(rig.inst(0, 0, 0), -1);
	EXPECT_EQ(rig.effId(0, 0, 2, 0), "--");
	undo(rig);  // nothing left: still true
	// The surplus undo above must not shift either history, or eight redos would not bring back
	// the full tune.
	for (int i = 0; i < 8; ++i) redo(rig);
	EXPECT_EQ(rig.inst(0, 0, 0), 0x1F);
	EXPECT_EQ(rig.effValue(0, 0, 2, 0), 0x37);
}

TEST(PatternEditorEntry, two_digits_make_one_entry_and_a_move_starts_a_new_value)
{
	EditorRig rig;
	focus(rig);
	key(rig, Qt::Key_Right);
	type(rig, "3");
	EXPECT_EQ(rig.panel->cursorPosition().step, 0);	 // the first digit stays
	type(rig, "F");
	EXPECT_EQ(rig.inst(0, 0, 0), 0x3F);
	EXPECT_EQ(rig.panel->cursorPosition().step, 1);
	ASSERT_EQ(rig.stack->count(), 1);
	// Both histories have to merge the digits alike. If one kept two entries, a single undo would
	// take back the whole value on one side and half of it on the other.
	EXPECT_EQ(rig.core->getUndoDepth(), 1u) << "the facade kept the two digits apart";
	undo(rig);
	EXPECT_EQ(rig.inst(0, 0, 0), -1);

	// A digit, a move away and back, and another digit: two values.
	rig.stack->clear();
	// Cleared together with the GUI stack so that later undo calls still pair up matching entries.
	rig.core->clearCommandHistory();
	type(rig, "3");
	key(rig, Qt::Key_Down);
	key(rig, Qt::Key_Up);
	type(rig, "F");
	// The F replaces the 3 instead of joining it: 0x0F, not 0x3F.
	EXPECT_EQ(rig.inst(0, 0, 1), 0xF);
	EXPECT_EQ(rig.stack->count(), 2);

	// Undoing a first digit resets the counter: the next digit is a first one again.
	key(rig, Qt::Key_Down);
	type(rig, "5");
	EXPECT_EQ(rig.panel->entryCount(), 1);
	undo(rig);
	EXPECT_EQ(rig.panel->entryCount(), 0);

	// An instrument digit and a volume digit on one step never merge.
	rig.stack->clear();
	rig.core->clearCommandHistory();
	type(rig, "7");
	key(rig, Qt::Key_Right);
	// The cursor is still on the same step, so only the change of column separates the two digits.
	type(rig, "7");
	EXPECT_EQ(rig.stack->count(), 2);
}

TEST(PatternEditorEntry, effect_ids_show_their_description_and_move_right_when_asked)
{
	EditorRig rig;
	focus(rig);
	// With this setting a completed value moves the cursor right instead of down, as the column
	// checks below expect.
	rig.config->setMoveCursorToRight(true);
	QString status;
	QObject::connect(rig.editor.get(), &PatternEditor::effectEntered, [&](QString t) { status = t; });
	rig.panel->moveCursorToRight(3);
	type(rig, "0C");
	EXPECT_EQ(status, "0Cxx - End of song");
	EXPECT_EQ(rig.panel->cursorPosition().column, 4);
	type(rig, "01");
	EXPECT_EQ(rig.panel->cursorPosition().track, 1);  // after the value of the only effect
	EXPECT_EQ(rig.panel->cursorPosition().column, 0);
	EXPECT_EQ(rig.effValue(0, 0, 0, 0), 1);

	// Two columns left of track 1's note column is the effect id of track 0, as horizontal moves
	// cross track borders.
	rig.panel->moveCursorToRight(-2);
	type(rig, "ZZ");
	EXPECT_EQ(status, "Invalid effect");
	rig.panel->moveCursorToRight(-1);
	key(rig, Qt::Key_A, Qt::ShiftModifier);	 // a modifier makes it no entry
	EXPECT_EQ(rig.effId(0, 0, 0, 0), "ZZ");
	// The keypad modifier is the exception and still enters. A lone first character is stored with
	// a leading zero, hence "0B".
	key(rig, Qt::Key_B, Qt::KeypadModifier);
	EXPECT_EQ(rig.effId(0, 0, 0, 0), "0B");
}

TEST(PatternEditorEntry, insert_delete_key_off_cut_and_echo)
{
	EditorRig rig;
	focus(rig);
	rig.config->setShortcuts({{Configuration::ShortcutAction::KeyCut, "K"},
							  {Configuration::ShortcutAction::KeyOff, "-"},
							  {Configuration::ShortcutAction::EchoBuffer, "^"}});
	rig.editor->onShortcutUpdated();
	type(rig, "ZX");						 // steps 0 and 1
	key(rig, Qt::Key_K);					 // key cut on step 2
	// Set only after ZX, which must be entered in octave 4 for X to give 50. Octave 6 here and
	// octave 5 in the last test both lead to the echo value -6.
	rig.core->setCurrentOctave(6);
	QTest::keyClick(rig.panel, Qt::Key_AsciiCircum);  // echo buffer 3 on step 3
	EXPECT_EQ(rig.note(0, 0, 2), -7);
	EXPECT_EQ(rig.note(0, 0, 3), -6);

	rig.panel->moveCursorToDown(-3);		 // step 1
	// Insert pushes the X note from step 1 to step 2 and leaves the cursor where it is.
	key(rig, Qt::Key_Insert);
	EXPECT_EQ(rig.note(0, 0, 1), -1);
	EXPECT_EQ(rig.note(0, 0, 2), 50);
	EXPECT_EQ(rig.panel->cursorPosition().step, 1);
	key(rig, Qt::Key_Down, Qt::AltModifier);  // insert and go down
	EXPECT_EQ(rig.note(0, 0, 3), 50);
	EXPECT_EQ(rig.panel->cursorPosition().step, 2);
	// Backspace acts on the step above the cursor: from step 2 it takes out the empty step 1,
	// pulling the X note from step 3 to 2, and the cursor follows up.
	key(rig, Qt::Key_Backspace);			 // removes step 1
	EXPECT_EQ(rig.note(0, 0, 1), -1);
	EXPECT_EQ(rig.note(0, 0, 2), 50);
	EXPECT_EQ(rig.panel->cursorPosition().step, 1);
	key(rig, Qt::Key_Up, Qt::AltModifier);
	EXPECT_EQ(rig.note(0, 0, 1), 50);
	EXPECT_EQ(rig.panel->cursorPosition().step, 0);
	// Kept before the next Backspace, so that a refused delete shows as an unchanged count.
	const int count = rig.stack->count();
	key(rig, Qt::Key_Backspace);			 // nothing above step 0
	EXPECT_EQ(rig.stack->count(), count);
	// Two notes, the key cut, the echo buffer, two inserts and two deletes. The Alt+arrow forms
	// record the same ids as Insert and Backspace.
	const int ids[] = {32, 32, 60, 54, 43, 43, 44, 44};
	ASSERT_EQ(count, 8);
	for (int i = 0; i < count; ++i) EXPECT_EQ(rig.stack->command(i)->id(), ids[i]) << i;
}

TEST(PatternEditorEntry, jam_mode_and_following_play_refuse_what_they_should)
{
	EditorRig rig;
	focus(rig);
	rig.core->toggleJamMode();
	ASSERT_TRUE(rig.core->isJamMode());
	type(rig, "Z");
	key(rig, Qt::Key_Insert);
	EXPECT_EQ(rig.note(0, 0, 0), -1);
	// Refused input must leave no command behind, or a later undo would have nothing to take back.
	EXPECT_EQ(rig.stack->count(), 0);
	key(rig, Qt::Key_Tab);	// still moves
	EXPECT_EQ(rig.panel->cursorPosition().track, 1);
	rig.core->toggleJamMode();

	rig.core->setFollowPlay(true);
	rig.core->startPlaySong();
	ASSERT_TRUE(rig.core->isPlaySong());
	const PatternPosition before = rig.panel->cursorPosition();
	// While playback is followed, keys that move through the steps are ignored; the sideways move
	// below still works.
	for (int k : {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End}) key(rig, k);
	EXPECT_EQ(rig.panel->cursorPosition(), before);
	key(rig, Qt::Key_Right);
	EXPECT_EQ(rig.panel->cursorPosition().column, 1);
	type(rig, "12");  // every digit is a first digit and the cursor stays
	// The 2 overwrites the 1, giving 2 and not 0x12. The entry goes to track 1, where Tab left the
	// cursor.
	EXPECT_EQ(rig.inst(1, 0, before.step), 2);
	EXPECT_EQ(rig.panel->cursorPosition().step, before.step);
	rig.core->stopPlaySong();
}

TEST(PatternEditorEntry, midi_notes_from_another_thread_become_note_entries)
{
	EditorRig rig;
	focus(rig);
	// The note is the MIDI key less 12, held within 0 to 95: 60 gives 48, 5 gives 0 and 120 gives
	// 95. Status 0x93 shows that other channels count too. A note-on with velocity 0, a note-off
	// and a control change must write nothing, shown as -1.
	const struct
	{
		unsigned char status, key, velocity;
		int note;
	} messages[] = {{0x90, 60, 100, 48}, {0x93, 5, 1, 0}, {0x90, 120, 64, 95}, {0x90, 64, 0, -1},
					{0x80, 64, 64, -1}, {0xB0, 64, 64, -1}};
	for (const auto& m : messages) {
		SCOPED_TRACE(static_cast<int>(m.key));
		rig.panel->moveCursorToDown(-rig.panel->cursorPosition().step);
		std::thread midi([&] {
			const unsigned char bytes[3] = {m.status, m.key, m.velocity};
			PatternEditorPanel::midiThreadReceivedEvent(0.0, bytes, 3, rig.panel);
		});
		// Joined first, so that whatever the thread handed over is already waiting when the event
		// loop runs below.
		midi.join();
		QApplication::processEvents();
		EXPECT_EQ(rig.note(0, 0, 0), m.note);
		// Empties the step again, so that a note left from one message cannot be mistaken for the
		// result of the next.
		if (m.note >= 0) rig.core->eraseStepNote(0, 0, 0, 0);
	}
	// A message of fewer than three bytes is ignored even though its status is a note-on.
	const unsigned char two[2] = {0x90, 60};
	PatternEditorPanel::midiThreadReceivedEvent(0.0, two, 2, rig.panel);
	QApplication::processEvents();
	EXPECT_EQ(rig.note(0, 0, 0), -1);
}

TEST(PatternEditorEntry, a_fine_wheel_adds_up_to_whole_steps)
{
	EditorRig rig;
	focus(rig);
	rig.panel->moveCursorToDown(10);
	// Qt reports 120 units for one notch of a common wheel. Smaller deltas are summed across
	// events, so 40 + 40 moves nothing, the third 40 moves one step up, and -240 moves two steps
	// down.
	const auto wheel = [&](int delta, Qt::KeyboardModifiers mods = Qt::NoModifier) {
		QWheelEvent e(QPointF(50, 100), rig.panel->mapToGlobal(QPointF(50, 100)), QPoint(), QPoint(0, delta),
					  Qt::NoButton, mods, Qt::NoScrollPhase, false);
		QApplication::sendEvent(rig.panel, &e);
	};
	wheel(40);
	wheel(40);
	EXPECT_EQ(rig.panel->cursorPosition().step, 10);
	wheel(40);
	EXPECT_EQ(rig.panel->cursorPosition().step, 9);
	wheel(-240);
	EXPECT_EQ(rig.panel->cursorPosition().step, 11);

	rig.core->setStepNote(0, 0, 0, 11, Note(50));
	wheel(120, Qt::ControlModifier);
	EXPECT_EQ(rig.note(0, 0, 11), 51);
	// Guards the count - 1 index below against an empty stack.
	ASSERT_GT(rig.stack->count(), 0);
	EXPECT_EQ(rig.stack->command(rig.stack->count() - 1)->id(), CommandId::TransposeNoteInPattern);
}

TEST(PatternEditorEntry, tab_and_backtab_jump_between_note_columns_with_wrap)
{
	EditorRig rig;
	focus(rig);
	key(rig, Qt::Key_Backtab);
	EXPECT_EQ(rig.panel->cursorPosition().track, rig.trackCount() - 1);
	key(rig, Qt::Key_Tab);
	EXPECT_EQ(rig.panel->cursorPosition().track, 0);
	// Without warping, Backtab on the first track stays there.
	rig.config->setWarpCursor(false);
	key(rig, Qt::Key_Backtab);
	EXPECT_EQ(rig.panel->cursorPosition().track, 0);
	rig.editor->setVisibleTracks({4});
	rig.config->setWarpCursor(true);
	rig.panel->moveCursorToRight(2);
	key(rig, Qt::Key_Backtab);
	EXPECT_EQ(rig.panel->cursorPosition(), (PatternPosition{0, 0, 0, 0}));
	// The cursor's track is an index among the visible tracks, so position 0 here stands for track
	// number 4.
	EXPECT_EQ(rig.core->getCurrentTrackAttribute().number, 4);
}

TEST(PatternEditorEntry, entered_values_are_reported_and_repeats_follow_the_setting)
{
	EditorRig rig;
	focus(rig);
	int instrument = -1;
	int volume = -1;
	QObject::connect(rig.editor.get(), &PatternEditor::instrumentEntered, [&](int n) { instrument = n; });
	QObject::connect(rig.editor.get(), &PatternEditor::volumeEntered, [&](int v) { volume = v; });
	key(rig, Qt::Key_Right);
	type(rig, "2A");
	EXPECT_EQ(instrument, 0x2A);
	key(rig, Qt::Key_Right);
	type(rig, "10");
	EXPECT_EQ(volume, 0x10);  // as shown: FM volumes reversed
	// The signal carries the value as typed, 16, while the step stores 127 - 16 = 111.
	EXPECT_EQ(rig.vol(0, 0, 1), 127 - 0x10);

	// An auto-repeated key edits only with key repetition on.
	rig.panel->moveCursorToRight(-2);
	// Built by hand because the last argument marks the press as auto-repeated, which keyClick
	// does not do.
	const auto repeat = [&] {
		QKeyEvent e(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, "z", true);
		QApplication::sendEvent(rig.panel, &e);
	};
	rig.config->setKeyRepetition(false);
	repeat();
	EXPECT_EQ(rig.note(0, 0, 2), -1);
	rig.config->setKeyRepetition(true);
	repeat();
	EXPECT_EQ(rig.note(0, 0, 2), 48);

	// The Menu key opens the cell menu, in jam mode too.
	rig.core->toggleJamMode();
	key(rig, Qt::Key_Menu);
	EXPECT_EQ(rig.menusShown, 1);
}

TEST(PatternEditorEntry, key_off_cut_and_echo_write_only_from_the_note_column_in_edit_mode)
{
	EditorRig rig;
	focus(rig);
	rig.config->setShortcuts({{Configuration::ShortcutAction::KeyOff, "-"},
							  {Configuration::ShortcutAction::KeyCut, "="},
							  {Configuration::ShortcutAction::EchoBuffer, "^"}});
	rig.editor->onShortcutUpdated();
	const struct
	{
		const char* name;
		Qt::Key key;
		int note;  // what the note column holds afterwards, from the note column
	} keys[] = {{"key off", Qt::Key_Minus, -2}, {"key cut", Qt::Key_Equal, -7}, {"echo buffer", Qt::Key_AsciiCircum, -6}};
	rig.core->setCurrentOctave(5);
	for (const auto& k : keys) {
		SCOPED_TRACE(k.name);
		for (int column = 1; column <= 4; ++column) {
			SCOPED_TRACE(column);
			// Moves are relative, so the current column is subtracted to reach the wanted one.
			rig.panel->moveCursorToRight(column - rig.panel->cursorPosition().column);
			key(rig, k.key);
			EXPECT_EQ(rig.note(0, 0, 0), -1) << "written from another column";
			EXPECT_EQ(rig.stack->count(), 0);
			EXPECT_EQ(rig.panel->cursorPosition().step, 0);
		}
		rig.panel->moveCursorToRight(-rig.panel->cursorPosition().column);
		rig.core->toggleJamMode();
		key(rig, k.key);
		EXPECT_EQ(rig.note(0, 0, 0), -1) << "written in jam mode";
		rig.core->toggleJamMode();
		key(rig, k.key);
		EXPECT_EQ(rig.note(0, 0, 0), k.note);
		ASSERT_EQ(rig.stack->count(), 1);
		undo(rig);
		// An undone command stays on the stack for redo and still counts, so the stack is emptied
		// for the zero checks of the next key.
		rig.stack->clear();
		// The entry moved the cursor down; the next key has to start from step 0 again.
		rig.panel->moveCursorToDown(-rig.panel->cursorPosition().step);
	}
}
