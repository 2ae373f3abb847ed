// One minute (ORRIS_BENCH_SECONDS) of playback from the main window with follow mode and the
// oscilloscope on, through the real audio stream at a 40 ms buffer: counts the stream's
// underflows (RtAudio status) and the GUI thread's longest stall. Run it on the private
// PulseAudio null sink that scripts/test-services.sh starts (PULSE_SERVER set).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include "audio/audio_stream_rtaudio.h"
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/window_services.h"
#include "io/binary_container.h"
#include "module/note.h"

namespace
{
// Messages go to standard error: nothing may wait for a click.
class PrintingServices : public WindowServices
{
public:
	QMessageBox::StandardButton showMessage(QWidget*, QMessageBox::Icon, const QString& title, const QString& text,
											QMessageBox::StandardButtons, QMessageBox::StandardButton) override
	{
		std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
		return QMessageBox::Ok;
	}
};

// A busy module: notes on FM, SSG and rhythm every other step, in a loop.
QString writeBusyModule(const QString& dir)
{
	auto config = std::make_shared<Configuration>();
	OrrisComposer core(config);
	const int tracks[] = { 0, 1, 2, 6, 7, 9, 12 };
	for (int step = 0; step < 64; step += 2) {
		for (int t : tracks) core.setStepNote(0, t, 0, step, Note(48 + (step + t * 3) % 24));
	}
	io::BinaryContainer container;
	core.saveModule(container);
	const QString path = dir + "/busy.ocm";
	QFile file(path);
	if (file.open(QIODevice::WriteOnly)) {
		for (uint8_t b : container) file.putChar(static_cast<char>(b));
	}
	return path;
}

void BM_MainWindowPlayback(benchmark::State& state)
{
	if (!std::getenv("PULSE_SERVER")) {
		state.SkipWithError("PULSE_SERVER is unset: start the private sound server first");
		return;
	}
	const int seconds = std::getenv("ORRIS_BENCH_SECONDS") ? std::atoi(std::getenv("ORRIS_BENCH_SECONDS")) : 60;
	QTemporaryDir dir;
	qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
	WindowServices::setDefault(std::make_shared<PrintingServices>());
	auto config = std::make_shared<Configuration>();
	config->setSoundAPI("Pulse");
	config->setSoundDevice("orris_null");
	config->setBufferLength(40);
	config->setFollowMode(true);
	config->setVisibleWaveView(true);
	for (auto _ : state) {
		MainWindow window(config, writeBusyModule(dir.path()), false);
		window.show();
		auto* stream = dynamic_cast<AudioStreamRtAudio*>(window.audioStream().get());
		const unsigned int underflowsBefore = stream ? stream->getUnderflowCount() : 0;
		window.startPlayFromStart();
		// The first paints of the window are not part of playback.
		QElapsedTimer warmUp;
		warmUp.start();
		while (warmUp.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
		QElapsedTimer clock;
		clock.start();
		qint64 last = 0;
		qint64 longest = 0;
		QTimer probe;
		qint64 over16 = 0;
		QObject::connect(&probe, &QTimer::timeout, [&] {
			const qint64 now = clock.nsecsElapsed();
			longest = std::max(longest, now - last);
			if (now - last > 16000000) ++over16;
			last = now;
		});
		probe.start(1);
		while (clock.elapsed() < seconds * 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
		probe.stop();
		window.stopPlaySong();
		state.counters["underflows"] = stream ? stream->getUnderflowCount() - underflowsBefore : -1;
		state.counters["longest_gui_stall_ms"] = longest / 1e6;
		state.counters["stalls_over_16ms"] = over16;
	}
	WindowServices::setDefault(nullptr);
}
}

BENCHMARK(BM_MainWindowPlayback)->Iterations(1)->Unit(benchmark::kSecond);
