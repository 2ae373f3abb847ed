#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include "gui/order_list_editor/order_list_rig.h"
#include "gui/support/screenshot.h"

// A song the way one looks after an evening's work: 40 orders, the melody tracks moving on to
// new patterns, the drums and bass repeating theirs, a block selected and the song playing a
// few rows above the cursor (follow mode off, so the playing row shows its own colour).
TEST(OrderListScreenshotTest, ASongInProgress)
{
	OrderListRig rig(40, false);
	for (int o = 0; o < 40; ++o) {
		const int section = o < 4 ? 0 : (o < 20 ? 1 : (o < 32 ? 2 : 3));
		for (int t = 0; t < 16; ++t) {
			int p;
			if (t < 3) p = section == 0 ? o : 4 + (o - 4) % 12 + 16 * t;	  // FM lead, harmony, pad
			else if (t < 6) p = section * 2 + (o % 2);					  // FM bass and chords
			else if (t < 9) p = o < 4 ? 0 : 1 + (o % 4) + (t - 6) * 8;		  // SSG
			else if (t < 15) p = o == 39 ? 3 : (o % 8 == 7 ? 2 : (o < 4 ? 0 : 1));	// rhythm fills
			else p = section == 3 ? 0x20 : 0x10 + (o % 3);				  // ADPCM
			rig.setPattern(t, o, p & 0xff);
		}
	}
	rig.config->setFollowMode(false);
	rig.core->setFollowPlay(false);
	rig.editor->resize(330, 480);
	rig.editor->onSongLoaded();

	rig.core->setCurrentOrderNumber(14);
	rig.core->startPlaySong();

	rig.editor->show();
	rig.editor->activateWindow();
	rig.panel->setFocus();
	gui_test::settle(100);
	rig.panel->onPatternEditorCurrentOrderChanged(16);
	rig.panel->onPatternEditorCurrentTrackChanged(1);
	QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
	QApplication::sendEvent(rig.panel, &shift);
	for (Qt::Key k : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}) {
		QKeyEvent e(QEvent::KeyPress, k, Qt::ShiftModifier);
		QApplication::sendEvent(rig.panel, &e);
	}
	QKeyEvent up(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
	QApplication::sendEvent(rig.panel, &up);
	rig.panel->updatePositionByOrderUpdate(false, false, false);	// the playing row at 14

	const QString path = gui_test::saveScreenshot(*rig.editor, "order_list");
	const QImage shot(path);
	ASSERT_FALSE(shot.isNull());
	EXPECT_EQ(rig.panel->getCursor(), (OrderPosition{3, 19}));
	rig.core->stopPlaySong();
}
