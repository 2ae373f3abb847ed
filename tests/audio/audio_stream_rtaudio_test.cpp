/*
 * Plays test signals through the RtAudio stream and judges the result from outside it. A callback
 * object renders a sine or zeros on the audio thread, recordMonitor captures what a sink received,
 * and rms and measureFrequency turn the samples into a level and a pitch to compare with the tone.
 * Tests that need the server ask privateServerIsUp first and skip without it. The playing tests
 * set both callbacks, then initialize, start, stop and shut down; counters shared between the
 * audio and test threads are atomic.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include "audio/audio_stream_rtaudio.h"

// These tests talk to RtAudio. The ones that need a sound server use the
// private PulseAudio that scripts/test-services.sh starts for test.sh: two
// null sinks, "orris_null" (the default) and "orris_other", whose device
// descriptions equal their sink names.

namespace
{
constexpr double PI = 3.14159265358979323846;
// The stream, the sine's phase step and the recording share this rate, so a period measured in
// recorded samples converts straight back to the tone's frequency.
constexpr uint32_t RATE = 44100;
const char DEFAULT_SINK[] = "orris_null";
const char OTHER_SINK[] = "orris_other";

bool contains(const std::vector<QString>& list, const QString& s)
{
	return std::find(list.begin(), list.end(), s) != list.end();
}

// Plays a sine through the stream's generate callback and counts ticks.
struct Tone
{
	double frequency = 1000.0;
	// A sine of this amplitude has an rms of 8000 / sqrt(2), about 5657, and swings far past the
	// dead band of 500 in measureFrequency.
	double amplitude = 8000.0;
	// Carried from one call to the next, so the wave has no jump where two buffers meet.
	double phase = 0.0;
	std::atomic<int> ticks{0};
	std::atomic<long> frames{0};

	static bool generate(int16_t* stream, size_t nFrames, void* user)
	{
		auto* self = static_cast<Tone*>(user);
		const double step = 2.0 * PI * self->frequency / RATE;
		for (size_t i = 0; i < nFrames; ++i) {
			const auto s = static_cast<int16_t>(std::lround(self->amplitude * std::sin(self->phase)));
			// Frames are interleaved stereo. Both channels get the same sample, so mixing them
			// down to mono for the recording keeps the wave's shape.
			stream[2 * i] = s;
			stream[2 * i + 1] = s;
			// Wrapping at a full turn keeps the phase small, so adding the step loses no precision
			// however long the tone plays.
			self->phase = std::fmod(self->phase + step, 2.0 * PI);
		}
		self->frames += static_cast<long>(nFrames);
		return true;
	}
	static int tick(void* user)
	{
		return ++static_cast<Tone*>(user)->ticks;
	}
};

// Records a sink's monitor through parec, mono at RATE. parec is killed as
// soon as enough has arrived: left to notice the closed pipe itself, it
// lingers for seconds.
std::vector<int16_t> recordMonitor(const std::string& sink, double seconds)
{
	// Sized for the whole recording, about 26460 samples for 0.6 seconds, and cut down at the end
	// to what arrived. A failed pipe or fork gives an empty vector.
	std::vector<int16_t> samples(static_cast<size_t>(seconds * RATE));
	int fds[2];
	if (pipe(fds) != 0) return {};
	// Both arguments are built before the fork: other threads may hold the allocator's lock at
	// that moment, so the child must not allocate memory.
	const std::string rate = "--rate=" + std::to_string(RATE);
	const std::string device = "--device=" + sink + ".monitor";
	const pid_t pid = fork();
	if (pid == 0) {
		// The child's standard output becomes the pipe. The two original descriptors are then
		// closed, as the copy is all parec needs.
		dup2(fds[1], STDOUT_FILENO);
		close(fds[0]);
		close(fds[1]);
		const int devnull = open("/dev/null", O_WRONLY);
		if (devnull >= 0) dup2(devnull, STDERR_FILENO);
		execlp("parec", "parec", "--raw", "--format=s16le", "--channels=1", rate.c_str(),
			   device.c_str(), static_cast<char*>(nullptr));
		// Reached only when parec could not be started. _exit skips the exit handlers and the
		// stdio buffers copied from the test process, which exit would run and flush a second
		// time.
		_exit(127);
	}
	// The parent must give up its write end, or read would never report end of file after parec
	// exits.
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
		pollfd p{fds[0], POLLIN, 0};
		// Waiting at most 200 ms at a time lets the loop check the deadline even when no data
		// comes. A timeout or an interrupted poll just tries again.
		if (poll(&p, 1, 200) <= 0) continue;
		const ssize_t n = read(fds[0], bytes + got, want - got);
		// End of file or a read error ends the recording early with the samples gathered so far.
		if (n <= 0) break;
		got += static_cast<size_t>(n);
	}
	kill(pid, SIGKILL);
	// Reaps the killed child, which would otherwise stay behind as a zombie.
	waitpid(pid, nullptr, 0);
	close(fds[0]);
	// The count is in bytes and may be odd, so the division drops a trailing half sample. Callers
	// must be ready for fewer samples than they asked for.
	samples.resize(got / sizeof(int16_t));
	return samples;
}

double rms(const std::vector<int16_t>& s)
{
	if (s.empty()) return 0.0;
	double sum = 0.0;
	// Summed in double because one square can reach 2^30, and two of those already overflow an
	// int.
	for (int16_t v : s) sum += static_cast<double>(v) * v;
	return std::sqrt(sum / s.size());
}

// The mean period between rising zero crossings (with a dead band against
// noise), leaving out gaps such as an underrun on a busy machine would make.
double measureFrequency(const std::vector<int16_t>& s)
{
	std::vector<double> periods;
	bool below = true;
	long previous = -1;
	for (size_t i = 0; i < s.size(); ++i) {
		// A crossing counts only above 500, and the next one only after the signal has gone below
		// -500, so small noise around zero cannot add crossings.
		if (below && s[i] > 500) {
			if (previous >= 0) periods.push_back(static_cast<double>(static_cast<long>(i) - previous));
			previous = static_cast<long>(i);
			below = false;
		}
		else if (!below && s[i] < -500) {
			below = true;
		}
	}
	// Too few periods to trust gives 0, which no expected frequency matches.
	if (periods.size() < 10) return 0.0;
	std::vector<double> sorted = periods;
	std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
	const double median = sorted[sorted.size() / 2];
	double sum = 0.0;
	int n = 0;
	for (double p : periods) {
		// At 1000 Hz the periods are 44 or 45 samples. With a median of 44, those between 22 and
		// 66 are kept, and their mean of about 44.1 gives 44100 / 44.1 = 1000 Hz.
		if (p > 0.5 * median && p < 1.5 * median) {
			sum += p;
			++n;
		}
	}
	return n ? RATE / (sum / n) : 0.0;
}

// Returns the reason instead of skipping here, because GTEST_SKIP leaves only the function it
// stands in.
bool privateServerIsUp(std::string* why)
{
	const char* server = std::getenv("PULSE_SERVER");
	if (!server || !*server) {
		*why = "no private PulseAudio server (PULSE_SERVER is unset); test.sh starts one through "
			   "scripts/test-services.sh";
		return false;
	}
	AudioStreamRtAudio probe;
	// A set variable alone is not enough: it may name an ordinary server, on which the tone would
	// really be heard. Both null sinks must be present.
	const std::vector<QString> devices = probe.getAvailableDevices("Pulse");
	if (!contains(devices, DEFAULT_SINK) || !contains(devices, OTHER_SINK)) {
		*why = std::string("the PulseAudio server at ") + server +
			   " is not the private test server (its null sinks are missing)";
		return false;
	}
	return true;
}

TEST(AudioStreamRtAudioTest, ListsTheCompiledBackendsAndNothingForAnUnknownOne)
{
	AudioStreamRtAudio stream;
	const std::vector<QString> backends = stream.getAvailableBackends();
	EXPECT_TRUE(contains(backends, "Pulse"));
	EXPECT_TRUE(contains(backends, "ALSA"));
	EXPECT_TRUE(stream.getAvailableDevices("No Such Backend").empty());
	EXPECT_TRUE(stream.getDefaultOutputDevice("No Such Backend").isEmpty());
}

TEST(AudioStreamRtAudioTest, OpenFailureReportsTheReasonAndKeepsTheRequestedRate)
{
	// A Pulse back end that cannot reach any server.
	const char* previous = std::getenv("PULSE_SERVER");
	// Copied because the setenv below may invalidate the pointer that getenv returned.
	const std::string saved = previous ? previous : "";
	setenv("PULSE_SERVER", "unix:/nonexistent/orris-test-socket", 1);
	// Puts the variable back on every way out of the test. The environment belongs to the whole
	// process, and privateServerIsUp reads it for other tests.
	struct Restore
	{
		bool had;
		std::string value;
		~Restore()
		{
			if (had) setenv("PULSE_SERVER", value.c_str(), 1);
			else unsetenv("PULSE_SERVER");
		}
	} restore{previous != nullptr, saved};
	AudioStreamRtAudio stream;
	Tone tone;
	stream.setGenerateCallback(&Tone::generate, &tone);
	stream.setTickUpdateCallback(&Tone::tick, &tone);
	// A marker that shows whether initialize writes the message: a failure must replace it with a
	// reason, a success must clear it.
	QString err = "untouched";
	EXPECT_FALSE(stream.initialize(RATE, 40, 60, "Pulse", "", &err));
	EXPECT_FALSE(err.isEmpty());
	EXPECT_NE(err, "untouched");
	EXPECT_EQ(stream.getStreamRate(), RATE);
	EXPECT_EQ(stream.getCurrentBackend(), "Pulse");
	// Nothing is open: these must be harmless.
	stream.start();
	stream.stop();
	stream.shutdown();
	EXPECT_EQ(tone.frames, 0);
}

TEST(AudioStreamRtAudioTest, PlaysAToneOnTheChosenPulseDevice)
{
	std::string why;
	if (!privateServerIsUp(&why)) GTEST_SKIP() << why;

	struct Case
	{
		const char* name;
		const char* device;
		const char* sinkThatSounds;
		const char* sinkThatStaysSilent;
	};
	const Case cases[] = {
		{"device chosen by name", OTHER_SINK, OTHER_SINK, DEFAULT_SINK},
		{"unknown device falls back to the default", "no such device", DEFAULT_SINK, OTHER_SINK},
		{"empty device is the default", "", DEFAULT_SINK, OTHER_SINK},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		AudioStreamRtAudio stream;
		Tone tone;
		stream.setGenerateCallback(&Tone::generate, &tone);
		stream.setTickUpdateCallback(&Tone::tick, &tone);
		std::atomic<int> interrupts{0};
		// A direct connection runs the lambda on the emitting thread. The test runs no event loop
		// that could deliver a queued call.
		QObject::connect(&stream, &AudioStream::streamInterrupted, &stream, [&](int) { ++interrupts; },
						 Qt::DirectConnection);

		QString err = "untouched";
		ASSERT_TRUE(stream.initialize(RATE, 40, 60, "Pulse", c.device, &err)) << err.toStdString();
		EXPECT_TRUE(err.isEmpty());
		EXPECT_EQ(stream.getCurrentBackend(), "Pulse");
		EXPECT_EQ(stream.getStreamRate(), RATE);
		stream.start();

		// Let the stream settle, then record both sinks in turn.
		std::this_thread::sleep_for(std::chrono::milliseconds(200));
		std::vector<int16_t> sounding = recordMonitor(c.sinkThatSounds, 0.6);
		std::vector<int16_t> silent = recordMonitor(c.sinkThatStaysSilent, 0.3);
		stream.stop();
		stream.shutdown();

		// An assertion, because the next step erases 4410 samples and needs at least that many.
		ASSERT_GT(sounding.size(), static_cast<size_t>(RATE / 4)) << "parec delivered too little";
		// Drop the start, which may still hold the silence before the tone.
		sounding.erase(sounding.begin(), sounding.begin() + RATE / 10);
		const double level = rms(sounding);
		// Half the ideal level, about 2828, so short gaps on a busy machine do not fail the test
		// while silence does.
		EXPECT_GT(level, 0.5 * tone.amplitude / std::sqrt(2.0)) << "the tone is missing or too quiet";
		EXPECT_NEAR(measureFrequency(sounding), tone.frequency, tone.frequency * 0.01);
		EXPECT_LT(rms(silent), 100.0) << "the tone reached the wrong device";

		// The stream plays for more than a second, which at 60 Hz gives over 60 ticks. The low
		// bound leaves room for a slow start.
		EXPECT_GT(tone.ticks.load(), 10) << "ticks come from the stream's callbacks";
		EXPECT_GT(tone.frames.load(), static_cast<long>(RATE / 2));
		// After shutdown the tick count is final, but the signals are emitted from another thread
		// and may trail it for a moment.
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
		while (interrupts.load() < tone.ticks.load() && std::chrono::steady_clock::now() < deadline)
			std::this_thread::sleep_for(std::chrono::milliseconds(5));
		EXPECT_EQ(interrupts.load(), tone.ticks.load()) << "one streamInterrupted per tick";
	}
}

TEST(AudioStreamRtAudioTest, ListsPulseOutputDevicesOnly)
{
	std::string why;
	if (!privateServerIsUp(&why)) GTEST_SKIP() << why;

	AudioStreamRtAudio stream;
	ASSERT_TRUE(stream.initialize(RATE, 40, 60, "Pulse", "", nullptr));
	const std::vector<QString> devices = stream.getAvailableDevices();
	EXPECT_TRUE(contains(devices, DEFAULT_SINK));
	EXPECT_TRUE(contains(devices, OTHER_SINK));
	// PulseAudio describes a sink's monitor source this way. It is an input and must not be
	// offered for output.
	for (const QString& d : devices) EXPECT_FALSE(d.startsWith("Monitor of")) << d.toStdString();
	EXPECT_EQ(stream.getDefaultOutputDevice(), DEFAULT_SINK);
	EXPECT_EQ(stream.getDefaultOutputDevice("Pulse"), DEFAULT_SINK);
	stream.shutdown();
}

// Fails its generate callback after a set number of calls.
struct FailingTone
{
	std::atomic<int> calls{0};
	// The call with this number is the first to return false: with 5, calls 1 to 4 succeed and the
	// fifth fails.
	int failAt = 0;

	static bool generate(int16_t* stream, size_t nFrames, void* user)
	{
		auto* self = static_cast<FailingTone*>(user);
		for (size_t i = 0; i < nFrames * 2; ++i) stream[i] = 0;
		return ++self->calls < self->failAt;
	}
	static int tick(void*)
	{
		return 0;
	}
};

TEST(AudioStreamRtAudioTest, StopAndCallbackFailureHaltTheDevice)
{
	std::string why;
	if (!privateServerIsUp(&why)) GTEST_SKIP() << why;

	auto settledCount = [](const std::atomic<int>& calls) {
		// Wait until the count stops moving (the device may drain a buffer).
		int last = -1;
		// Two equal readings 100 ms apart count as settled, so the pause must exceed the usual gap
		// between callbacks. The loop gives up after about 4 seconds.
		for (int i = 0; i < 40 && calls.load() != last; ++i) {
			last = calls.load();
			std::this_thread::sleep_for(std::chrono::milliseconds(100));
		}
		return calls.load();
	};

	{
		SCOPED_TRACE("stop");
		AudioStreamRtAudio stream;
		FailingTone tone;
		// Far more calls than the test can make, so this tone does not fail.
		tone.failAt = 1 << 30;
		stream.setGenerateCallback(&FailingTone::generate, &tone);
		stream.setTickUpdateCallback(&FailingTone::tick, &tone);
		ASSERT_TRUE(stream.initialize(RATE, 40, 60, "Pulse", "", nullptr));
		stream.start();
		std::this_thread::sleep_for(std::chrono::milliseconds(300));
		EXPECT_GT(tone.calls.load(), 0);
		stream.stop();
		const int stopped = settledCount(tone.calls);
		std::this_thread::sleep_for(std::chrono::milliseconds(300));
		EXPECT_EQ(tone.calls.load(), stopped) << "the device still pulls frames after stop";
		stream.start();
		std::this_thread::sleep_for(std::chrono::milliseconds(300));
		// Compared with the count after the stop, so only calls made since the restart can satisfy
		// it.
		EXPECT_GT(tone.calls.load(), stopped) << "start after stop plays again";
		stream.shutdown();
	}
	{
		SCOPED_TRACE("generate callback fails");
		AudioStreamRtAudio stream;
		FailingTone tone;
		tone.failAt = 5;
		stream.setGenerateCallback(&FailingTone::generate, &tone);
		stream.setTickUpdateCallback(&FailingTone::tick, &tone);
		std::atomic<int> errors{0};
		QObject::connect(&stream, &AudioStream::streamErrorInCallback, &stream, [&] { ++errors; },
						 Qt::DirectConnection);
		ASSERT_TRUE(stream.initialize(RATE, 40, 60, "Pulse", "", nullptr));
		stream.start();
		const int halted = settledCount(tone.calls);
		// Exactly five: a sixth call would mean the stream went on asking after the callback had
		// returned false.
		EXPECT_EQ(halted, tone.failAt) << "the device stops pulling frames after the failure";
		EXPECT_EQ(errors.load(), 1);
		stream.stop();
		stream.shutdown();
	}
}
}
