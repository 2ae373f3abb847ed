#include "gui/instrument_editor/adpcm/adpcm_sample_editor.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include "configuration/color_palette.h"
#include "gui/instrument_editor/adpcm/sample_editor_rig.h"
#include "gui/instrument_editor/adpcm/sample_sounds.h"
#include "gui/support/screenshot.h"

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
		QMouseEvent e(type, QPointF(pos), view->mapToGlobal(QPointF(pos)),
					  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
		QApplication::sendEvent(view, &e);
	};
	const int h = view->height();
	mouse(QEvent::MouseButtonPress, QPoint(40, h / 2), Qt::LeftButton);
	for (int x = 44; x < 240; x += 4)
		mouse(QEvent::MouseMove, QPoint(x, h / 2 - static_cast<int>((h / 3) * std::sin(x / 18.0))), Qt::LeftButton);
	mouse(QEvent::MouseButtonRelease, QPoint(240, h / 2), Qt::NoButton);

	gui_test::saveScreenshot(rig.editor, "adpcm_sample_editor_drawing");
}
}
