#include <gtest/gtest.h>
#include <QTest>
#include "gui/support/screenshot.h"
#include "pattern_editor_rig.h"

using pattern_rig::EditorRig;

// A busy FM3ch-expanded song while it plays with follow mode off: the playing row, the
// marker, a selection, muted tracks and the neighbouring orders under their shade.
TEST(PatternEditorScreenshot, a_busy_song_while_playing)
{
	EditorRig rig(1280, 560, SongType::FM3chExpanded, 3);
	pattern_rig::fillBusySong(*rig.core);
	rig.config->setFollowMode(false);
	rig.core->setFollowPlay(false);
	rig.load();

	rig.core->setTrackMuteState(5, true);
	rig.core->setTrackMuteState(8, true);
	rig.core->setMarker(0, 40);
	rig.editor->changeMarker();
	rig.panel->setFocus();
	rig.panel->moveCursorToDown(52);
	rig.panel->moveCursorToRight(7);
	rig.panel->setSelectedRectangle({0, 1, 0, 48}, {2, 2, 0, 51});

	rig.core->startPlaySong();
	for (int i = 0; i < 5000 && rig.core->getPlayingStepNumber() != 46; ++i) rig.core->streamCountUp();
	ASSERT_EQ(rig.core->getPlayingOrderNumber(), 0);
	rig.editor->updatePositionByStepUpdate(false);

	gui_test::saveScreenshot(*rig.editor, "pattern_editor");
	rig.core->stopPlaySong();
}
