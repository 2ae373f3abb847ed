#include <cmath>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <gtest/gtest.h>
#include "core/facade_rig.h"
#include "gui/instrument_editor/ssg/ssg_instrument_editor.h"
#include "gui/instrument_editor/visualized_instrument_macro_editor.h"
#include "instrument/abstract_instrument.h"

namespace
{
// The main window's live play: a note key of the editor becomes a forced jam note of its source.
TEST(SsgEditorSoundTest, NotesPlayedFromTheEditorSoundAsTheEditorLeavesTheInstrument)
{
	auto config = facade_rig::makeConfiguration();
	auto core = std::make_shared<OrrisComposer>(config);
	core->addInstrument(1, InstrumentType::SSG, "lead");
	core->setCurrentOctave(4);
	core->setCurrentVolume(15);
	SsgInstrumentEditor editor(1);
	editor.setCore(core);
	editor.setConfiguration(config);
	QObject::connect(&editor, &InstrumentEditor::jamKeyOnEvent, [&](JamKey k) {
		core->jamKeyOnForced(k, editor.getSoundSource(), true, std::shared_ptr<AbstractInstrument>(core->getInstrument(1)));
	});
	QObject::connect(&editor, &InstrumentEditor::jamKeyOffEvent,
					 [&](JamKey k) { core->jamKeyOffForced(k, editor.getSoundSource()); });
	// Envelope #0 becomes a quiet level 4, not used yet.
	editor.findChild<VisualizedInstrumentMacroEditor*>("envEditor")->setSequenceData(4, 0);

	auto key = [&](QEvent::Type type) {
		QKeyEvent ev(type, Qt::Key_Z, Qt::NoModifier);
		QApplication::sendEvent(&editor, &ev);
	};
	key(QEvent::KeyPress);
	const auto loud = facade_rig::window(facade_rig::playTicks(*core, 20).left, 0.05, 0.3);
	ASSERT_GT(facade_rig::rms(loud), 300.0);
	// The SSG's absolute octave is the chip's business: a C it is, in octave 4 or 5.
	const double octaves = std::log2(facade_rig::toneFrequency(loud) / facade_rig::noteFrequency(4, 0));
	EXPECT_NEAR(octaves, std::round(octaves), 0.015) << "a C from the Z key";

	key(QEvent::KeyRelease);
	const auto after = facade_rig::window(facade_rig::playTicks(*core, 20).left, 0.1, 0.3);
	EXPECT_LT(facade_rig::rms(after), 5.0) << "released";

	// The next note plays the instrument as the editor left it: now with envelope level 4.
	editor.findChild<QGroupBox*>("envEditGroupBox")->setChecked(true);
	key(QEvent::KeyPress);
	const auto quiet = facade_rig::window(facade_rig::playTicks(*core, 20).left, 0.05, 0.3);
	EXPECT_LT(facade_rig::rms(quiet), facade_rig::rms(loud) / 3.0);
	EXPECT_GT(facade_rig::rms(quiet), 5.0) << "level 4 still sounds";
	key(QEvent::KeyRelease);
}
}
