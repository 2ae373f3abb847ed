/*
 * Plays the sound device's part by hand: playBuffer asks a TestStream for frames, and small
 * callback objects render marker samples, block or fail on demand. The tests then check where
 * ticks fall, what the buffer holds and which signals came. A stream renders only after both
 * callbacks are set and start follows initialize; otherwise it gives silence. Rendering runs on
 * the thread that calls playBuffer, while tick signals come from a notifier thread, so tests of
 * those signals share guarded or atomic state and wait with a deadline.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>
#include "audio/audio_stream.h"
#include "audio/test_stream.h"

namespace
{
using audio_test::TestStream;

// Records where ticks fall (in frames since the first rendered frame) and
// writes a marker into every frame it renders.
struct Recorder
{
	uint64_t rendered = 0;
	std::vector<uint64_t> tickFrames;
	// One entry per generate call, which shows how the stream cuts a buffer into pieces at the
	// ticks.
	std::vector<size_t> requestSizes;
	int tickResult = 0;

	static bool generate(int16_t* stream, size_t nFrames, void* user)
	{
		auto* self = static_cast<Recorder*>(user);
		// The marker differs from both silence and FILL, so a frame that was skipped or zeroed
		// stands out.
		for (size_t i = 0; i < nFrames * 2; ++i) stream[i] = 1000;
		self->rendered += nFrames;
		self->requestSizes.push_back(nFrames);
		return true;
	}
	static int tick(void* user)
	{
		auto* self = static_cast<Recorder*>(user);
		// A tick comes before the frames that follow it, so the count rendered so far is its
		// position, and the first tick falls at 0.
		self->tickFrames.push_back(self->rendered);
		// Results run 1, 2, 3 and so on, which lets a test match each signal to its own tick.
		return ++self->tickResult;
	}
	void attach(AudioStream& stream)
	{
		// The stream keeps this object's address, so the Recorder must stay in place while buffers
		// are played.
		stream.setGenerateCallback(&Recorder::generate, this);
		stream.setTickUpdateCallback(&Recorder::tick, this);
	}
};

// Put into a buffer before the stream sees it. Silence must then be written by the stream; samples
// it leaves alone are not zero.
constexpr int16_t FILL = 0x5555;

bool playBuffer(TestStream& stream, uint32_t nFrames, std::vector<int16_t>* out = nullptr)
{
	// Two samples per frame, left and right.
	std::vector<int16_t> buf(nFrames * 2, FILL);
	const bool ok = stream.generate(buf.data(), nFrames);
	if (out) *out = buf;
	return ok;
}

bool allZero(const std::vector<int16_t>& buf)
{
	for (int16_t s : buf)
		if (s != 0) return false;
	return true;
}

struct TickCase
{
	const char* name;
	uint32_t rate;
	uint32_t tickRate;
	std::vector<uint32_t> buffers;
	// Positions in frames since the first rendered frame, counted across buffer boundaries.
	std::vector<uint64_t> expectedTicks;
};

TEST(AudioStreamTest, TicksFallEverySamplesPerTickFramesAcrossBuffers)
{
	// In the first case 44100 / 60 gives 735 frames per tick. The two buffers hold 3528 frames, so
	// the fifth tick falls at 2940 and the next, at 3675, is out of reach. In the third, 55466 /
	// 60 is 924.43 and every tick takes 924 frames.
	const TickCase cases[] = {
		{"44100 Hz at 60 Hz with 40 ms buffers", 44100, 60, {1764, 1764}, {0, 735, 1470, 2205, 2940}},
		{"48000 Hz at 60 Hz", 48000, 60, {1000, 1000, 1000}, {0, 800, 1600, 2400}},
		{"55466 Hz at 60 Hz drops the remainder", 55466, 60, {2000, 1000}, {0, 924, 1848, 2772}},
		{"buffers shorter than a tick", 44100, 60, {100, 700, 100}, {0, 735}},
		{"one-frame buffers", 600, 200, {1, 1, 1, 1, 1, 1, 1, 1}, {0, 3, 6}},
		{"tick rate 0 counts as 1 Hz", 1000, 0, {1500, 600}, {0, 1000, 2000}},
		{"tick rate above the stream rate ticks every frame", 100, 1000, {5}, {0, 1, 2, 3, 4}},
		{"stream rate 0 ticks every frame", 0, 60, {3}, {0, 1, 2}},
	};
	for (const TickCase& c : cases) {
		SCOPED_TRACE(c.name);
		TestStream stream;
		Recorder rec;
		rec.attach(stream);
		ASSERT_TRUE(stream.initialize(c.rate, 40, c.tickRate, "Test", "", nullptr));
		stream.start();
		uint64_t total = 0;
		for (uint32_t n : c.buffers) {
			std::vector<int16_t> buf;
			ASSERT_TRUE(playBuffer(stream, n, &buf));
			total += n;
			for (int16_t s : buf) ASSERT_EQ(s, 1000) << "every frame of a buffer is rendered";
		}
		EXPECT_EQ(rec.rendered, total);
		EXPECT_EQ(rec.tickFrames, c.expectedTicks);
		EXPECT_EQ(stream.getStreamRate(), c.rate);
	}
}

TEST(AudioStreamTest, GenerateRequestsNeverCrossATick)
{
	TestStream stream;
	Recorder rec;
	rec.attach(stream);
	stream.initialize(44100, 40, 60, "Test", "", nullptr);
	stream.start();
	playBuffer(stream, 1764);
	playBuffer(stream, 1764);
	// The first buffer splits as 735 + 735 + 294 = 1764. The third tick period still lacks 735 -
	// 294 = 441 frames, so the second buffer starts with those: 441 + 735 + 588 = 1764.
	EXPECT_EQ(rec.requestSizes, (std::vector<size_t>{735, 735, 294, 441, 735, 588}));
}

TEST(AudioStreamTest, SilentWithoutTicksWhenNotReady)
{
	struct Case
	{
		const char* name;
		bool generateSet;
		bool tickSet;
		bool started;
	};
	const Case cases[] = {
		{"not started", true, true, false},
		{"no generate callback", false, true, true},
		{"no tick callback", true, false, true},
		{"nothing set", false, false, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		TestStream stream;
		Recorder rec;
		if (c.generateSet) stream.setGenerateCallback(&Recorder::generate, &rec);
		if (c.tickSet) stream.setTickUpdateCallback(&Recorder::tick, &rec);
		stream.initialize(44100, 40, 60, "Test", "", nullptr);
		if (c.started) stream.start();
		std::vector<int16_t> buf;
		// Not being ready is no failure: generate reports success, so the device would keep
		// running on silence.
		EXPECT_TRUE(playBuffer(stream, 512, &buf));
		EXPECT_TRUE(allZero(buf));
		EXPECT_TRUE(rec.tickFrames.empty());
		EXPECT_EQ(rec.rendered, 0u);
	}
}

TEST(AudioStreamTest, InitializeLeavesTheStreamStopped)
{
	TestStream stream;
	Recorder rec;
	rec.attach(stream);
	stream.initialize(44100, 40, 60, "Test", "", nullptr);
	stream.start();
	playBuffer(stream, 100);
	// Called while playing and not followed by start, so the next buffer must be silent even
	// though the callbacks are still set.
	stream.initialize(48000, 40, 60, "Test", "", nullptr);
	std::vector<int16_t> buf;
	playBuffer(stream, 100, &buf);
	EXPECT_TRUE(allZero(buf));
	EXPECT_EQ(rec.rendered, 100u);
	EXPECT_EQ(stream.getStreamRate(), 48000u);
}

TEST(AudioStreamTest, StopThenStartResumesTheCountdown)
{
	TestStream stream;
	Recorder rec;
	rec.attach(stream);
	stream.initialize(44100, 40, 60, "Test", "", nullptr);
	stream.start();
	playBuffer(stream, 500);
	stream.stop();
	std::vector<int16_t> buf;
	// Frames asked for while stopped are neither rendered nor taken off the countdown.
	playBuffer(stream, 1000, &buf);
	EXPECT_TRUE(allZero(buf));
	stream.start();
	// Rendering goes on from frame 500 to 1500, so ticks fall at 735 and 1470, just as without the
	// pause.
	playBuffer(stream, 1000);
	// 235 frames were still due when the stream stopped.
	EXPECT_EQ(rec.tickFrames, (std::vector<uint64_t>{0, 735, 1470}));
}

TEST(AudioStreamTest, NewTickRateAppliesAfterTheCurrentCountdown)
{
	TestStream stream;
	Recorder rec;
	rec.attach(stream);
	stream.initialize(44100, 40, 60, "Test", "", nullptr);
	stream.start();
	playBuffer(stream, 100);
	// At 30 Hz a tick takes 1470 frames, but the 635 left of the running countdown are played out
	// first. Ticks therefore fall at 735 and 735 + 1470 = 2205.
	stream.setInterruption(30);
	playBuffer(stream, 3000);
	EXPECT_EQ(rec.tickFrames, (std::vector<uint64_t>{0, 735, 2205}));

	stream.setInterruption(0);  // must not divide by zero or stall
	// Rate 0 counts as 1 Hz, or 44100 frames per tick. The 30 Hz countdown still ends at 2205 +
	// 1470 = 3675; the tick after it would fall at 47775, past the 47200 frames rendered.
	playBuffer(stream, 44100);
	EXPECT_EQ(rec.tickFrames.back(), 3675u);
	EXPECT_EQ(rec.rendered, 47200u);
}

// A generate callback that holds the audio thread inside the stream until
// the test lets it go.
struct Blocker
{
	// Guards entered and release, which the test and audio threads hand to each other through cv.
	std::mutex m;
	std::condition_variable cv;
	bool entered = false;
	bool release = false;
	// Needs no lock: the test reads it only while the audio thread waits inside generate or after
	// it has been joined.
	int ticks = 0;

	static bool generate(int16_t* stream, size_t nFrames, void* user)
	{
		auto* self = static_cast<Blocker*>(user);
		std::unique_lock<std::mutex> lock(self->m);
		self->entered = true;
		self->cv.notify_all();
		// Waiting gives up the mutex, so the test can see entered and set release. Once release is
		// set, later calls pass straight through.
		self->cv.wait(lock, [self] { return self->release; });
		for (size_t i = 0; i < nFrames * 2; ++i) stream[i] = 1;
		return true;
	}
	static int tick(void* user)
	{
		return ++static_cast<Blocker*>(user)->ticks;
	}
};

TEST(AudioStreamTest, BusyLockGivesSilenceAndHoldsTheCountdown)
{
	TestStream stream;
	Blocker blocker;
	stream.setGenerateCallback(&Blocker::generate, &blocker);
	stream.setTickUpdateCallback(&Blocker::tick, &blocker);
	stream.initialize(1000, 40, 10, "Test", "", nullptr);  // 100 frames per tick
	stream.start();

	std::thread audio([&] { playBuffer(stream, 50); });
	{
		std::unique_lock<std::mutex> lock(blocker.m);
		// Only when the callback has been entered is the stream's lock sure to be held, so the
		// second buffer must not be asked for earlier.
		blocker.cv.wait(lock, [&] { return blocker.entered; });
	}
	// The stream's lock is held by the first buffer: this one must not wait.
	std::vector<int16_t> buf;
	// If rendered, 500 frames would bring five more ticks. A busy lock must give silence and still
	// report success.
	EXPECT_TRUE(playBuffer(stream, 500, &buf));
	EXPECT_TRUE(allZero(buf));
	EXPECT_EQ(blocker.ticks, 1);
	{
		std::lock_guard<std::mutex> lock(blocker.m);
		blocker.release = true;
	}
	blocker.cv.notify_all();
	// The first buffer must be finished before the next one, or that would meet the busy lock too.
	audio.join();

	// The countdown did not move during the silent buffer: 50 frames remain.
	playBuffer(stream, 50);
	// All 100 frames of the tick are now played, yet the next tick waits until another frame is
	// asked for. The single frame below brings it.
	EXPECT_EQ(blocker.ticks, 1);
	playBuffer(stream, 1);
	EXPECT_EQ(blocker.ticks, 2);
}

struct Failing
{
	enum class Mode
	{
		ReturnFalse,
		ThrowInGenerate,
		ThrowInTick,
	};
	Mode mode;
	int calls = 0;

	static bool generate(int16_t* stream, size_t nFrames, void* user)
	{
		auto* self = static_cast<Failing*>(user);
		for (size_t i = 0; i < nFrames * 2; ++i) stream[i] = 7;
		// The first call succeeds in every mode, so each failure comes after some good frames. In
		// ThrowInTick mode the later calls succeed as well.
		if (++self->calls < 2) return true;
		if (self->mode == Mode::ThrowInGenerate) throw std::runtime_error("render failed");
		return self->mode != Mode::ReturnFalse;
	}
	static int tick(void* user)
	{
		auto* self = static_cast<Failing*>(user);
		// The tick at frame 0 comes before any generate call and passes. The one at frame 100
		// finds calls at 1 and throws.
		if (self->mode == Mode::ThrowInTick && self->calls > 0) throw std::runtime_error("tick failed");
		return 0;
	}
};

TEST(AudioStreamTest, CallbackFailureSignalsAndSilencesTheRest)
{
	struct Case
	{
		const char* name;
		Failing::Mode mode;
	};
	const Case cases[] = {
		{"generate returns false", Failing::Mode::ReturnFalse},
		{"generate throws", Failing::Mode::ThrowInGenerate},
		{"tick throws", Failing::Mode::ThrowInTick},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		TestStream stream;
		Failing failing{c.mode};
		stream.setGenerateCallback(&Failing::generate, &failing);
		stream.setTickUpdateCallback(&Failing::tick, &failing);
		int errors = 0;
		QObject::connect(&stream, &AudioStream::streamErrorInCallback, &stream, [&] { ++errors; },
						 Qt::DirectConnection);
		// A tick takes 100 frames, so the 300 frames are asked for in pieces of 100 and each mode
		// fails at frame 100.
		stream.initialize(1000, 40, 10, "Test", "", nullptr);
		stream.start();

		std::vector<int16_t> buf;
		EXPECT_FALSE(playBuffer(stream, 300, &buf));
		EXPECT_EQ(errors, 1);
		for (size_t i = 0; i < 200; ++i) EXPECT_EQ(buf[i], 7) << "frames before the failure stay";
		// Samples from 200 on belong to frame 100 and later. The failing generate call had already
		// written 7 into its piece, so the stream must clear that as well as the part never
		// rendered.
		for (size_t i = 200; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0) << "sample " << i;

		// The lock was released: the GUI thread can still reach the stream.
		stream.stop();
		// Stopped after the failure, the stream gives silence and success again instead of
		// repeating the error.
		EXPECT_TRUE(playBuffer(stream, 10));
	}
}

// The main window stops the stream on this signal. Connected directly, stop() runs on the
// audio thread from inside generate(), which must have let go of the stream's lock by then.
TEST(AudioStreamTest, ErrorSignalConnectedDirectlyToStopStopsTheStream)
{
	for (Failing::Mode mode : {Failing::Mode::ReturnFalse, Failing::Mode::ThrowInGenerate, Failing::Mode::ThrowInTick}) {
		SCOPED_TRACE(static_cast<int>(mode));
		TestStream stream;
		Failing failing{mode};
		stream.setGenerateCallback(&Failing::generate, &failing);
		stream.setTickUpdateCallback(&Failing::tick, &failing);
		QObject::connect(&stream, &AudioStream::streamErrorInCallback, &stream, &AudioStream::stop, Qt::DirectConnection);
		stream.initialize(1000, 40, 10, "Test", "", nullptr);
		stream.start();

		std::promise<bool> result;
		std::future<bool> done = result.get_future();
		// Played on a thread of its own, so that a deadlock shows up as a timeout here instead of
		// hanging the test.
		std::thread audio([&] { result.set_value(playBuffer(stream, 300)); });
		if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
			// The audio thread is stuck on the stream's own lock: nothing can end it.
			std::fprintf(stderr, "generate() never returned: the error signal came with the stream's lock held\n");
			std::abort();
		}
		audio.join();
		EXPECT_FALSE(done.get());

		// Stopped by the slot: the next buffer is silence and calls nothing.
		const int calls = failing.calls;
		std::vector<int16_t> buf;
		EXPECT_TRUE(playBuffer(stream, 100, &buf));
		EXPECT_TRUE(allZero(buf));
		EXPECT_EQ(failing.calls, calls);
	}
}

TEST(AudioStreamTest, NotifierSignalsOncePerTickWithTheTickResult)
{
	TestStream stream;
	Recorder rec;
	rec.attach(stream);
	// Guards results, which the notifier's thread fills while the test reads its size.
	std::mutex m;
	std::vector<int> results;
	std::thread::id caller = std::this_thread::get_id();
	// Starts true and is cleared by any signal that arrives on the thread playing the buffers,
	// where a slow slot would hold up the sound.
	std::atomic<bool> onOtherThread{true};
	QObject::connect(
		&stream, &AudioStream::streamInterrupted, &stream,
		[&](int r) {
			std::lock_guard<std::mutex> lock(m);
			results.push_back(r);
			if (std::this_thread::get_id() == caller) onOtherThread = false;
		},
		Qt::DirectConnection);
	stream.initialize(1000, 40, 100, "Test", "", nullptr);  // 10 frames per tick
	stream.start();
	// Each buffer is exactly one tick long, so each round brings one tick and one signal.
	for (int i = 0; i < 5; ++i) {
		playBuffer(stream, 10);
		// Wait for the signal so each one carries its own tick's result.
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
		while (std::chrono::steady_clock::now() < deadline) {
			{
				// Held only for the check and not during the sleep, or the slot could not add its
				// result.
				std::lock_guard<std::mutex> lock(m);
				if (results.size() == static_cast<size_t>(i + 1)) break;
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
	}
	std::lock_guard<std::mutex> lock(m);
	EXPECT_EQ(results, (std::vector<int>{1, 2, 3, 4, 5}));
	EXPECT_TRUE(onOtherThread);
}

TEST(AudioStreamTest, TicksCountAsSignalledOnlyOnceTheNotifierEmittedEachOne)
{
	TestStream stream;
	Recorder rec;
	rec.attach(stream);
	// The notifier's first emit waits until the test lets it go, so the ticks behind it stay
	// unsignalled for as long as the test looks.
	std::promise<void> release;
	std::shared_future<void> released = release.get_future().share();
	std::atomic<int> emitted{0};
	QObject::connect(
		&stream, &AudioStream::streamInterrupted, &stream,
		[&](int) {
			// The count goes up before the wait, so the test can see that the first emit has begun
			// while it is still held inside the slot.
			if (emitted.fetch_add(1) == 0) released.wait();
		},
		Qt::DirectConnection);
	stream.initialize(1000, 40, 100, "Test", "", nullptr);  // 10 frames per tick
	stream.start();
	EXPECT_TRUE(stream.ticksSignalled()) << "no tick yet";
	// Three ticks, at frames 0, 10 and 20. The first is held in its emit and the other two queue
	// behind it.
	playBuffer(stream, 30);
	ASSERT_EQ(rec.tickFrames.size(), 3u);
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
	while (emitted.load() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
	ASSERT_EQ(emitted.load(), 1) << "the notifier did not start on the first tick";
	// An emit that has begun does not count: the slot may still be working on the tick.
	EXPECT_FALSE(stream.ticksSignalled()) << "the first tick's emit has not returned";
	release.set_value();
	while (!stream.ticksSignalled() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
	EXPECT_TRUE(stream.ticksSignalled());
	EXPECT_EQ(emitted.load(), 3) << "signalled before every tick's signal went out";
	playBuffer(stream, 10);
	// The notifier may already have emitted the fourth tick, so either answer is allowed. Only
	// "signalled" together with a count still at 3 is wrong.
	EXPECT_FALSE(stream.ticksSignalled() && emitted.load() == 3) << "a new tick counts as signalled before its emit";
	while (!stream.ticksSignalled() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
	EXPECT_EQ(emitted.load(), 4);
}

TEST(AudioStreamTest, FramesPerTickIsNeverZero)
{
	struct Case
	{
		uint32_t rate, tickRate, expected;
	};
	// A rate of 0 gives a tick rate of 1 Hz, hence 44100 / 1. Where the division gives 0, as in
	// 100 / 101 or 0 / 1, the result is raised to 1, because a tick of no frames would never let
	// the rendering advance.
	const Case cases[] = {
		{44100, 60, 735}, {48000, 60, 800}, {55466, 60, 924}, {44100, 0, 44100}, {100, 101, 1}, {0, 0, 1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.rate << " / " << c.tickRate);
		EXPECT_EQ(AudioStream::framesPerTick(c.rate, c.tickRate), c.expected);
	}
}
}
