#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include "audio/audio_stream_rtaudio.h"
#include <QFile>
#include <QCoreApplication>
#include <gtest/gtest.h>
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/main_window/main_window.h"
#include "io/binary_container.h"
#include "io/wav_container.h"
#include "module/note.h"
#include "ui_main_window.h"
#include "window_test_support.h"

using namespace window_test;

namespace
{
// A held note on one track of the window's module, played from the start through the
// window's own stream callbacks.
std::vector<double> playHeldNote(WindowFixture& fx, MainWindow& window, int track, int note, double seconds)
{
	window.core()->setStepNote(0, track, 0, 0, Note(note));
	window.form()->actionPlay_From_Start->trigger();
	std::vector<int16_t> all;
	const size_t frames = static_cast<size_t>(seconds * window.core()->getStreamRate());
	while (all.size() / 2 < frames) {
		const std::vector<int16_t> chunk = fx.services->stream->pull(480);
		all.insert(all.end(), chunk.begin(), chunk.end());
	}
	window.form()->actionStop->trigger();
	std::vector<double> mono = mixDown(all);
	// Skip the attack.
	mono.erase(mono.begin(), mono.begin() + static_cast<long>(mono.size() / 4));
	return mono;
}

double noteFrequency(int note)
{
	// Note 57 is A in octave 4, 440 Hz.
	return 440.0 * std::pow(2.0, (note - 57) / 12.0);
}
}

TEST(WindowSoundTest, NotesPlayAtTheirPitchThroughTheStreamCallbacks)
{
	struct Case
	{
		const char* name;
		int track;
		int note;
	};
	const Case cases[] = { { "fm_a3", 0, 45 }, { "fm_a4", 1, 57 }, { "fm_e5", 3, 64 } };
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		WindowFixture fx;
		auto window = fx.makeWindow();
		const std::vector<double> mono = playHeldNote(fx, *window, c.track, c.note, 0.6);
		ASSERT_GT(rms(mono), 200.0) << "silent";
		const double f = estimateFrequency(mono, window->core()->getStreamRate());
		EXPECT_NEAR(f, noteFrequency(c.note), noteFrequency(c.note) * 0.02);
	}
}

// The SSG plays the note's pitch class; its octave is the chip layer's concern (it sounds
// one octave above the FM note of the same number at the time of writing).
TEST(WindowSoundTest, SsgNotesPlayTheirPitchClass)
{
	for (int note : { 57, 64 }) {
		SCOPED_TRACE(note);
		WindowFixture fx;
		auto window = fx.makeWindow();
		const std::vector<double> mono = playHeldNote(fx, *window, 6, note, 0.6);
		ASSERT_GT(rms(mono), 200.0) << "silent";
		const double octaves = std::log2(estimateFrequency(mono, window->core()->getStreamRate()) / noteFrequency(note));
		EXPECT_NEAR(octaves, std::round(octaves), 0.03);
	}
}

TEST(WindowSoundTest, SilenceWhenNothingPlays)
{
	WindowFixture fx;
	auto window = fx.makeWindow();
	const std::vector<int16_t> chunk = fx.services->stream->pull(4800);
	EXPECT_LT(rms(mixDown(chunk)), 1.0);
}

namespace
{
// Records the null sink's monitor through parec, mono 16-bit at the rate.
std::vector<double> recordMonitor(const std::string& sink, double seconds, int rate)
{
	std::vector<int16_t> samples(static_cast<size_t>(seconds * rate));
	int fds[2];
	if (pipe(fds) != 0) return {};
	const std::string rateArg = "--rate=" + std::to_string(rate);
	const std::string device = "--device=" + sink + ".monitor";
	const pid_t pid = fork();
	if (pid == 0) {
		dup2(fds[1], STDOUT_FILENO);
		close(fds[0]);
		close(fds[1]);
		const int devnull = open("/dev/null", O_WRONLY);
		if (devnull >= 0) dup2(devnull, STDERR_FILENO);
		execlp("parec", "parec", "--raw", "--format=s16le", "--channels=1", rateArg.c_str(), device.c_str(),
			   static_cast<char*>(nullptr));
		_exit(127);
	}
	close(fds[1]);
	if (pid < 0) {
		close(fds[0]);
		return {};
	}
	auto* bytes = reinterpret_cast<char*>(samples.data());
	const size_t want = samples.size() * sizeof(int16_t);
	size_t got = 0;
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
	while (got < want && std::chrono::steady_clock::now() < deadline) {
		QCoreApplication::processEvents();
		pollfd p{ fds[0], POLLIN, 0 };
		if (poll(&p, 1, 50) <= 0) continue;
		const ssize_t n = read(fds[0], bytes + got, want - got);
		if (n <= 0) break;
		got += static_cast<size_t>(n);
	}
	kill(pid, SIGKILL);
	waitpid(pid, nullptr, 0);
	close(fds[0]);
	samples.resize(got / sizeof(int16_t));
	return std::vector<double>(samples.begin(), samples.end());
}
}

// End to end: the window, started with a module, plays it on the private PulseAudio
// server's null sink, and the recording holds the module's note at its pitch.
TEST(WindowSoundTest, TheWindowPlaysAModuleThroughThePrivateSoundServer)
{
	const char* server = std::getenv("PULSE_SERVER");
	if (!server || !*server) GTEST_SKIP() << "no private PulseAudio server; test.sh starts one";
	{
		AudioStreamRtAudio probe;
		const std::vector<QString> devices = probe.getAvailableDevices("Pulse");
		if (std::find(devices.begin(), devices.end(), "orris_null") == devices.end()) {
			GTEST_SKIP() << "the PulseAudio server has no orris_null sink";
		}
	}
	WindowFixture fx;
	fx.services->useDeviceStream = true;
	fx.config->setSoundAPI("Pulse");
	fx.config->setSoundDevice("orris_null");
	const QString path = fx.tempPath("held.ocm");
	{
		auto config = std::make_shared<Configuration>();
		OrrisComposer core(config);
		for (int order = 0; order < 1; ++order) core.setStepNote(0, 1, 0, 0, Note(57));  // A4 on FM2, held
		io::BinaryContainer container;
		core.saveModule(container);
		QFile file(path);
		ASSERT_TRUE(file.open(QIODevice::WriteOnly));
		for (uint8_t b : container) file.putChar(static_cast<char>(b));
	}
	auto window = fx.makeWindow(path);
	ASSERT_TRUE(fx.services->messages.empty()) << fx.services->messages.front().text.toStdString();
	window->form()->actionPlay_From_Start->trigger();
	waitFor([] { return false; }, 300);
	const int rate = 48000;
	std::vector<double> mono = recordMonitor("orris_null", 0.8, rate);
	window->form()->actionStop->trigger();
	ASSERT_GT(mono.size(), static_cast<size_t>(rate / 4)) << "parec delivered too little";
	ASSERT_GT(rms(mono), 200.0) << "the sink stayed silent";
	EXPECT_NEAR(estimateFrequency(mono, rate), 440.0, 440.0 * 0.03);
}
