#include <gtest/gtest.h>
#include <QScrollBar>
#include <QTest>
#include "gui/pattern_editor/pattern_editor.h"
#include "pattern_editor_rig.h"

using pattern_rig::EditorRig;

TEST(PatternEditorFrame, a_loaded_song_sets_the_scroll_ranges_and_the_grid_follows_the_bars)
{
	EditorRig rig;
	EXPECT_EQ(rig.editor->verticalScrollBar()->maximum(), 63);
	EXPECT_EQ(rig.editor->horizontalScrollBar()->maximum(), rig.panel->getFullColmunSize());

	rig.editor->verticalScrollBar()->setValue(10);
	EXPECT_EQ(rig.panel->cursorPosition().step, 10);
	EXPECT_EQ(rig.core->getCurrentStepNumber(), 10);

	rig.editor->horizontalScrollBar()->setValue(6);	 // track 1, instrument column
	EXPECT_EQ(rig.panel->cursorPosition().track, 1);
	EXPECT_EQ(rig.panel->cursorPosition().column, 1);
	EXPECT_EQ(rig.core->getCurrentTrackAttribute().number, 1);
}
