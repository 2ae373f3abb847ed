#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include "audio/audio_stream_rtaudio.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QCoreApplication>
#include <gtest/gtest.h>
#include "configuration/configuration.h"
#include "configuration/configuration_handler.h"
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

namespace
{
// Whether the private PulseAudio server of the test run is there with its null sink; else why not.
std::string missingSoundServer()
{
	const char* server = std::getenv("PULSE_SERVER");
	if (!server || !*server) return "no private PulseAudio server; test.sh starts one";
	AudioStreamRtAudio probe;
	const std::vector<QString> devices = probe.getAvailableDevices("Pulse");
	if (std::find(devices.begin(), devices.end(), "orris_null") == devices.end()) {
		return "the PulseAudio server has no orris_null sink";
	}
	return std::string();
}

// A module that holds A4 on FM2 from its first step.
void writeHeldNoteModule(const QString& path)
{
	auto config = std::make_shared<Configuration>();
	OrrisComposer core(config);
	core.setStepNote(0, 1, 0, 0, Note(57));
	io::BinaryContainer container;
	core.saveModule(container);
	QFile file(path);
	ASSERT_TRUE(file.open(QIODevice::WriteOnly));
	for (uint8_t b : container) file.putChar(static_cast<char>(b));
}

// Plays the window's module from the start and records the default null sink meanwhile.
std::vector<double> recordPlayback(MainWindow& window, int rate)
{
	window.form()->actionPlay_From_Start->trigger();
	waitFor([] { return false; }, 300);
	std::vector<double> mono = recordMonitor("orris_null", 0.8, rate);
	window.form()->actionStop->trigger();
	return mono;
}
}

// End to end: the window, started with a module, plays it on the private PulseAudio
// server's null sink, and the recording holds the module's note at its pitch.
TEST(WindowSoundTest, TheWindowPlaysAModuleThroughThePrivateSoundServer)
{
	const std::string missing = missingSoundServer();
	if (!missing.empty()) GTEST_SKIP() << missing;
	WindowFixture fx;
	fx.services->useDeviceStream = true;
	fx.config->setSoundAPI("Pulse");
	fx.config->setSoundDevice("orris_null");
	const QString path = fx.tempPath("held.ocm");
	writeHeldNoteModule(path);
	auto window = fx.makeWindow(path);
	ASSERT_TRUE(fx.services->messages.empty()) << fx.services->messages.front().text.toStdString();
	const int rate = 48000;
	std::vector<double> mono = recordPlayback(*window, rate);
	ASSERT_GT(mono.size(), static_cast<size_t>(rate / 4)) << "parec delivered too little";
	ASSERT_GT(rms(mono), 200.0) << "the sink stayed silent";
	EXPECT_NEAR(estimateFrequency(mono, rate), 440.0, 440.0 * 0.03);
}

// A settings file that a crash, a full disk or a stray write left behind starts the program
// as the program entry does, and it still plays: the sound output falls back to the back ends
// in order with their default devices, says once what it chose in place of a back end the file
// named, and the settings it stores name only what opened. JACK is kept out of reach (as on a machine with no JACK server
// running), so the fallback cannot stop at the test run's private JACK server.
TEST(WindowSoundTest, ADamagedSettingsFileStillStartsWithSound)
{
	const std::string missing = missingSoundServer();
	if (!missing.empty()) GTEST_SKIP() << missing;
	const QByteArray jackServer = qgetenv("JACK_DEFAULT_SERVER");
	qputenv("JACK_DEFAULT_SERVER", "orris_no_such_jack_server");
	QByteArray binary(4096, '\0');
	for (int i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>((i * 7919 + 13) & 0xFF);
	const struct
	{
		const char* name;
		QByteArray file;
	} cases[] = {
		{ "empty file", QByteArray() },
		{ "binary file", binary },
		{ "missing back end", "[Sound]\nsoundAPI=NoSuchBackend\nsoundDevice=nowhere\nbufferLength=0\n" },
		// A back end this build has whose server is not running, as JACK is on most machines.
		{ "back end that fails", "[Sound]\nsoundAPI=Jack\nsoundDevice=system\n" },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		WindowFixture fx;
		const QString ini =
			QSettings(QSettings::IniFormat, QSettings::UserScope, io::ORGANIZATION_NAME, "OrrisComposer").fileName();
		QDir().mkpath(QFileInfo(ini).path());
		{
			QFile file(ini);
			ASSERT_TRUE(file.open(QIODevice::WriteOnly));
			file.write(c.file);
		}
		fx.services->useDeviceStream = true;
		const bool firstLaunch = !io::loadConfiguration(fx.config);
		const QString path = fx.tempPath("held.ocm");
		writeHeldNoteModule(path);
		auto window = fx.makeWindow(path, firstLaunch);
		const int rate = 48000;
		std::vector<double> mono = recordPlayback(*window, rate);
		ASSERT_GT(mono.size(), static_cast<size_t>(rate / 4)) << "parec delivered too little";
		EXPECT_GT(rms(mono), 200.0) << "the sink stayed silent";
		EXPECT_NEAR(estimateFrequency(mono, rate), 440.0, 440.0 * 0.03);

		int told = 0;
		for (const auto& m : fx.services->messages) {
			EXPECT_NE(m.icon, QMessageBox::Critical) << m.text.toStdString();
			if (m.text.contains("plays through")) ++told;
		}
		const std::vector<QString> backends = AudioStreamRtAudio::compiledBackends();
		const bool namedOne = QByteArray(c.name) == "back end that fails"
							  && std::find(backends.begin(), backends.end(), "Jack") != backends.end();
		EXPECT_EQ(told, namedOne ? 1 : 0) << "the choice is told once, and only when it replaces a named back end";
		const QString chosen = QString::fromStdString(fx.config->getSoundAPI());
		EXPECT_NE(chosen, "Jack") << "JACK has no server here";
		EXPECT_NE(chosen, "NoSuchBackend");
		EXPECT_TRUE(std::find(backends.begin(), backends.end(), chosen) != backends.end()) << chosen.toStdString();
		EXPECT_GT(fx.config->getBufferLength(), 1u) << "a damaged buffer length takes the default";
		window.reset();
	}
	if (jackServer.isNull()) qunsetenv("JACK_DEFAULT_SERVER");
	else qputenv("JACK_DEFAULT_SERVER", jackServer);
}
