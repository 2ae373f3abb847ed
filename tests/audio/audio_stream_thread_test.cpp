#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <future>
#include <mutex>
#include <thread>
#include <vector>
#include "audio/audio_stream.h"
#include "audio/test_stream.h"
#include "audio/tick_queue.h"

namespace
{
using audio_test::TestStream;

constexpr uint32_t FRAMES_PER_TICK = 10;

// Ticks that return the results given, in turn, and render silence.
struct Script
{
	std::vector<int> results;
	size_t next = 0;

	static bool generate(int16_t* stream, size_t nFrames, void*)
	{
		for (size_t i = 0; i < nFrames * 2; ++i) stream[i] = 0;
		return true;
	}
	static int tick(void* user)
	{
		auto* self = static_cast<Script*>(user);
		return self->next < self->results.size() ? self->results[self->next++] : 0;
	}
};

// A stream whose notifier runs late: a slot connected directly holds the notifier thread on
// its first signal until the test lets it go, and records every result it is given.
class LateNotifierStream
{
public:
	LateNotifierStream()
		: released_(release_.get_future().share())
	{
		QObject::connect(
			&stream, &AudioStream::streamInterrupted, &stream,
			[this](int result) {
				{
					std::lock_guard<std::mutex> lock(mutex_);
					results_.push_back(result);
				}
				if (calls_.fetch_add(1) == 0) released_.wait();
			},
			Qt::DirectConnection);
	}
	// The stream goes first and ends its notifier, which must not be held then.
	~LateNotifierStream() { letGo(); }

	// Waits until the notifier has been called this often; false after a minute (a hang).
	bool waitForCalls(int n) const
	{
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
		while (calls_.load() < n) {
			if (std::chrono::steady_clock::now() > deadline) return false;
			std::this_thread::yield();
		}
		return true;
	}
	void letGo()
	{
		if (let_) return;
		let_ = true;
		release_.set_value();
	}
	std::vector<int> results() const
	{
		std::lock_guard<std::mutex> lock(mutex_);
		return results_;
	}

private:
	std::promise<void> release_;
	std::shared_future<void> released_;
	bool let_ = false;
	std::atomic<int> calls_{0};
	mutable std::mutex mutex_;
	std::vector<int> results_;

public:
	// Last, so that it is destroyed first, while what its slot uses is still there.
	TestStream stream;
};

bool waitUntilSignalled(const TestStream& stream)
{
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
	while (!stream.ticksSignalled()) {
		if (std::chrono::steady_clock::now() > deadline) return false;
		std::this_thread::yield();
	}
	return true;
}

void pullTicks(TestStream& stream, size_t ticks)
{
	// Several ticks to a buffer, as a device buffer of some milliseconds holds.
	std::vector<int16_t> buf(2 * 7 * FRAMES_PER_TICK);
	while (ticks > 0) {
		const size_t n = std::min<size_t>(ticks, 7);
		ASSERT_TRUE(stream.generate(buf.data(), static_cast<uint32_t>(n * FRAMES_PER_TICK)));
		ticks -= n;
	}
}

void startStream(TestStream& stream, Script& script)
{
	stream.setGenerateCallback(&Script::generate, &script);
	stream.setTickUpdateCallback(&Script::tick, &script);
	stream.initialize(1000, 40, 1000 / FRAMES_PER_TICK, "Test", "", nullptr);
	stream.start();
}

// The signals given, in order, are those expected.
void expectSignals(const std::vector<int>& got, const std::vector<int>& expected)
{
	ASSERT_EQ(got.size(), expected.size()) << "signals";
	for (size_t i = 0; i < got.size(); ++i) {
		if (got[i] != expected[i]) {
			ADD_FAILURE() << "signal " << i << " carries " << got[i] << " where its tick gave " << expected[i];
			return;
		}
	}
}

// Results as the facade gives them: a new step (0) every third tick, the ticks left of the
// step in between, and stopped (-1) at the end.
std::vector<int> songTicks(size_t n)
{
	std::vector<int> r;
	for (size_t i = 0; i < n; ++i) r.push_back(i + 5 >= n ? -1 : i % 3 == 0 ? 0 : static_cast<int>(3 - i % 3));
	return r;
}
}

// The window moves its position on a new step's signal: when the notifier runs late, each
// queued signal must still carry its own tick's result, not the latest one.
TEST(AudioStreamThreads, EveryTickSignalsItsOwnResultInOrderWhileTheNotifierRunsLate)
{
	LateNotifierStream late;
	TestStream& stream = late.stream;
	Script script{songTicks(1000)};
	startStream(stream, script);

	pullTicks(stream, 1);
	ASSERT_TRUE(late.waitForCalls(1)) << "the notifier did not start on the first tick";
	pullTicks(stream, script.results.size() - 1);
	EXPECT_FALSE(stream.ticksSignalled());
	late.letGo();
	ASSERT_TRUE(waitUntilSignalled(stream)) << "the ticks behind the late one were never signalled";

	expectSignals(late.results(), script.results);
}

// More ticks than the queue holds behind a notifier that does not run: the audio thread goes on
// without waiting, and the ticks that found the queue full reach the window as one signal once
// it has room, keeping a step or a stop among them, which the window acts on.
TEST(AudioStreamThreads, TicksBeyondAFullQueueSignalOnceWithTheirLastStepOrStop)
{
	const struct
	{
		const char* name;
		std::vector<int> beyond;  // the results of the ticks that find the queue full
		int signalled;
	} cases[] = {
		{"one tick", {5}, 5},
		{"counts keep the last", {3, 2, 1}, 1},
		{"a new step outlasts the counts after it", {2, 0, 2, 1}, 0},
		{"a stop outlasts the counts after it", {1, -1, 3}, -1},
		{"the last of steps and stops", {0, 2, -1, 0, 1}, 0},
	};
	constexpr size_t QUEUED = TickQueue::CAPACITY;
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		LateNotifierStream late;
		TestStream& stream = late.stream;
		// The tick held up in the notifier, a full queue behind it, the case's ticks, and one
		// more after the notifier has caught up.
		Script script;
		script.results.push_back(100);
		for (size_t i = 0; i < QUEUED; ++i) script.results.push_back(1000 + static_cast<int>(i));
		script.results.insert(script.results.end(), c.beyond.begin(), c.beyond.end());
		script.results.push_back(7);
		startStream(stream, script);

		pullTicks(stream, 1);
		ASSERT_TRUE(late.waitForCalls(1)) << "the notifier did not start on the first tick";
		pullTicks(stream, QUEUED + c.beyond.size());
		late.letGo();
		ASSERT_TRUE(late.waitForCalls(static_cast<int>(1 + QUEUED)));
		EXPECT_FALSE(stream.ticksSignalled()) << "ticks that found the queue full count as signalled";
		pullTicks(stream, 1);
		ASSERT_TRUE(waitUntilSignalled(stream)) << "the ticks held back were never signalled";

		std::vector<int> expected(script.results.begin(), script.results.begin() + 1 + QUEUED);
		expected.push_back(c.signalled);
		expected.push_back(7);
		expectSignals(late.results(), expected);
	}
}
