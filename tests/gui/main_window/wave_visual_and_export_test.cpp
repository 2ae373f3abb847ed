/*
 * Checks what the waveform view paints, and that exports started from the menu write the right
 * files and leave the window usable. The export tests play the user through fx.services: onDialog
 * answers the modal dialogs and fileAnswers supplies the path, so both must be set before the
 * action is triggered. The results are checked straight after trigger(), which returns once the
 * export is over.
 */
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QProgressDialog>
#include <QTimer>
#include <gtest/gtest.h>
#include "configuration/color_palette.h"
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/wave_visual.h"
#include "io/binary_container.h"
#include "io/wav_container.h"
#include "module/note.h"
#include "ui_main_window.h"
#include "window_test_support.h"

using namespace window_test;

namespace
{
// The magenta ground shows through wherever the view paints nothing, which tells an unpainted view
// from one with a black background.
QImage render(WaveVisual& view)
{
	QImage image(view.size(), QImage::Format_RGB32);
	image.fill(Qt::magenta);
	view.render(&image);
	return image;
}

// Interleaves the channels as left, right, left, right. The loop runs over the length of left, so
// right must be at least as long.
std::vector<int16_t> stereo(const std::vector<int16_t>& left, const std::vector<int16_t>& right)
{
	std::vector<int16_t> out;
	for (size_t i = 0; i < left.size(); ++i) {
		out.push_back(left[i]);
		out.push_back(right[i]);
	}
	return out;
}
}

TEST(WaveVisualTest, ShowsTheLouderChannelAsPointsAroundTheCentreRow)
{
	WaveVisual view;
	view.resize(180, 45);
	auto palette = std::make_shared<ColorPalette>();
	palette->oscilloscopeBackground = Qt::black;
	palette->oscilloscopeForeground = Qt::green;
	// Loudness goes by magnitude: a plain signed comparison would pick 100 over -8192.
	const std::vector<int16_t> quiet(1024, 100), loud(1024, -8192);
	const auto buffer = stereo(quiet, loud);
	view.setStereoSamples(buffer.data(), 1024);
	ASSERT_EQ(view.shownSamples().size(), 1024u);
	EXPECT_EQ(view.shownSamples()[0], -8192) << "the right channel is louder";
	EXPECT_EQ(render(view).pixelColor(5, 5), QColor(Qt::magenta)) << "no palette: nothing drawn";
	view.setColorPalette(palette);
	QImage image = render(view);
	// -8192 with centre 22 lands on row 22 + 11 = 33.
	EXPECT_EQ(image.pixelColor(90, 33), QColor(Qt::green));
	// The wave is drawn as points and not filled from the centre, so the centre row of the same
	// column keeps the background.
	EXPECT_EQ(image.pixelColor(90, 22), QColor(Qt::black));
	// 2048 values make 1024 stereo frames; the count passed to the view is in frames.
	const std::vector<int16_t> silent(2048, 0);
	view.setStereoSamples(silent.data(), 1024);
	image = render(view);
	EXPECT_EQ(image.pixelColor(10, 22), QColor(Qt::green)) << "silence is a flat line at H / 2";
	view.setStereoSamples(silent.data(), 0);
	image = render(view);
	EXPECT_EQ(image.pixelColor(10, 22), QColor(Qt::black)) << "no samples: only the background";
}

TEST(WavExportTest, SoloTracksGoToFilesOfTheirOwnAndTheMuteStateComesBack)
{
	WindowFixture fx;
	auto window = fx.makeWindow();
	OrrisComposer& core = *window->core();
	core.setDefaultPatternSize(0, 16);
	core.setSongTempo(0, 255);
	core.setStepNote(0, 0, 0, 0, Note(57));  // FM1
	core.setStepNote(0, 7, 0, 0, Note(64));  // SSG2
	// A track muted beforehand gives the export something to restore: unmuting everything
	// afterwards would fail the check just as leaving the solo mutes in place would.
	core.setTrackMuteState(3, true);
	fx.services->onDialog = [](QDialog& dialog) {
		auto* group = dialog.findChild<QGroupBox*>("tracksGroupBox");
		auto* tracks = dialog.findChild<QListWidget*>("tracksListWidget");
		// With a widget missing the dialog is rejected, and the test then fails on the list of
		// files instead of crashing here.
		if (!group || !tracks) return static_cast<int>(QDialog::Rejected);
		group->setChecked(true);
		for (int i = 0; i < tracks->count(); ++i) {
			// Rows match track numbers, so 0 and 7 are the two tracks that hold notes. The file
			// names count from one: 01 and 08.
			tracks->item(i)->setCheckState(i == 0 || i == 7 ? Qt::Checked : Qt::Unchecked);
		}
		return static_cast<int>(QDialog::Accepted);
	};
	// The upper-case suffix does not count as the extension, so the name becomes song.WAV.wav.
	fx.services->fileAnswers.push_back({ fx.tempPath("song.WAV") });
	window->form()->actionWAV->trigger();
	const QStringList files = QDir(fx.tempPath("")).entryList({ "*.wav", "*.WAV*" }, QDir::Files, QDir::Name);
	EXPECT_EQ(files, QStringList({ "01 - FM1.wav", "08 - SSG2.wav", "song.WAV.wav" }));
	for (int t = 0; t < 16; ++t) EXPECT_EQ(core.isMute(t), t == 3) << "track " << t;
	// The FM1 file holds only FM1's A4.
	QFile f(fx.tempPath("01 - FM1.wav"));
	ASSERT_TRUE(f.open(QIODevice::ReadOnly));
	const QByteArray bytes = f.readAll();
	io::WavContainer wav(io::BinaryContainer(std::vector<uint8_t>(bytes.begin(), bytes.end())));
	const io::BinaryContainer pcm = wav.getSample();
	std::vector<int16_t> samples;
	// Two bytes make one sample, and the cast brings back the sign. The bound i + 1 leaves out an
	// odd last byte.
	for (size_t i = 0; i + 1 < pcm.size(); i += 2) samples.push_back(static_cast<int16_t>(pcm.readUint16(i)));
	std::vector<double> mono = mixDown(samples);
	// Without the first quarter, level and pitch are measured on the later part of the recording.
	mono.erase(mono.begin(), mono.begin() + static_cast<long>(mono.size() / 4));
	// Comes before the pitch check, as a frequency estimated from near silence would mean nothing.
	ASSERT_GT(rms(mono), 100.0);
	// The 9 Hz margin is far less than a semitone, about 25 Hz here, so the SSG2 note seven
	// semitones higher could not pass.
	EXPECT_NEAR(estimateFrequency(mono, wav.getSampleRate()), 440.0, 9.0);
	fx.services->onDialog = nullptr;
}

TEST(RegisterLogExportTest, VgmAndS98FromTheMenuWriteTheirFiles)
{
	struct Case
	{
		const char* name;
		const char* answer;
		const char* written;
		QByteArray magic;
	};
	// A bare name gets the extension, and so does one ending in upper-case S98. The last column is
	// the first four bytes of the file.
	const Case cases[] = { { "vgm", "song", "song.vgm", "Vgm " }, { "s98", "song.S98", "song.S98.s98", "S983" } };
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		// A fresh fixture for each format, so that errors or files from the first cannot affect
		// the second.
		WindowFixture fx;
		auto window = fx.makeWindow();
		window->core()->setDefaultPatternSize(0, 8);
		window->core()->setStepNote(0, 0, 0, 0, Note(57));
		fx.services->onDialog = [](QDialog&) { return static_cast<int>(QDialog::Accepted); };
		fx.services->fileAnswers.push_back({ fx.tempPath(c.answer) });
		(std::string(c.name) == "vgm" ? window->form()->actionVGM : window->form()->actionS98)->trigger();
		QFile f(fx.tempPath(c.written));
		ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "nothing written";
		EXPECT_EQ(f.read(4), c.magic);
		EXPECT_TRUE(fx.services->fileErrors.empty());
		EXPECT_TRUE(fx.services->stream->isRunning());
	}
}

TEST(WavExportTest, CancellingTheProgressWritesNothingAndRestoresTheTicks)
{
	WindowFixture fx;
	auto window = fx.makeWindow();
	window->core()->setStepNote(0, 0, 0, 0, Note(57));
	fx.services->onDialog = [](QDialog&) { return static_cast<int>(QDialog::Accepted); };
	fx.services->fileAnswers.push_back({ fx.tempPath("cancelled.wav") });
	// Must be queued before the trigger, which does not return until the export ends. The timer
	// fires when the export lets events run, and finds the progress dialog as a child of the
	// window. If it found none, the export would finish and the file check would fail.
	QTimer::singleShot(0, window.get(), [&window] {
		if (auto* progress = window->findChild<QProgressDialog*>()) progress->cancel();
	});
	window->form()->actionWAV->trigger();
	EXPECT_FALSE(QFile::exists(fx.tempPath("cancelled.wav")));
	EXPECT_TRUE(fx.services->stream->isRunning());
	EXPECT_FALSE(window->core()->isExporting());
	// The window takes a second export afterwards.
	fx.services->fileAnswers.push_back({ fx.tempPath("second.wav") });
	window->core()->setDefaultPatternSize(0, 4);
	window->form()->actionWAV->trigger();
	EXPECT_TRUE(QFile::exists(fx.tempPath("second.wav")));
}
