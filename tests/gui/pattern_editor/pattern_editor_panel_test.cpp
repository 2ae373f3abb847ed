#include <gtest/gtest.h>
#include <QApplication>
#include <QHoverEvent>
#include <QImage>
#include <algorithm>
#include <string>
#include <vector>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include "gui/support/drawn_cell.h"
#include "pattern_editor_rig.h"

using pattern_rig::EditorRig;

namespace
{
void focus(EditorRig& rig)
{
	rig.editor->show();
	QApplication::setActiveWindow(rig.editor.get());
	rig.panel->setFocus();
	ASSERT_TRUE(QTest::qWaitForWindowActive(rig.editor.get()));
}

int trackLeft(const EditorRig& rig, int visIdx)
{
	return rig.panel->calculateTracksWidthWithRowNum(rig.panel->leftTrack(), visIdx - 1);
}

// The middle of a cell rowsFromCursor rows below the cursor row.
QPoint cellPoint(const EditorRig& rig, int visIdx, int column, int rowsFromCursor)
{
	const auto& m = rig.panel->metrics();
	return {trackLeft(rig, visIdx) + m.cellLeft(column) + m.cellWidth(column) / 2,
			rig.panel->rowGeometry().cursorRowTopInWidget + rowsFromCursor * m.rowHeight + m.rowHeight / 2};
}

void hover(EditorRig& rig, QPoint p)
{
	QHoverEvent e(QEvent::HoverMove, p, rig.panel->mapToGlobal(p), p);
	QApplication::sendEvent(rig.panel, &e);
}

// A mouse event at p with no hover move before it, as when the pointer has not moved.
void mouseAtRest(EditorRig& rig, QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::LeftButton,
				 Qt::MouseButtons held = Qt::LeftButton)
{
	QMouseEvent e(type, p, rig.panel->mapToGlobal(p), button, held, Qt::NoModifier);
	QApplication::sendEvent(rig.panel, &e);
}

void mouse(EditorRig& rig, QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::LeftButton,
		   Qt::MouseButtons held = Qt::LeftButton)
{
	hover(rig, p);
	mouseAtRest(rig, type, p, button, held);
}

void click(EditorRig& rig, QPoint p, Qt::MouseButton button = Qt::LeftButton)
{
	mouse(rig, QEvent::MouseButtonPress, p, button, button);
	mouse(rig, QEvent::MouseButtonRelease, p, button, Qt::NoButton);
}

void doubleClick(EditorRig& rig, QPoint p)
{
	mouse(rig, QEvent::MouseButtonPress, p);
	mouse(rig, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
	mouse(rig, QEvent::MouseButtonDblClick, p);
	mouse(rig, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

QColor pixel(EditorRig& rig, QPoint p)
{
	return rig.panel->grab().toImage().pixelColor(p);
}

QColor over(const QColor& top, const QColor& bottom)
{
	const double a = top.alphaF();
	return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a), top.greenF() * a + bottom.greenF() * (1 - a),
							top.blueF() * a + bottom.blueF() * (1 - a));
}

void expectNear(const QColor& actual, const QColor& expected)
{
	EXPECT_NEAR(actual.red(), expected.red(), 2) << expected.name().toStdString() << " got " << actual.name().toStdString();
	EXPECT_NEAR(actual.green(), expected.green(), 2) << expected.name().toStdString();
	EXPECT_NEAR(actual.blue(), expected.blue(), 2) << expected.name().toStdString();
}

// A spot of a row's background with no text on it: the gap left of a note.
QPoint rowSpot(const EditorRig& rig, int visIdx, int rowsFromCursor)
{
	return {trackLeft(rig, visIdx) + 1, rig.panel->rowGeometry().cursorRowTopInWidget + rowsFromCursor * rig.panel->metrics().rowHeight + 1};
}
}

TEST(PatternEditorMouse, a_click_moves_the_cursor_and_a_drag_selects_without_moving_it)
{
	EditorRig rig;
	focus(rig);
	click(rig, cellPoint(rig, 2, 1, 3));
	EXPECT_EQ(rig.panel->cursorPosition(), (PatternPosition{2, 1, 0, 3}));
	EXPECT_EQ(rig.core->getCurrentTrackAttribute().number, 2);
	EXPECT_EQ(rig.core->getCurrentStepNumber(), 3);

	// Dragging from step 10 up to step 2 of a track to the left.
	mouse(rig, QEvent::MouseButtonPress, cellPoint(rig, 2, 2, 7));
	mouse(rig, QEvent::MouseMove, cellPoint(rig, 1, 4, -1));
	mouse(rig, QEvent::MouseButtonRelease, cellPoint(rig, 1, 4, -1), Qt::LeftButton, Qt::NoButton);
	EXPECT_EQ(rig.panel->cursorPosition(), (PatternPosition{2, 1, 0, 3}));
	EXPECT_EQ(rig.panel->selection().upperLeft, (PatternPosition{1, 4, 0, 2}));
	EXPECT_EQ(rig.panel->selection().lowerRight, (PatternPosition{2, 2, 0, 10}));

	// A click on a row number moves only the step.
	click(rig, QPoint(3, cellPoint(rig, 0, 0, 5).y()));
	EXPECT_EQ(rig.panel->cursorPosition(), (PatternPosition{2, 1, 0, 8}));
	EXPECT_FALSE(rig.panel->selection().exists());	// a left press clears it

	// Rows of the next order are hit too.
	rig.panel->moveCursorToDown(63 - 8);
	click(rig, cellPoint(rig, 0, 0, 2));
	EXPECT_EQ(rig.panel->cursorPosition(), (PatternPosition{0, 0, 1, 1}));

	// The back and forward buttons change the order at the same step.
	click(rig, cellPoint(rig, 0, 0, 0), Qt::BackButton);
	EXPECT_EQ(rig.panel->cursorPosition().order, 0);
	EXPECT_EQ(rig.panel->cursorPosition().step, 1);
	click(rig, cellPoint(rig, 0, 0, 0), Qt::ForwardButton);
	EXPECT_EQ(rig.panel->cursorPosition().order, 1);

	// Without warping across orders those still reach the other order.
	rig.config->setWarpAcrossOrders(false);
	click(rig, cellPoint(rig, 0, 0, 0), Qt::BackButton);
	EXPECT_EQ(rig.panel->cursorPosition().order, 0);
	EXPECT_EQ(rig.core->getCurrentOrderNumber(), 0);
	rig.panel->moveCursorToDown(62);
	click(rig, cellPoint(rig, 0, 0, 3), Qt::LeftButton);	 // three rows below step 63: step 2 of order 1
	EXPECT_EQ(rig.panel->cursorPosition().order, 1);
	EXPECT_EQ(rig.panel->cursorPosition().step, 2);
	rig.editor->onOrderListCrrentOrderChanged(0);
	EXPECT_EQ(rig.panel->cursorPosition().order, 0);
}

TEST(PatternEditorMouse, a_click_after_rows_scrolled_under_the_resting_pointer_takes_the_cell_under_it)
{
	EditorRig rig;
	focus(rig);
	const QPoint onCursorRow = cellPoint(rig, 1, 0, 0);
	hover(rig, onCursorRow);
	// Typing scrolls the rows while the pointer stays where it is: no hover move arrives.
	rig.panel->moveCursorToDown(3);
	ASSERT_EQ(rig.panel->cursorPosition().step, 3);
	for (const bool dragged : {false, true}) {
		SCOPED_TRACE(dragged ? "a press, a drag and a release" : "a press and a release");
		mouseAtRest(rig, QEvent::MouseButtonPress, onCursorRow);
		const QPoint at = dragged ? cellPoint(rig, 1, 0, 2) : onCursorRow;
		if (dragged) mouseAtRest(rig, QEvent::MouseMove, at, Qt::NoButton);
		mouseAtRest(rig, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
		if (dragged) {
			EXPECT_EQ(rig.panel->selection().upperLeft, (PatternPosition{1, 0, 0, 3}));
			EXPECT_EQ(rig.panel->selection().lowerRight, (PatternPosition{1, 0, 0, 5}));
		}
		else {
			EXPECT_EQ(rig.panel->cursorPosition(), (PatternPosition{1, 0, 0, 3})) << "the cell under the pointer";
		}
	}
}

TEST(PatternEditorMouse, track_headers_mute_solo_and_grow_effect_columns)
{
	EditorRig rig;
	focus(rig);
	const auto& m = rig.panel->metrics();
	const QPoint header1(trackLeft(rig, 1) + 4, 4);
	click(rig, header1);
	EXPECT_TRUE(rig.core->isMute(1));
	EXPECT_EQ(rig.panel->cursorPosition().track, 1);
	EXPECT_EQ(rig.panel->cursorPosition().column, 0);

	// "-" and "+" sit side by side on one line, each hit anywhere in its square.
	const int buttonY = m.effectButtonTop + m.effectButtonSize - 1;
	const int minusX = trackLeft(rig, 3) + m.effectButtonOffset + 1;
	const int plusX = minusX + 2 * m.effectButtonSize - 3;
	click(rig, QPoint(plusX, buttonY));
	EXPECT_EQ(rig.core->getEffectDisplayWidth(0, 3), 1u);
	EXPECT_FALSE(rig.core->isMute(3));
	click(rig, QPoint(minusX, m.effectButtonTop));
	EXPECT_EQ(rig.core->getEffectDisplayWidth(0, 3), 0u);
	EXPECT_FALSE(rig.core->isMute(3));

	// Solo track 2, then a muted track: the solo moves; the soloed track again: all unmuted.
	rig.panel->onUnmuteAllPressed();
	doubleClick(rig, QPoint(trackLeft(rig, 2) + 4, 4));
	for (int t = 0; t < rig.trackCount(); ++t) EXPECT_EQ(rig.core->isMute(t), t != 2) << t;
	rig.panel->moveCursorToRight(rig.panel->calculateColumnDistance(rig.panel->cursorPosition().track, rig.panel->cursorPosition().column, 5, 0));
	rig.panel->onSoloTrackPressed();
	for (int t = 0; t < rig.trackCount(); ++t) EXPECT_EQ(rig.core->isMute(t), t != 5) << t;
	rig.panel->onSoloTrackPressed();
	for (int t = 0; t < rig.trackCount(); ++t) EXPECT_FALSE(rig.core->isMute(t)) << t;

	// Double-clicking the header of the only unmuted track unmutes all.
	for (int t = 0; t < rig.trackCount(); ++t) rig.core->setTrackMuteState(t, t != 4);
	doubleClick(rig, QPoint(trackLeft(rig, 4) + 4, 4));
	for (int t = 0; t < rig.trackCount(); ++t) EXPECT_FALSE(rig.core->isMute(t)) << t;

	click(rig, header1, Qt::RightButton);
	EXPECT_EQ(rig.menusShown, 1);
}

TEST(PatternEditorMouse, the_header_menu_acts_only_on_a_pressed_track)
{
	EditorRig rig;
	focus(rig);
	rig.editor->setVisibleTracks({0, 1});
	std::vector<bool> enabled;
	rig.panel->runMenu = [&enabled](QMenu& menu, const QPoint&) {
		enabled.clear();
		for (QAction* a : menu.actions()) enabled.push_back(a->isEnabled());
	};
	const struct
	{
		const char* name;
		QPoint at;
		bool enabled;
	} cases[] = {
		{"on a track name", {trackLeft(rig, 1) + 4, 4}, true},
		{"over the row numbers", {3, 4}, false},
		{"right of the last track", {rig.panel->width() - 4, 4}, false},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		enabled.clear();
		click(rig, c.at, Qt::RightButton);
		ASSERT_EQ(enabled.size(), 3u) << "toggle, solo, unmute all";
		for (size_t i = 0; i < 3; ++i) EXPECT_EQ(enabled[i], c.enabled) << "action " << i;
	}
}

TEST(PatternEditorMouse, a_track_header_gives_the_whole_track_name_as_its_tooltip)
{
	// Wide enough for every track of a standard song; the header elides the rhythm names.
	EditorRig rig(4200);
	struct Case
	{
		int track;
		const char* name;
	};
	const Case cases[] = { {0, "FM1"}, {6, "SSG1"}, {9, "Bass drum"}, {10, "Snare drum"}, {14, "Rim shot"},
						   {15, "ADPCM"} };
	for (const Case& c : cases) {
		hover(rig, QPoint(trackLeft(rig, c.track) + 4, 4));
		EXPECT_EQ(rig.panel->toolTip().toStdString(), c.name) << "header of track " << c.track;
		hover(rig, cellPoint(rig, c.track, 0, 1));
		EXPECT_TRUE(rig.panel->toolTip().isEmpty()) << "cell of track " << c.track << " keeps a tooltip";
	}
}

TEST(PatternEditorMouse, double_clicks_select_the_pattern_unless_turned_off)
{
	EditorRig rig;
	focus(rig);
	doubleClick(rig, cellPoint(rig, 0, 2, 4));
	EXPECT_EQ(rig.panel->selection().upperLeft, (PatternPosition{0, 0, 0, 0}));
	EXPECT_EQ(rig.panel->selection().lowerRight, (PatternPosition{0, 10, 0, 63}));
	doubleClick(rig, QPoint(3, cellPoint(rig, 0, 0, 2).y()));
	EXPECT_EQ(rig.panel->selection().lowerRight, (PatternPosition{rig.trackCount() - 1, 10, 0, 63}));

	rig.config->setDontSelectOnDoubleClick(true);
	rig.panel->onSelectPressed(0);
	doubleClick(rig, cellPoint(rig, 1, 0, 1));
	EXPECT_FALSE(rig.panel->selection().exists());
}

TEST(PatternEditorMouse, while_following_play_a_click_only_changes_the_column)
{
	EditorRig rig;
	focus(rig);
	rig.core->setFollowPlay(true);
	rig.core->startPlaySong();
	const int step = rig.panel->cursorPosition().step;
	click(rig, cellPoint(rig, 1, 2, 4));
	EXPECT_EQ(rig.panel->cursorPosition().track, 1);
	EXPECT_EQ(rig.panel->cursorPosition().column, 2);
	EXPECT_EQ(rig.panel->cursorPosition().step, step);
	rig.core->stopPlaySong();
}

TEST(PatternEditorNavigation, shift_keys_extend_the_selection_and_page_keys_jump)
{
	EditorRig rig;
	focus(rig);
	// Shift held down over three moves (a held key may repeat its press).
	QTest::keyPress(rig.panel, Qt::Key_Down, Qt::ShiftModifier);
	QTest::keyPress(rig.panel, Qt::Key_Down, Qt::ShiftModifier);
	QTest::keyPress(rig.panel, Qt::Key_Right, Qt::ShiftModifier);
	QTest::keyRelease(rig.panel, Qt::Key_Shift);
	EXPECT_EQ(rig.panel->selection().upperLeft, (PatternPosition{0, 0, 0, 0}));
	EXPECT_EQ(rig.panel->selection().lowerRight, (PatternPosition{0, 1, 0, 2}));
	QTest::keyClick(rig.panel, Qt::Key_PageDown);
	EXPECT_FALSE(rig.panel->selection().exists());
	EXPECT_EQ(rig.panel->cursorPosition().step, 6);
	QTest::keyClick(rig.panel, Qt::Key_End);
	EXPECT_EQ(rig.panel->cursorPosition().step, 63);
	QTest::keyClick(rig.panel, Qt::Key_Home);
	EXPECT_EQ(rig.panel->cursorPosition().step, 0);
	rig.editor->setEditableStep(0);
	QTest::keyClick(rig.panel, Qt::Key_Up);
	EXPECT_EQ(rig.panel->cursorPosition().order, 1);
	EXPECT_EQ(rig.panel->cursorPosition().step, 63);
}

TEST(PatternEditorNavigation, the_view_scrolls_to_keep_the_cursor_track_and_hidden_tracks_are_skipped)
{
	EditorRig rig(400, 400);
	focus(rig);
	int requested = -1;
	QObject::connect(rig.panel, &PatternEditorPanel::hScrollBarChangeRequested, [&](int n) { requested = n; });
	for (int i = 0; i < 5 * 4; ++i) rig.panel->moveCursorToRight(1);
	EXPECT_EQ(rig.panel->cursorPosition().track, 4);
	EXPECT_GT(rig.panel->leftTrack(), 0);
	EXPECT_LE(rig.panel->calculateTracksWidthWithRowNum(rig.panel->leftTrack(), 4), rig.panel->width());
	EXPECT_EQ(requested, 20);
	EXPECT_EQ(rig.editor->horizontalScrollBar()->value(), 20);

	rig.editor->setVisibleTracks({0, 3, 7});
	EXPECT_EQ(rig.panel->cursorPosition().track, 2);
	EXPECT_EQ(rig.core->getCurrentTrackAttribute().number, 7);
	rig.panel->moveCursorToRight(-5);
	EXPECT_EQ(rig.panel->cursorPosition().track, 1);
	EXPECT_EQ(rig.core->getCurrentTrackAttribute().number, 3);
}

TEST(PatternEditorDrawing, rows_cells_masks_and_the_shadow_have_their_colours)
{
	EditorRig rig(900, 400);
	focus(rig);
	const ColorPalette& c = *rig.palette;
	expectNear(pixel(rig, rowSpot(rig, 1, 0)), c.patternEditorCurrentEditingStepBackground);
	expectNear(pixel(rig, rowSpot(rig, 1, 4)), c.patternEditorHighlightedStep1Background);
	rig.editor->setPatternHighlight2Count(8);
	expectNear(pixel(rig, rowSpot(rig, 1, 8)), c.patternEditorHighlightedStep2Background);
	expectNear(pixel(rig, rowSpot(rig, 1, 1)), c.patternEditorDefaultStepBackground);

	rig.core->toggleJamMode();
	rig.editor->changeEditable();
	expectNear(pixel(rig, rowSpot(rig, 1, 0)), c.patternEditorCurrentStepBackground);
	rig.core->toggleJamMode();

	rig.panel->onToggleTrackPressed();	// track 0
	rig.panel->moveCursorToRight(5);
	rig.panel->onToggleTrackPressed();	// track 1
	expectNear(pixel(rig, rowSpot(rig, 1, 1)), over(c.patternEditorMask, c.patternEditorDefaultStepBackground));
	expectNear(pixel(rig, rowSpot(rig, 2, 1)), c.patternEditorDefaultStepBackground);

	// No order before order 0: the plain background; the next order's rows under the mask.
	expectNear(pixel(rig, rowSpot(rig, 2, -1)), c.patternEditorBackground);
	rig.panel->moveCursorToDown(60);
	expectNear(pixel(rig, rowSpot(rig, 2, 4)), over(c.patternEditorMask, c.patternEditorHighlightedStep2Background));
	expectNear(pixel(rig, rowSpot(rig, 2, -4)), c.patternEditorHighlightedStep2Background);  // step 56, same order
	rig.config->setShowPreviousNextOrders(false);
	rig.panel->redrawAll();
	expectNear(pixel(rig, rowSpot(rig, 2, 4)), c.patternEditorBackground);

	// A highlight distance of 0 colours no row and breaks nothing.
	rig.editor->setPatternHighlight1Count(0);
	rig.editor->setPatternHighlight2Count(0);
	rig.panel->moveCursorToDown(-60);
	expectNear(pixel(rig, rowSpot(rig, 2, 4)), c.patternEditorDefaultStepBackground);

	rig.panel->clearFocus();
	QApplication::processEvents();
	expectNear(pixel(rig, rowSpot(rig, 2, 1)), over(c.patternEditorUnfocusedShadow, c.patternEditorDefaultStepBackground));
}

TEST(PatternEditorDrawing, partial_repaints_and_odd_song_data_paint_safely)
{
	EditorRig rig(900, 400);
	focus(rig);
	rig.core->addKeySignature(0, static_cast<KeySignature::Type>(99), 0, 0);
	rig.core->setStepNote(0, 0, 0, 0, Note(50));
	rig.core->setStepVolumeDigit(0, 5, 0, 1, 1, false);	// SSG volume 1
	rig.core->setStepInstrumentDigit(0, 0, 0, 2, 7, false);	// no instrument 7
	rig.panel->redrawAll();
	const int before = rig.panel->paintCount();
	rig.panel->repaint(QRect(30, 30, 40, 20));
	EXPECT_EQ(rig.panel->paintCount(), before);	 // the paint guard is released
	expectNear(pixel(rig, rowSpot(rig, 1, 0)), rig.palette->patternEditorCurrentEditingStepBackground);

	// A cursor past the song is brought back through the normal path.
	int vValue = -1;
	QObject::connect(rig.panel, &PatternEditorPanel::vScrollBarChangeRequested, [&](int n, int) { vValue = n; });
	rig.core->setCurrentOrderNumber(7);
	rig.core->setCurrentStepNumber(70);
	rig.editor->onFollowModeChanged();
	EXPECT_EQ(rig.panel->cursorPosition().order, 1);
	EXPECT_EQ(rig.panel->cursorPosition().step, 0);
	EXPECT_EQ(rig.core->getCurrentOrderNumber(), 1);
	EXPECT_EQ(vValue, 0);
}

TEST(PatternEditorFollow, playback_steps_move_the_cursor_and_a_quick_redraw_keeps_the_image)
{
	EditorRig rig(900, 400);
	focus(rig);
	pattern_rig::fillBusySong(*rig.core);
	rig.panel->redrawAll();
	rig.core->setFollowPlay(true);
	rig.core->startPlaySong();
	for (int i = 0; i < 2000 && rig.core->getPlayingStepNumber() < 12; ++i) {
		rig.core->streamCountUp();
		rig.editor->updatePositionByStepUpdate(false);
	}
	EXPECT_EQ(rig.panel->cursorPosition().step, rig.core->getPlayingStepNumber());
	const QImage quick = rig.panel->grab().toImage();
	rig.panel->redrawAll();
	const QImage full = rig.panel->grab().toImage();
	EXPECT_EQ(quick, full);
	rig.core->stopPlaySong();

	// With follow mode off only the playing row moves.
	rig.config->setFollowMode(false);
	rig.panel->redrawAll();
	const PatternPosition cursor = rig.panel->cursorPosition();
	rig.core->startPlaySong();
	for (int i = 0; i < 400; ++i) {
		rig.core->streamCountUp();
		rig.editor->updatePositionByStepUpdate(i == 0);
	}
	EXPECT_EQ(rig.panel->cursorPosition(), cursor);
	EXPECT_GT(rig.core->getPlayingStepNumber(), 3);
	const QImage stepped = rig.panel->grab().toImage();
	rig.panel->redrawAll();
	EXPECT_TRUE(stepped == rig.panel->grab().toImage());
	rig.core->stopPlaySong();
}

// Where two images differ, for the failure message.
static std::string differingArea(const QImage& a, const QImage& b)
{
	int minX = a.width(), maxX = -1, minY = a.height(), maxY = -1;
	for (int y = 0; y < a.height(); ++y) {
		for (int x = 0; x < a.width(); ++x) {
			if (a.pixel(x, y) == b.pixel(x, y)) continue;
			minX = std::min(minX, x);
			maxX = std::max(maxX, x);
			minY = std::min(minY, y);
			maxY = std::max(maxY, y);
		}
	}
	return "x " + std::to_string(minX) + "-" + std::to_string(maxX) + ", y " + std::to_string(minY) + "-" + std::to_string(maxY);
}

// Cursor moves scroll the drawn rows and draw only the rows that changed; the result must be
// what drawing everything gives.
TEST(PatternEditorDrawing, moved_rows_look_the_same_as_rows_drawn_afresh)
{
	EditorRig rig(900, 400, SongType::Standard, 3);
	focus(rig);
	pattern_rig::fillBusySong(*rig.core);
	rig.core->setTrackMuteState(2, true);
	rig.panel->setSelectedRectangle({1, 1, 0, 3}, {3, 2, 0, 9});
	rig.core->setMarker(0, 6);
	rig.editor->changeMarker();
	const struct
	{
		const char* name;
		int down, right;
	} moves[] = {{"down_one", 1, 0}, {"down_four", 4, 0}, {"right_one", 0, 1}, {"up_three", -3, 0},
				 {"left_two", 0, -2}, {"down_far", 9, 0}, {"up_far", -11, 0}, {"into_the_next_order", 62, 0},
				 {"back_across_the_boundary", -2, 0}, {"right_into_the_next_track", 0, 5}, {"up_from_step_0", -1, 0}};
	for (const bool neighbours : {true, false}) {
		for (const bool focused : {true, false}) {
			SCOPED_TRACE(testing::Message() << "neighbours " << neighbours << ", focused " << focused);
			rig.config->setShowPreviousNextOrders(neighbours);
			if (focused) rig.panel->setFocus();
			else rig.panel->clearFocus();
			QApplication::processEvents();
			rig.panel->redrawAll();
			for (const auto& m : moves) {
				SCOPED_TRACE(m.name);
				if (m.down) rig.panel->moveCursorToDown(m.down);
				if (m.right) rig.panel->moveCursorToRight(m.right);
				const QImage moved = rig.panel->grab().toImage();
				rig.panel->redrawAll();
				const QImage fresh = rig.panel->grab().toImage();
				EXPECT_TRUE(moved == fresh) << differingArea(moved, fresh);
			}
			// Several moves in a row, each drawing only on top of the last.
			for (const auto& m : moves) {
				if (m.down) rig.panel->moveCursorToDown(m.down);
				if (m.right) rig.panel->moveCursorToRight(m.right);
			}
			// A paint of part of the widget shows that part of the image.
			const QRect part(10, rig.panel->height() / 3, rig.panel->width() - 20, rig.panel->height() / 2);
			const QImage partial = rig.panel->grab(part).toImage();
			const QImage moved = rig.panel->grab().toImage();
			EXPECT_TRUE(partial == moved.copy(part)) << "partial: " << differingArea(partial, moved.copy(part));
			rig.panel->redrawAll();
			const QImage fresh = rig.panel->grab().toImage();
			EXPECT_TRUE(moved == fresh) << "after all moves: " << differingArea(moved, fresh);

			// The pointer over cells, a row number and off the tracks, then a step down.
			for (const QPoint p : {cellPoint(rig, 1, 2, 1), cellPoint(rig, 1, 3, 1), cellPoint(rig, 2, 0, -3),
								   QPoint(3, cellPoint(rig, 0, 0, 2).y()), QPoint(rig.panel->width() - 2, 40)}) {
				hover(rig, p);
				const QImage hovered = rig.panel->grab().toImage();
				rig.panel->redrawAll();
				EXPECT_TRUE(hovered == rig.panel->grab().toImage()) << "hover at " << p.x() << "," << p.y();
			}
			hover(rig, cellPoint(rig, 0, 1, 0));
			rig.panel->moveCursorToDown(1);
			hover(rig, cellPoint(rig, 0, 2, 0));
			const QImage both = rig.panel->grab().toImage();
			rig.panel->redrawAll();
			EXPECT_TRUE(both == rig.panel->grab().toImage()) << "hover after a step";
		}
	}
}

// The window is scrolled in place and sent only the rows that changed: what it shows (not a
// fresh paint of the widget) must stay the finished image after every kind of quick step.
TEST(PatternEditorDrawing, the_window_shows_the_image_after_chains_of_quick_steps)
{
	EditorRig rig(900, 400, SongType::Standard, 3);
	focus(rig);
	pattern_rig::fillBusySong(*rig.core);
	rig.core->setTrackMuteState(2, true);
	rig.panel->setSelectedRectangle({1, 1, 0, 3}, {3, 2, 0, 9});
	rig.panel->redrawAll();
	const QPoint origin = rig.panel->mapTo(rig.editor.get(), QPoint(0, 0));
	const auto shown = [&] {
		return rig.editor->screen()
			->grabWindow(rig.editor->winId(), origin.x(), origin.y(), rig.panel->width(), rig.panel->height())
			.toImage()
			.convertToFormat(QImage::Format_RGB32);
	};
	const auto image = [&] { return rig.panel->grab().toImage().convertToFormat(QImage::Format_RGB32); };
	ASSERT_FALSE(shown().isNull());
	ASSERT_EQ(shown().size(), rig.panel->size());
	EXPECT_TRUE(shown() == image()) << "after a full redraw: " << differingArea(shown(), image());

	// The scroll bars repaint only where their handles moved.
	const auto checkBar = [&](QScrollBar* bar, const char* what, int i) {
		const QPoint barOrigin = bar->mapTo(rig.editor.get(), QPoint(0, 0));
		const QImage shownBar = rig.editor->screen()
									->grabWindow(rig.editor->winId(), barOrigin.x(), barOrigin.y(), bar->width(), bar->height())
									.toImage()
									.convertToFormat(QImage::Format_RGB32);
		const QImage fullBar = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
		EXPECT_TRUE(shownBar == fullBar) << what << " " << i << ", " << bar->objectName().toStdString() << ": "
										 << differingArea(shownBar, fullBar);
	};
	const auto check = [&](const char* what, int i) {
		const QImage s = shown();
		const QImage g = image();
		EXPECT_TRUE(s == g) << what << " " << i << ": " << differingArea(s, g);
		QApplication::processEvents();
		checkBar(rig.editor->verticalScrollBar(), what, i);
		checkBar(rig.editor->horizontalScrollBar(), what, i);
	};
	// Following playback across the pattern's end into the next order.
	rig.core->setFollowPlay(true);
	rig.core->startPlaySong();
	for (int i = 0; i < 4000 && rig.core->getPlayingOrderNumber() < 1; ++i) {
		const int step = rig.core->getPlayingStepNumber();
		rig.core->streamCountUp();
		rig.editor->updatePositionByStepUpdate(false);
		if (rig.core->getPlayingStepNumber() != step) check("follow", i);
	}
	rig.core->stopPlaySong();
	// Cursor moves by rows, by several rows, within the row, and the pointer over cells.
	for (const int down : {1, 3, -2, 7, -9, 1}) {
		rig.panel->moveCursorToDown(down);
		check("down", down);
		rig.panel->moveCursorToRight(down > 0 ? 1 : -1);
		check("right", down);
		hover(rig, cellPoint(rig, 1, 2, down));
		check("hover", down);
	}
	// The playing row alone moving (follow mode off), unfocused.
	rig.panel->clearFocus();
	QApplication::processEvents();
	rig.config->setFollowMode(false);
	rig.panel->redrawAll();
	rig.core->startPlaySong();
	for (int i = 0; i < 300; ++i) {
		const int step = rig.core->getPlayingStepNumber();
		rig.core->streamCountUp();
		rig.editor->updatePositionByStepUpdate(i == 0);
		if (rig.core->getPlayingStepNumber() != step) check("playing row", i);
	}
	rig.core->stopPlaySong();
	const QImage before = shown();
	rig.panel->redrawAll();
	EXPECT_TRUE(before == image()) << "against a full redraw: " << differingArea(before, image());
}

namespace
{
// What the window shows of the grid now, without painting anew.
QImage shownGrid(const EditorRig& rig)
{
	const QPoint origin = rig.panel->mapTo(rig.editor.get(), QPoint(0, 0));
	return rig.editor->screen()
		->grabWindow(rig.editor->winId(), origin.x(), origin.y(), rig.panel->width(), rig.panel->height())
		.toImage()
		.convertToFormat(QImage::Format_RGB32);
}

// Widget top of the row of a step of the cursor's order, and its text baseline.
int rowTopOf(const EditorRig& rig, int step)
{
	return rig.panel->rowGeometry().cursorRowTopInWidget + (step - rig.panel->cursorPosition().step) * rig.panel->metrics().rowHeight;
}

int baselineIn(const EditorRig& rig)
{
	const auto& g = rig.panel->rowGeometry();
	return g.cursorRowBaseline - g.cursorRowTop;
}

// Every whole row of the cursor's pattern in view reads its own step as its row number, in
// its highlight colour (every 16th and every 4th step stand out).
void expectOwnRowNumbers(const EditorRig& rig, const QImage& shot)
{
	const auto& m = rig.panel->metrics();
	const auto& g = rig.panel->rowGeometry();
	const ColorPalette& c = *rig.palette;
	const int size = static_cast<int>(rig.core->getPatternSizeFromOrderNumber(0, rig.panel->cursorPosition().order));
	for (int step = 0; step < size; ++step) {
		const QRect cell(0, rowTopOf(rig, step), m.rowNumberWidth, m.rowHeight);
		if (cell.top() < g.rowsAreaTop || cell.bottom() >= rig.panel->height()) continue;
		const QString number = QString("%1").arg(step, 2, 16, QChar('0')).toUpper();
		const QColor colour = step % 16 == 0  ? c.patternEditorHighlightedStep2Number
							  : step % 4 == 0 ? c.patternEditorHighlightedStep1Number
											  : c.patternEditorDefaultStepNumber;
		SCOPED_TRACE("row number of step " + number.toStdString());
		// The grid lays its texts over the rows' backgrounds from a layer of their own.
		drawn_cell::expectShows(shot, cell, drawn_cell::textAt(number, 1, baselineIn(rig), colour, rig.panel->getRowsFont()),
								drawn_cell::Laid::overALayer);
	}
}
}

// Each way of moving the cursor down from the keyboard or the wheel, twice in FM1 and twice in
// FM2, the pointer resting on the cell it clicked; then the pointer stirs there (a resting hand
// still sends a move now and then), or the song plays a few rows with the cursor staying. The
// window shows the pattern as it is, the rows that scrolled under the pointer included, and a
// full repaint changes nothing.
TEST(PatternEditorDrawing, rows_scrolled_under_the_resting_pointer_show_the_pattern_as_it_is)
{
	using Colour = QColor ColorPalette::*;
	const auto keys = [](const char* const (&each)[4]) {
		return [each](EditorRig& rig, QPoint, int n) { QTest::keyClicks(rig.panel, QString::fromLatin1(each[n])); };
	};
	const struct
	{
		const char* name;
		int column;
		std::function<void(EditorRig&, QPoint pointer, int n)> moveDown;  // the n-th of four
		const char* row2Text;  // what FM2's cell of the column reads on step 2, if a text
		Colour colour;
	} cases[] = {
		{"notes", 0, keys({"q", "w", "e", "r"}), "E-5", &ColorPalette::patternEditorNoteText},
		{"key_offs", 0, keys({"-", "-", "-", "-"}), nullptr, nullptr},
		{"instruments", 1, keys({"01", "02", "03", "04"}), "03", &ColorPalette::patternEditorErrorText},
		{"volumes", 2, keys({"70", "71", "72", "73"}), "72", &ColorPalette::patternEditorVolumeText},
		{"effect_ids", 3, keys({"01", "02", "03", "04"}), "03", &ColorPalette::patternEditorEffectText},
		{"effect_values", 4, keys({"11", "12", "13", "14"}), "13", &ColorPalette::patternEditorEffectText},
		{"wheel", 0,
		 [](EditorRig& rig, QPoint p, int) {
			 QWheelEvent e(p, rig.panel->mapToGlobal(p), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
						   Qt::NoScrollPhase, false);
			 QApplication::sendEvent(rig.panel, &e);
		 },
		 "---", &ColorPalette::patternEditorDefaultStepText},
	};
	for (const auto& c : cases) {
		for (const bool played : {false, true}) {
			SCOPED_TRACE(testing::Message() << c.name << (played ? ", then the song plays" : ", then the pointer stirs"));
			EditorRig rig(900, 400);
			focus(rig);
			const auto& m = rig.panel->metrics();
			const auto perStep = [&](const char* what) {
				SCOPED_TRACE(what);
				expectOwnRowNumbers(rig, shownGrid(rig));
			};
			QPoint pointer;
			for (int track = 0; track < 2; ++track) {
				pointer = cellPoint(rig, track, c.column, 0);
				QTest::mouseMove(rig.panel, pointer);
				QTest::mouseClick(rig.panel, Qt::LeftButton, Qt::NoModifier, pointer);
				ASSERT_EQ(rig.panel->cursorPosition(), (PatternPosition{track, c.column, 0, 2 * track}));
				perStep("after the click");
				for (int n = 2 * track; n < 2 * track + 2; ++n) {
					c.moveDown(rig, pointer, n);
					perStep("after a move down");
				}
				ASSERT_EQ(rig.panel->cursorPosition().step, 2 * track + 2);
			}
			if (played) {
				// Only the playing row's colour moves, over the rows above the cursor.
				rig.config->setFollowMode(false);
				rig.core->setFollowPlay(false);
				rig.core->startPlaySong();
				for (int i = 0; i < 4000 && rig.core->getPlayingStepNumber() < 3; ++i) {
					rig.core->streamCountUp();
					rig.editor->updatePositionByStepUpdate(i == 0);
				}
				ASSERT_EQ(rig.core->getPlayingStepNumber(), 3);
				ASSERT_EQ(rig.panel->cursorPosition().step, 4);
			}
			else {
				QTest::mouseMove(rig.panel, pointer + QPoint(1, 0));
				ASSERT_EQ(rig.panel->hoveredPosition(), (PatternPosition{1, c.column, 0, 4})) << "the move reached the grid";
			}
			const QImage shown = shownGrid(rig);
			expectOwnRowNumbers(rig, shown);
			if (c.row2Text) {
				const QRect cell(trackLeft(rig, 1) + m.cellLeft(c.column), rowTopOf(rig, 2), m.cellWidth(c.column), m.rowHeight);
				const int x = m.textLeft(c.column) - m.cellLeft(c.column);
				drawn_cell::expectShows(
					shown, cell, drawn_cell::textAt(c.row2Text, x, baselineIn(rig), (*rig.palette).*c.colour, rig.panel->getRowsFont()),
					drawn_cell::Laid::overALayer);
			}
			rig.panel->redrawAll();
			const QImage full = shownGrid(rig);
			EXPECT_TRUE(shown == full) << "against a full repaint: " << differingArea(shown, full);
			rig.core->stopPlaySong();
		}
	}
}
