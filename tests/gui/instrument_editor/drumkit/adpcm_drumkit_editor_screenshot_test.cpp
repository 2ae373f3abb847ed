/*
 * Fills a drum kit through the editor's own widgets and saves a picture of the result. For each
 * key it selects the tree row, switches the sample on, picks a sample number, imports a generated
 * WAV if the row has one, and sets pitch and pan. Signals from the editor are answered by the
 * test, which updates the core and tells the editor to refresh.
 */
#include "gui/instrument_editor/drumkit/adpcm_drumkit_editor.h"

#include <QAction>
#include <QGroupBox>
#include <QSlider>
#include <QSpinBox>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include "configuration/color_palette.h"
#include "gui/instrument_editor/adpcm/sample_editor_rig.h"
#include "gui/instrument_editor/adpcm/sample_sounds.h"
#include "gui/support/screenshot.h"

namespace
{
TEST(AdpcmDrumkitEditorScreenshot, AKitOfSeveralKeysAndSamples)
{
	using namespace sample_editor_rig;
	auto config = std::make_shared<Configuration>();
	auto core = std::make_shared<OrrisComposer>(config);
	core->addInstrument(1, InstrumentType::Drumkit, "Acoustic kit");

	AdpcmDrumkitEditor editor(1);
	editor.setCore(core);
	editor.setConfiguration(config);
	editor.setColorPalette(std::make_shared<ColorPalette>());
	editor.resize(config->getInstrumentDrumkitWindowWidth(), config->getInstrumentDrumkitWindowHeight());
	QObject::connect(&editor, &AdpcmDrumkitEditor::sampleAssignRequested, [&] {
		// The core assigns the samples first, so the editor refreshes from the finished layout.
		core->assignSampleADPCMRawSamples();
		editor.onSampleMemoryUpdated();
	});
	QObject::connect(&editor, &AdpcmDrumkitEditor::sampleParameterChanged,
					 [&](int n, int) { editor.onSampleParameterChanged(n); });
	editor.show();

	QTemporaryDir dir;
	auto tree = editor.findChild<QTreeWidget*>("keyTreeWidget");
	auto sampleEditor = editor.findChild<ADPCMSampleEditor*>("sampleEditor");
	struct Key
	{
		int key;
		int sample;
		// Empty means the key shares a sample imported by an earlier row, as key 40 does with
		// sample 2 from key 38.
		std::vector<int16_t> pcm;
		int pitch;
		int panPosition;
	} keys[] = {
		{ 36, 1, sample_sounds::kick(16000), 0, 1 },  { 38, 2, sample_sounds::snare(16000), 0, 1 },
		{ 40, 2, {}, 2, 0 },                          { 42, 3, sample_sounds::hat(16000), 0, 2 },
		{ 44, 3, {}, -3, 2 },                         { 49, 4, sample_sounds::pluck(16000), 0, 0 },
	};
	for (auto& k : keys) {
		tree->setCurrentItem(tree->topLevelItem(k.key));
		auto box = editor.findChild<QGroupBox*>("sampleGroupBox");
		box->setChecked(true);
		// setChecked does not emit clicked, so the signal is invoked by name to reach handlers
		// bound to it.
		QMetaObject::invokeMethod(box, "clicked", Q_ARG(bool, true));
		sampleEditor->findChild<QSpinBox*>("sampleNumSpinBox")->setValue(k.sample);
		if (!k.pcm.empty()) {
			const QString path = dir.filePath(QString("s%1.wav").arg(k.sample));
			QFile f(path);
			ASSERT_TRUE(f.open(QIODevice::WriteOnly));
			f.write(wavBytes(16000, 1, 16, k.pcm));
			// Closing writes out the buffered bytes before the import reads the file.
			f.close();
			ADPCMSampleEditor::Prompts prompts;
			prompts.sampleFile = [path](QWidget*, const QString&) { return path; };
			sampleEditor->setPrompts(prompts);
			editor.findChild<QAction*>("action_Import")->trigger();
		}
		editor.findChild<QSpinBox*>("pitchSpinBox")->setValue(k.pitch);
		editor.findChild<QSlider*>("panHorizontalSlider")->setValue(k.panPosition);
	}
	tree->setCurrentItem(tree->topLevelItem(38));
	// Row 34 at the top brings the filled keys, from 36 on, into the picture.
	tree->scrollToItem(tree->topLevelItem(34), QAbstractItemView::PositionAtTop);
	gui_test::saveScreenshot(editor, "adpcm_drumkit_editor");
}
}
