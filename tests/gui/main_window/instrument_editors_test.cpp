/*
 * Drives the instrument editors through the main window's own actions and checks that windows,
 * configuration, instrument list and playback stay in step. The first test follows editors from
 * opening to closing: reuse, remembered size, row selection on activation, and closing on undo or
 * load. The second renders sound by pulling from the scripted stream, so the song only advances
 * when the test asks for samples. Both skip themselves where the editors are not built.
 */
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QListWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/instrument_editor/adpcm/adpcm_sample_editor.h"
#include "gui/main_window/main_window.h"
#include "io/binary_container.h"
#include "io/wav_container.h"
#include "module/note.h"
#include "ui_main_window.h"
#include "window_test_support.h"

using namespace window_test;

namespace
{
// Editors are recognised by class name and must be visible, so one that has been closed but still
// exists as a child of the window is not counted.
std::vector<QDialog*> editorsOf(MainWindow& window)
{
	std::vector<QDialog*> found;
	for (QDialog* d : window.findChildren<QDialog*>()) {
		if (d->inherits("InstrumentEditor") && d->isVisible()) found.push_back(d);
	}
	return found;
}
}

TEST(InstrumentEditorsTest, OneEditorPerInstrumentAtItsKindsLastSize)
{
	WindowFixture fx;
	fx.config->setInstrumentFMWindowWidth(520);
	fx.config->setInstrumentFMWindowHeight(430);
	auto window = fx.makeWindow();
	Ui::MainWindow* ui = window->form();
	// The action either opens an editor or leaves a message, and the message is taken as the sign
	// that this build has no editors.
	ui->actionEdit->trigger();
	if (!fx.services->messages.empty()) GTEST_SKIP() << "the instrument editors are not built";
	std::vector<QDialog*> editors = editorsOf(*window);
	ASSERT_EQ(editors.size(), 1u);
	EXPECT_EQ(editors[0]->size(), QSize(520, 430));
	ui->actionEdit->trigger();
	EXPECT_EQ(editorsOf(*window).size(), 1u) << "the open editor is brought forward, not doubled";
	// Resizing alone must write the size back: the configuration is read while the editor is still
	// open.
	editors[0]->resize(600, 480);
	EXPECT_EQ(fx.config->getInstrumentFMWindowWidth(), 600);
	EXPECT_EQ(fx.config->getInstrumentFMWindowHeight(), 480);

	// An SSG instrument gets an editor of its own kind; activating an editor selects its row.
	window->core()->setCurrentTrack(6);
	ui->actionNew_Instrument->trigger();
	ui->actionEdit->trigger();
	EXPECT_EQ(editorsOf(*window).size(), 2u);
	ui->instrumentList->setCurrentRow(1);
	// The activation event is sent straight to the editor, so the result does not depend on how
	// the platform hands out window focus.
	QEvent activate(QEvent::WindowActivate);
	QApplication::sendEvent(editors[0], &activate);
	EXPECT_EQ(ui->instrumentList->currentRow(), 0);
	EXPECT_EQ(window->core()->getCurrentInstrumentNumber(), 0);

	// Undoing the addition closes its editor.
	ui->actionUndo->trigger();
	// Gives the event loop a moment to finish closing the editor before the visible ones are
	// counted.
	QTest::qWait(10);
	EXPECT_EQ(editorsOf(*window).size(), 1u);
	// A load closes them all.
	ui->actionNew->trigger();
	QTest::qWait(10);
	EXPECT_EQ(editorsOf(*window).size(), 0u);
}

// A recording imported in the sample editor while the song plays is heard in the song at once:
// playback goes on from where it was, with the new sample in the chip's memory.
TEST(InstrumentEditorsTest, ImportingASampleDuringPlaybackKeepsThePlaying)
{
	WindowFixture fx;
	const QString wav = fx.tempPath("pluck.wav");
	{
		// Half a second of sound at 16000 Hz. The sign flips every 20 samples, so a period is 40
		// samples and the tone is a 400 Hz square wave, loud enough to stand out in the level
		// check.
		io::WavContainer container(16000, 1, 16);
		std::vector<int16_t> pcm(8000);
		for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(((i / 20) % 2 ? 9000 : -9000));
		container.appendSample(pcm.data(), pcm.size());
		const io::BinaryContainer bytes = container.getContainer();
		QFile f(wav);
		ASSERT_TRUE(f.open(QIODevice::WriteOnly));
		for (size_t i = 0; i < bytes.size(); ++i) f.putChar(static_cast<char>(bytes.readUint8(i)));
	}
	writeDemoModule(fx.tempPath("tune.ocm"));
	auto window = fx.makeWindow(fx.tempPath("tune.ocm"));
	Ui::MainWindow* ui = window->form();
	OrrisComposer& core = *window->core();
	window->show();
	core.setCurrentTrack(15);  // ADPCM
	ui->actionNew_Instrument->trigger();
	ui->actionEdit->trigger();
	auto* editor = window->findChild<ADPCMSampleEditor*>();
	if (!editor) GTEST_SKIP() << "the instrument editors are not built";
	// Taken before the import, so that growth of the stored size shows the sample reached the
	// chip's memory.
	const size_t storedBefore = core.getADPCMStoredSize();
	// The song plays the new instrument on every other step, alone.
	const int inst = core.getCurrentInstrumentNumber();
	for (int step = 0; step < 64; step += 2) {
		core.setStepNote(0, 15, 0, step, Note(60));
		core.setStepInstrumentDigit(0, 15, 0, step, inst, false);
	}
	// Calling this also moves the song on, because pulling samples is what drives playback. It
	// returns the loudness of the ten chunks just pulled.
	auto level = [&] {
		std::vector<int16_t> all;
		for (int i = 0; i < 10; ++i) {
			const std::vector<int16_t> chunk = fx.services->stream->pull(960);
			all.insert(all.end(), chunk.begin(), chunk.end());
		}
		// Around its mean: a sample that holds its last value is silence too.
		std::vector<double> mono = mixDown(all);
		double mean = 0;
		for (double v : mono) mean += v / static_cast<double>(mono.size());
		for (double& v : mono) v -= mean;
		return rms(mono);
	};

	// Tracks 0 to 14 are muted, which leaves track 15 as the only source of the measured level.
	for (int t = 0; t < 15; ++t) core.setTrackMuteState(t, true);
	ui->actionPlay_From_Start->trigger();
	// The instrument has no imported sample yet, so this is the baseline the later level must
	// exceed fourfold.
	const double before = level();
	QCoreApplication::processEvents();
	ASSERT_TRUE(core.isPlaySong());
	const int stepBefore = core.getPlayingStepNumber();
	// A step above zero is needed for the final comparison to tell going on from starting again.
	ASSERT_GT(stepBefore, 0);

	ADPCMSampleEditor::Prompts prompts;
	// The prompt answers with the prepared file at once, so the import runs without a file dialog.
	// The path is captured by value and stays valid for as long as the editor keeps the prompt.
	prompts.sampleFile = [wav](QWidget*, const QString&) { return wav; };
	editor->setPrompts(prompts);
	editor->findChild<QAction*>("action_Import")->trigger();
	EXPECT_TRUE(fx.services->fileErrors.empty()) << fx.services->fileErrors.front().toStdString();
	ASSERT_EQ(editor->workingSample().size(), 8000u) << "nothing was imported";
	EXPECT_TRUE(core.isPlaySong()) << "the import stopped the song";
	EXPECT_TRUE(fx.services->stream->isRunning());
	EXPECT_FALSE(ui->songComboBox->isEnabled()) << "the window still knows it plays";
	EXPECT_GT(core.getADPCMStoredSize(), storedBefore) << "the new sample is not in the chip's memory";
	const double after = level();
	EXPECT_GT(after, 300.0) << "the song does not play the new sample";
	EXPECT_GT(after, 4 * before) << "the song does not play the new sample";
	EXPECT_GT(core.getPlayingStepNumber(), stepBefore) << "the song did not go on";
	EXPECT_TRUE(fx.services->messages.empty()) << fx.services->messages.front().text.toStdString();
}

