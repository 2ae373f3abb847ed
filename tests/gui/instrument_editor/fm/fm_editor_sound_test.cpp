// A note played from the editor sounds through the chip, and an edit made while it sounds is
// heard at once: the editor's jam keys drive the facade as the main window wires them.
#include <gtest/gtest.h>
#include <QTest>
#include "core/facade_rig.h"
#include "gui/instrument_editor/fm/fm_instrument_editor.h"
#include "gui/instrument_editor/fm/fm_operator_table.h"
#include "configuration/color_palette.h"
#include "instrument/abstract_instrument.h"

using namespace facade_rig;

TEST(FmEditorSound, AHeldNoteFollowsTheEnvelopeEditedInTheWindow)
{
	auto config = makeConfiguration();
	auto core = std::make_shared<OrrisComposer>(config);
	FmInstrumentEditor editor(0);
	editor.setCore(core);
	editor.setConfiguration(config);
	editor.setColorPalette(std::make_shared<ColorPalette>());
	std::shared_ptr<AbstractInstrument> inst(core->getInstrument(0));
	QObject::connect(&editor, &InstrumentEditor::jamKeyOnEvent,
					 [&](JamKey k) { core->jamKeyOnForced(k, editor.getSoundSource(), true, inst); });
	QObject::connect(&editor, &InstrumentEditor::jamKeyOffEvent,
					 [&](JamKey k) { core->jamKeyOffForced(k, editor.getSoundSource()); });
	editor.show();

	QTest::keyPress(&editor, Qt::Key_Z);
	const Render on = playTicks(*core, 20);
	EXPECT_GT(rms(window(on.left, 0.05, 0.3)), 100.0);

	// Silence every operator from the window while the key is still held.
	for (const char* name : {"op1Table", "op2Table", "op3Table", "op4Table"})
		editor.findChild<FMOperatorTable*>(name)->setValue(Ui::FMOperatorParameter::TL, 127);
	const Render muted = playTicks(*core, 10);
	EXPECT_LT(rms(window(muted.left, 0.05, 0.15)), 5.0);
	QTest::keyRelease(&editor, Qt::Key_Z);
}
