/*
 * Brings an ADPCM instrument editor on a real core into two states and saves a picture of each,
 * without comparing them to anything. The core is filled first, then the editor is given its core,
 * configuration and palette, and only then is a WAV file imported through the menu action. The two
 * connections pass the editor's own signals back, so that memory and views are up to date before
 * each picture.
 */
#include "gui/instrument_editor/adpcm/adpcm_instrument_editor.h"

#include <QAction>
#include <QGroupBox>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>
#include "configuration/color_palette.h"
#include "gui/instrument_editor/adpcm/sample_editor_rig.h"
#include "gui/instrument_editor/adpcm/sample_sounds.h"
#include "gui/instrument_editor/visualized_instrument_macro_editor.h"
#include "gui/support/screenshot.h"

namespace
{
TEST(AdpcmInstrumentEditorScreenshot, SampleTabWithAnImportedRecordingAndTheEnvelopeTab)
{
	using namespace sample_editor_rig;
	auto config = std::make_shared<Configuration>();
	auto core = std::make_shared<OrrisComposer>(config);
	core->addInstrument(1, InstrumentType::ADPCM, "Plucked chord");
	core->addInstrument(2, InstrumentType::ADPCM, "Pad");
	// Both instruments use sample 0, so the pictured sample has more than one user.
	core->setInstrumentADPCMSample(1, 0);
	core->setInstrumentADPCMSample(2, 0);
	// Something else already in memory, so the bar shows the sample among others.
	core->storeSampleADPCMRawSample(3, std::vector<uint8_t>(24000, 0x08));

	QTemporaryDir dir;
	const QString path = dir.filePath("pluck.wav");
	{
		// The inner block closes the file, which writes out buffered data before the import reads
		// it.
		QFile f(path);
		ASSERT_TRUE(f.open(QIODevice::WriteOnly));
		f.write(wavBytes(16000, 1, 16, sample_sounds::pluck(16000)));
	}

	AdpcmInstrumentEditor editor(1);
	editor.setCore(core);
	editor.setConfiguration(config);
	editor.setColorPalette(std::make_shared<ColorPalette>());
	editor.resize(config->getInstrumentADPCMWindowWidth(), config->getInstrumentADPCMWindowHeight());
	// Samples are assigned to memory first and the editor told afterwards, so it draws the new
	// layout and not the old one.
	QObject::connect(&editor, &AdpcmInstrumentEditor::sampleAssignRequested, [&] {
		core->assignSampleADPCMRawSamples();
		editor.onSampleMemoryUpdated();
	});
	QObject::connect(&editor, &AdpcmInstrumentEditor::sampleParameterChanged,
					 [&](int n, int) { editor.onSampleParameterChanged(n); });

	auto sampleEditor = editor.findChild<ADPCMSampleEditor*>("sampleEditor");
	ADPCMSampleEditor::Prompts prompts;
	// Answers the file prompt with the path at once, as a real file dialog would wait for a user.
	prompts.sampleFile = [&](QWidget*, const QString&) { return path; };
	sampleEditor->setPrompts(prompts);
	editor.findChild<QAction*>("action_Import")->trigger();
	sampleEditor->findChild<QCheckBox*>("repeatCheckBox")->setChecked(true);
	sampleEditor->findChild<QSpinBox*>("repeatBeginSpinBox")->setValue(64 * 40);

	gui_test::saveScreenshot(editor, "adpcm_instrument_editor_sample");

	// A struck envelope with a loop on the sustain and a release.
	editor.findChild<QGroupBox*>("envEditGroupBox")->setChecked(true);
	auto env = editor.findChild<VisualizedInstrumentMacroEditor*>("envEditor");
	// A fall from 255, a small swing between 222 and 230 where the loop over 9 to 13 lies, then a
	// lower tail for the release at 14.
	for (int v : { 255, 253, 250, 246, 242, 238, 234, 230, 226, 222, 226, 230, 226, 222, 214, 206, 200, 196 })
		env->addSequenceData(v);
	env->addLoop(9, 13, 1);
	// Emitted by hand in place of a user action in the graph. The reload that follows makes the
	// editor read the envelope again before the picture is taken.
	emit env->releaseChanged(InstrumentSequenceRelease(InstrumentSequenceRelease::FixedRelease, 14));
	editor.reloadSharedProperty(InstrumentPropertyKind::ADPCMEnvelope, editor.findChild<QSpinBox*>("envNumSpinBox")->value());
	editor.findChild<QTabWidget*>("tabWidget")->setCurrentIndex(1);
	gui_test::saveScreenshot(editor, "adpcm_instrument_editor_envelope");
}
}
