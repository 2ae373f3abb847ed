#include "gui/instrument_editor/adpcm/adpcm_sample_editor.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QScreen>
#include <gtest/gtest.h>
#include "configuration/color_palette.h"
#include "gui/instrument_editor/adpcm/sample_editor_rig.h"
#include "gui/instrument_editor/adpcm/sample_sounds.h"
#include "gui/support/screenshot.h"
#include "io/wav_test_files.h"

namespace
{
TEST(AdpcmSampleEditorScreenshot, ZoomedInOnAKickWithTheGridAndADrawingInProgress)
{
	using namespace sample_editor_rig;
	Rig rig;
	rig.editor.setColorPalette(std::make_shared<ColorPalette>());
	rig.editor.resize(560, 360);
	rig.core->addInstrument(1, InstrumentType::ADPCM, "Kick");
	rig.core->setInstrumentADPCMSample(1, 0);
	rig.load(0);
	rig.import(rig.writeFile("kick.wav", wavBytes(16000, 1, 16, sample_sounds::kick(16000))));
	rig.core->assignSampleADPCMRawSamples();
	rig.load(0);
	// Zoom before scrolling: the bar's maximum is the sample count minus the count in view, so at
	// full view it is 0 and a value of 120 would be clamped away.
	for (int i = 0; i < 4; ++i) rig.action("actionZoom_In")->trigger();
	rig.editor.findChild<QScrollBar*>("horizontalScrollBar")->setValue(120);

	ADPCMSampleEditor::Prompts prompts;
	prompts.gridInterval = [](QWidget*, int) -> std::optional<int> { return 32; };
	rig.editor.setPrompts(prompts);
	rig.action("actionG_rid_Settings")->trigger();
	rig.action("action_Grid_View")->trigger();

	// A stroke drawn over the attack, still in the working copy.
	rig.action("action_Draw_Sample")->trigger();
	QWidget* view = rig.view();
	auto mouse = [&](QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
		// Qt reports no causing button for a move; the button held during the stroke is carried by
		// the buttons argument.
		QMouseEvent e(type, QPointF(pos), view->mapToGlobal(QPointF(pos)),
					  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
		QApplication::sendEvent(view, &e);
	};
	const int h = view->height();
	mouse(QEvent::MouseButtonPress, QPoint(40, h / 2), Qt::LeftButton);
	// The sine swings by a third of the height around the middle row, so the stroke stays inside
	// the view.
	for (int x = 44; x < 240; x += 4)
		mouse(QEvent::MouseMove, QPoint(x, h / 2 - static_cast<int>((h / 3) * std::sin(x / 18.0))), Qt::LeftButton);
	mouse(QEvent::MouseButtonRelease, QPoint(240, h / 2), Qt::NoButton);

	gui_test::saveScreenshot(rig.editor, "adpcm_sample_editor_drawing");
}

TEST(AdpcmSampleEditorScreenshot, TheNoticeOfWhatAnImportConverted)
{
	using namespace sample_editor_rig;
	namespace wf = wav_test_files;
	Rig rig;
	// The program's own notice, not the rig's recorder.
	ADPCMSampleEditor::Prompts prompts;
	prompts.sampleFile = [&](QWidget*, const QString&) { return rig.nextFile; };
	rig.editor.setPrompts(prompts);
	rig.load(0);
	const std::vector<uint8_t> file = wf::wavFile(wf::FLOAT, 32, 2, 96000, wf::sine(440, 96000, 9600));
	rig.import(rig.writeFile("pad.wav", QByteArray(reinterpret_cast<const char*>(file.data()),
												   static_cast<qsizetype>(file.size()))));
	gui_test::settle();
	QMessageBox* notice = nullptr;
	// The notice is not modal, so activeModalWidget() would not return it; the visible message box
	// is looked for among the top-level windows.
	for (QWidget* w : QApplication::topLevelWidgets())
		if (auto box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) notice = box;
	ASSERT_TRUE(notice) << "the notice is shown";
	EXPECT_FALSE(notice->isModal()) << "and leaves the editor usable";
	EXPECT_EQ(notice->text(), "pad.wav: stereo mixed down, 96000 Hz resampled to 55466 Hz.");
	EXPECT_TRUE(notice->screen()->availableGeometry().contains(notice->frameGeometry()));
	gui_test::saveScreenshot(*notice, "adpcm_sample_import_notice");
	notice->close();
}

TEST(AdpcmSampleEditorScreenshot, TheQuestionBeforeCuttingARecordingLongerThanTheMemory)
{
	using namespace sample_editor_rig;
	Rig rig;
	ADPCMSampleEditor::Prompts prompts;
	prompts.sampleFile = [&](QWidget*, const QString&) { return rig.nextFile; };
	rig.editor.setPrompts(prompts);
	rig.load(0);
	bool asked = false;
	// The program's own question, answered with its Cut button once it is up.
	QTimer::singleShot(300, [&] {
		auto box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
		ASSERT_TRUE(box);
		asked = true;
		EXPECT_TRUE(box->screen()->availableGeometry().contains(box->frameGeometry()));
		gui_test::saveScreenshot(*box, "adpcm_sample_import_cut_question");
		for (QAbstractButton* b : box->buttons())
			if (b->text() == "Cut") b->click();
	});
	rig.import(rig.writeFile("long.wav", wavBytes(55466, 1, 16, sine(440.0, 55466, 600000))));
	EXPECT_TRUE(asked);
	EXPECT_EQ(rig.core->getSampleADPCMRawSample(0).size(), rig.core->getADPCMLimit()) << "cut to what fits";
	// An accepted cut is followed by a notice that does not block, so boxes left open are closed
	// before the next test.
	for (QWidget* w : QApplication::topLevelWidgets())
		if (qobject_cast<QMessageBox*>(w)) w->close();
}
}
