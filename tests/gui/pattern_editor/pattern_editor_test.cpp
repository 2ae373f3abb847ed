/*
 * Exercises the PatternEditor frame and checks that its scroll bars, the grid and the core stay in
 * agreement. A typical test acts on one of them, such as a scroll bar, and reads the effect from
 * the grid's cursor and the core's current position. Two tests also build an editor without
 * EditorRig, because the rig loads a song at once and they need the state before onSongLoaded().
 * filter() asks the frame's event filter for its verdict, while sendTo() delivers an event through
 * QApplication.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>
#include "gui/pattern_editor/pattern_editor.h"
#include "pattern_editor_rig.h"

using pattern_rig::EditorRig;

TEST(PatternEditorFrame, a_loaded_song_sets_the_scroll_ranges_and_the_grid_follows_the_bars)
{
	EditorRig rig;
	// A pattern of 64 steps has 63 as its last step, and the bar's value is the step itself.
	EXPECT_EQ(rig.editor->verticalScrollBar()->maximum(), 63);
	EXPECT_EQ(rig.editor->horizontalScrollBar()->maximum(), rig.panel->getFullColmunSize());

	rig.editor->verticalScrollBar()->setValue(10);
	EXPECT_EQ(rig.panel->cursorPosition().step, 10);
	EXPECT_EQ(rig.core->getCurrentStepNumber(), 10);

	// Track 0 shows five columns, so value 5 is the note column of track 1 and 6 the one after it.
	rig.editor->horizontalScrollBar()->setValue(6);	 // track 1, instrument column
	EXPECT_EQ(rig.panel->cursorPosition().track, 1);
	EXPECT_EQ(rig.panel->cursorPosition().column, 1);
	EXPECT_EQ(rig.core->getCurrentTrackAttribute().number, 1);
}

namespace
{
// The frame's filter as Qt calls it (public on QObject).
bool filter(EditorRig& rig, QObject* watched, QEvent* event)
{
	// The call is virtual, so the editor's own override runs even through the base pointer. A
	// result of true means the event is swallowed.
	return static_cast<QObject*>(rig.editor.get())->eventFilter(watched, event);
}

void sendTo(QWidget* w, QEvent::Type type)
{
	const QPointF p(5, 5);
	// Qt's set of held buttons leaves out the one just released, hence NoButton for a release.
	QMouseEvent e(type, p, w->mapToGlobal(p), Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
				  Qt::NoModifier);
	QApplication::sendEvent(w, &e);
}
}

TEST(PatternEditorFrame, scroll_requests_raise_the_maximum_before_the_value_and_lower_it_after)
{
	EditorRig rig;
	QScrollBar* v = rig.editor->verticalScrollBar();
	v->setMaximum(63);
	// QScrollBar clamps its value to the range, so setting 80 before raising the maximum from 63
	// would leave the bar at 63.
	emit rig.panel->vScrollBarChangeRequested(80, 127);
	EXPECT_EQ(v->maximum(), 127);
	EXPECT_EQ(v->value(), 80);
	// Here the order turns round: lowering the maximum to 31 first would clamp 80 to 31 and report
	// that value before 10 arrives.
	emit rig.panel->vScrollBarChangeRequested(10, 31);
	EXPECT_EQ(v->maximum(), 31);
	EXPECT_EQ(v->value(), 10);
}

TEST(PatternEditorFrame, the_horizontal_range_waits_for_a_song_and_follows_the_mode)
{
	pattern_rig::EditorRig loaded;
	const int columns = loaded.panel->getFullColmunSize();
	loaded.editor->setHorizontalScrollMode(false, true);
	EXPECT_EQ(loaded.editor->horizontalScrollBar()->maximum(), loaded.panel->getScrollableCountByTrack());
	loaded.editor->setHorizontalScrollMode(true, true);
	EXPECT_EQ(loaded.editor->horizontalScrollBar()->maximum(), columns);

	PatternEditor fresh;
	auto config = std::make_shared<Configuration>();
	auto core = std::make_shared<OrrisComposer>(config);
	fresh.setConfiguration(config);
	fresh.setCore(core);
	// An arbitrary maximum that must survive: this editor has a core but has had no
	// onSongLoaded(), so neither the resize nor the mode change may recompute the range.
	fresh.horizontalScrollBar()->setMaximum(7);
	fresh.resize(300, 200);
	fresh.setHorizontalScrollMode(false, true);
	EXPECT_EQ(fresh.horizontalScrollBar()->maximum(), 7);
}

TEST(PatternEditorFrame, following_play_and_freezing_keep_input_away)
{
	EditorRig rig;
	rig.editor->show();
	QScrollBar* v = rig.editor->verticalScrollBar();
	rig.core->setFollowPlay(true);
	rig.core->startPlaySong();
	const QEvent::Type blocked[] = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick};
	for (QEvent::Type t : blocked) {
		QMouseEvent e(t, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
		EXPECT_TRUE(filter(rig, v, &e)) << t;
	}
	QWheelEvent wheel(QPointF(3, 3), QPointF(3, 3), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
					  Qt::NoScrollPhase, false);
	EXPECT_TRUE(filter(rig, v, &wheel));
	rig.core->stopPlaySong();
	// The same wheel event passes once playback has stopped.
	EXPECT_FALSE(filter(rig, v, &wheel));

	rig.editor->freeze();
	EXPECT_TRUE(rig.editor->isFrozen());
	EXPECT_EQ(rig.panel->cursorPosition(), (PatternPosition{0, 0, 0, 0}));
	QKeyEvent key(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, "z");
	EXPECT_TRUE(filter(rig, rig.panel, &key));
	// Painting is the exception while frozen: it passes the filter, whereas the key and the resize
	// are held back.
	QPaintEvent paint(QRect(0, 0, 10, 10));
	EXPECT_FALSE(filter(rig, rig.panel, &paint));
	QResizeEvent resize(QSize(1, 1), QSize(2, 2));
	EXPECT_TRUE(filter(rig, v, &resize));
	sendTo(rig.panel, QEvent::MouseButtonPress);
	EXPECT_EQ(rig.note(0, 0, 0), -1);
	rig.editor->unfreeze();
	EXPECT_FALSE(filter(rig, rig.panel, &key));
}

TEST(PatternEditorFrame, frame_slots_reach_the_grid)
{
	EditorRig rig;
	rig.core->setStepNote(0, 0, 0, 0, Note(50));
	rig.panel->setSelectedRectangle({0, 0, 0, 0}, {0, 0, 0, 0});
	// The flags (false, false) lower the note by one, 50 to 49; (true, true) raise it by twelve,
	// 49 to 61.
	rig.editor->onTransposePressed(false, false);
	EXPECT_EQ(rig.note(0, 0, 0), 49);
	rig.editor->onTransposePressed(true, true);
	EXPECT_EQ(rig.note(0, 0, 0), 61);

	// Starts as true so that the false expected next can come only from the signal.
	bool selected = true;
	QObject::connect(rig.editor.get(), &PatternEditor::selected, [&](bool s) { selected = s; });
	rig.editor->onSelectPressed(0);
	EXPECT_FALSE(selected);
	rig.editor->onSelectPressed(4);
	EXPECT_TRUE(selected);
	rig.editor->onOrderListEdited();
	EXPECT_FALSE(selected);

	// -1 is no track index, so it shows that the signal stayed silent.
	int track = -1;
	QObject::connect(rig.editor.get(), &PatternEditor::currentTrackChanged, [&](int t) { track = t; });
	rig.editor->onOrderListCurrentTrackChanged(3);
	EXPECT_EQ(rig.panel->cursorPosition().track, 3);
	EXPECT_EQ(track, -1);  // not echoed back to the order list
	rig.editor->onOrderListCrrentOrderChanged(1);
	EXPECT_EQ(rig.panel->cursorPosition().order, 1);
	rig.editor->onPlayStepPressed();
	EXPECT_EQ(rig.panel->cursorPosition().step, 1);

	// The cursor is still on track 3 from the order list call, so that is the track being muted.
	rig.editor->onToggleTrackPressed();
	EXPECT_TRUE(rig.core->isMute(3));
	// The extra effect adds columns to the track, and the horizontal range has to grow with them.
	rig.panel->onExpandEffectColumnPressed(3);
	EXPECT_EQ(rig.core->getEffectDisplayWidth(0, 3), 1u);
	EXPECT_EQ(rig.editor->horizontalScrollBar()->maximum(), rig.panel->getFullColmunSize());

	const QFont rows = rig.editor->getDefaultRowsFont();
	QFont big = rows;
	big.setPointSize(rows.pointSize() + 6);
	const int width = rig.panel->metrics().charWidth;
	rig.editor->setFonts(rig.editor->getDefaultHeaderFont(), big);
	EXPECT_GT(rig.panel->metrics().charWidth, width);
	EXPECT_EQ(rig.editor->getRowsFont(), big);
}

TEST(PatternEditorFrame, the_horizontal_bar_moves_the_view_by_tracks_when_set_so)
{
	// Narrow enough that the tracks don't fit side by side, which gives the bar something to
	// scroll.
	EditorRig rig(420, 300);
	rig.config->setMoveCursorByHScroll(false);
	rig.editor->setHorizontalScrollMode(false, true);
	QScrollBar* h = rig.editor->horizontalScrollBar();
	EXPECT_EQ(h->maximum(), rig.panel->getScrollableCountByTrack());
	// With a maximum below 2 the bar would clamp setValue(2) and the checks after it would mean
	// nothing.
	ASSERT_GT(h->maximum(), 2);
	h->setValue(2);
	EXPECT_EQ(rig.panel->leftTrack(), 2);
	EXPECT_GE(rig.panel->cursorPosition().track, 2);	// the cursor stays on screen
	h->setValue(0);
	EXPECT_EQ(rig.panel->leftTrack(), 0);
}

TEST(PatternEditorFrame, before_the_first_song_nothing_is_edited_and_a_track_list_waits_for_it)
{
	auto config = std::make_shared<Configuration>();
	auto core = std::make_shared<OrrisComposer>(config);
	if (core->isJamMode()) core->toggleJamMode();
	PatternEditor editor;
	editor.setConfiguration(config);
	editor.setCore(core);
	editor.resize(600, 300);
	std::vector<int> nineteen;
	for (int t = 0; t < 19; ++t) nineteen.push_back(t);
	editor.setVisibleTracks(nineteen);	// more than the song will have
	PatternEditorPanel* panel = editor.panel();
	QTest::keyClick(panel, Qt::Key_Z);
	editor.onDeletePressed();
	editor.onPastePressed();
	// 18 is a valid index in the list of nineteen but not in the song, so the call must be
	// ignored.
	panel->onExpandEffectColumnPressed(18);
	EXPECT_EQ(core->getStepNoteNumber(0, 0, 0, 0), -1);

	editor.onSongLoaded();
	// Loading trims the waiting list to the 16 tracks the standard song has.
	EXPECT_EQ(editor.getVisibleTracks().size(), 16u);
	// The key that did nothing before loading now enters a note, which shows that the earlier -1
	// came from the missing song.
	QTest::keyClick(panel, Qt::Key_Z);
	EXPECT_EQ(core->getStepNoteNumber(0, 0, 0, 0), 48);
}

TEST(PatternEditorFrame, a_loaded_song_starts_on_the_first_visible_track)
{
	EditorRig rig;
	// The cursor's track is an index into this list, not a track number: index 0 stands for track
	// 3 here.
	rig.editor->setVisibleTracks({3, 4, 5});
	rig.core->setCurrentTrack(0);
	rig.editor->onSongLoaded();
	EXPECT_EQ(rig.panel->cursorPosition(), (PatternPosition{0, 0, 0, 0}));
	EXPECT_EQ(rig.core->getCurrentTrackAttribute().number, 3);

	// Fewer tracks than the cursor's index: the cursor goes to the last one and says so.
	rig.panel->moveCursorToRight(10);
	// Ten columns are two tracks of five, which puts the cursor on the third visible track.
	ASSERT_EQ(rig.panel->cursorPosition().track, 2);
	int requested = -1;
	QObject::connect(rig.panel, &PatternEditorPanel::hScrollBarChangeRequested, [&](int n) { requested = n; });
	rig.editor->setVisibleTracks({7});
	EXPECT_EQ(rig.panel->cursorPosition().track, 0);
	EXPECT_EQ(rig.core->getCurrentTrackAttribute().number, 7);
	// With the cursor on the first visible track no columns lie before it, so the requested bar
	// value equals the column.
	EXPECT_EQ(requested, rig.panel->cursorPosition().column);
}

TEST(PatternEditorFrame, a_track_chosen_in_the_order_list_puts_the_cursor_on_its_note_column)
{
	EditorRig rig;
	const struct
	{
		const char* name;
		int fromTrack, fromColumn, track;
	} cases[] = {
		{"to the right, from an effect value", 1, 4, 3},
		{"to the right, from an instrument", 0, 1, 2},
		{"to the left, from a volume", 4, 2, 2},
		{"to the same track", 2, 3, 2},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		const PatternPosition& at = rig.panel->cursorPosition();
		// Each case starts where the previous one left the cursor, so the way to its starting cell
		// is measured from there. The assertions below confirm the arrival.
		rig.panel->moveCursorToRight(rig.panel->calculateColumnDistance(at.track, at.column, c.fromTrack, c.fromColumn));
		ASSERT_EQ(rig.panel->cursorPosition().track, c.fromTrack);
		ASSERT_EQ(rig.panel->cursorPosition().column, c.fromColumn);
		rig.editor->onOrderListCurrentTrackChanged(c.track);
		EXPECT_EQ(rig.panel->cursorPosition().track, c.track);
		EXPECT_EQ(rig.panel->cursorPosition().column, 0);
	}
}
