/*
 * Checks PreciseTimer, which calls a function again and again from a worker thread. The timing
 * tests give it a recorder that notes the moment and the thread of a call under a mutex, wait
 * until enough calls have come, and compare neighbouring moments. Gaps are held to firm lower
 * bounds, since a busy machine may delay a call but the timer must not make one early; upper
 * bounds are loose. The recorded moments are read after stop(), with the mutex held.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>
#include <pthread.h>
#include <signal.h>
#include "audio/precise_timer.h"

namespace
{
using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// Collects the time of every call and the thread it came on.
struct Calls
{
	std::mutex m;
	std::vector<Clock::time_point> times;
	std::atomic<pthread_t> worker{};
	std::atomic<bool> sawWorker{false};

	std::function<void()> function()
	{
		return [this] {
			// Stored before the time is added, so once waitFor has seen a call, worker already
			// names its thread.
			worker = pthread_self();
			sawWorker = true;
			std::lock_guard<std::mutex> lock(m);
			times.push_back(Clock::now());
		};
	}
	size_t count()
	{
		std::lock_guard<std::mutex> lock(m);
		return times.size();
	}
	// Polls once a millisecond and gives up at the limit, so a timer that does not fire fails the
	// test instead of hanging it.
	bool waitFor(size_t n, milliseconds limit = milliseconds(5000))
	{
		const auto deadline = Clock::now() + limit;
		while (count() < n) {
			if (Clock::now() > deadline) return false;
			std::this_thread::sleep_for(milliseconds(1));
		}
		return true;
	}
};

TEST(PreciseTimerTest, CallsTheFunctionEveryIntervalOnItsOwnThread)
{
	const int interval = 16666;  // 60 Hz
	PreciseTimer timer;
	Calls calls;
	timer.setFunction(calls.function());
	ASSERT_TRUE(timer.setInterval(interval));
	// Taken before start(), so the first period can only measure longer than it was, not shorter.
	const auto started = Clock::now();
	ASSERT_TRUE(timer.start());
	ASSERT_TRUE(calls.waitFor(6));
	timer.stop();

	EXPECT_FALSE(pthread_equal(calls.worker.load(), pthread_self()));
	std::lock_guard<std::mutex> lock(calls.m);
	// A period is never shorter than the interval; the first call ends the
	// first period.
	EXPECT_GE(calls.times[0] - started, microseconds(interval));
	for (size_t i = 1; i < calls.times.size(); ++i) {
		SCOPED_TRACE(i);
		EXPECT_GE(calls.times[i] - calls.times[i - 1], microseconds(interval));
	}
	// And the calls keep coming at about that pace (a loose bound: the
	// machine may be busy).
	const auto span = calls.times.back() - calls.times.front();
	// Six calls have five gaps, for example, which gives a limit of 5 * 16666 * 4 = 333320
	// microseconds.
	EXPECT_LT(span, microseconds(interval) * (calls.times.size() - 1) * 4);
}

void ignoreSignal(int)
{
}

TEST(PreciseTimerTest, InterruptedSleepsSleepOnForTheRest)
{
	// A handler without SA_RESTART: each signal cuts the worker's sleep short.
	struct sigaction action = {};
	action.sa_handler = &ignoreSignal;
	sigemptyset(&action.sa_mask);
	action.sa_flags = 0;
	struct sigaction previous = {};
	ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);

	const auto interval = milliseconds(150);
	PreciseTimer timer;
	Calls calls;
	timer.setFunction(calls.function());
	timer.setInterval(static_cast<int>(microseconds(interval).count()));
	ASSERT_TRUE(timer.start());
	ASSERT_TRUE(calls.waitFor(1));

	// Pepper the next sleeps with signals.
	const pthread_t worker = calls.worker.load();
	// Two periods are 300 ms; at a signal every 5 ms or so that makes up to about 60, well over
	// the 10 asked for below.
	const auto until = Clock::now() + 2 * interval;
	int sent = 0;
	while (Clock::now() < until) {
		pthread_kill(worker, SIGUSR1);
		++sent;
		std::this_thread::sleep_for(milliseconds(5));
	}
	ASSERT_TRUE(calls.waitFor(3));
	timer.stop();
	// Put back only once the worker has stopped, because the default action of SIGUSR1 ends the
	// process.
	sigaction(SIGUSR1, &previous, nullptr);

	EXPECT_GT(sent, 10);
	std::lock_guard<std::mutex> lock(calls.m);
	for (size_t i = 1; i < calls.times.size(); ++i) {
		SCOPED_TRACE(i);
		// A sleep that ended at its first signal would leave a gap of about 5 ms here instead of
		// 150.
		EXPECT_GE(calls.times[i] - calls.times[i - 1], interval);
	}
}

TEST(PreciseTimerTest, RefusesAPeriodOfZeroOrBelow)
{
	struct Case
	{
		int value;
		bool accepted;
	};
	const Case cases[] = {{0, false}, {-1, false}, {-1000000, false}, {1, true}, {16666, true}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.value);
		PreciseTimer timer;
		// A known good period first, so that a refused value can be seen to leave it at 5000.
		ASSERT_TRUE(timer.setInterval(5000));
		EXPECT_EQ(timer.setInterval(c.value), c.accepted);
		EXPECT_EQ(timer.getInterval(), c.accepted ? c.value : 5000);
	}
}

TEST(PreciseTimerTest, StartNeedsAFunctionAndAPeriodAndIsNotDoubled)
{
	// Declared outside the blocks so that it outlives the timers; the last one is still running
	// when its block ends.
	Calls calls;
	{
		PreciseTimer timer;
		timer.setFunction(calls.function());
		EXPECT_FALSE(timer.start()) << "no period set";
		EXPECT_FALSE(timer.isRunning());
	}
	{
		PreciseTimer timer;
		timer.setInterval(1000);
		EXPECT_FALSE(timer.start()) << "no function set";
		EXPECT_FALSE(timer.isRunning());
	}
	{
		PreciseTimer timer;
		timer.setInterval(1000);
		timer.setFunction(calls.function());
		EXPECT_TRUE(timer.start());
		EXPECT_FALSE(timer.start()) << "already running";
		EXPECT_TRUE(timer.isRunning());
		timer.stop();
		EXPECT_FALSE(timer.isRunning());
		timer.stop();  // stopping a stopped timer does nothing
		EXPECT_TRUE(timer.start()) << "a stopped timer starts again";
		EXPECT_TRUE(calls.waitFor(1));
	}
}

TEST(PreciseTimerTest, StopEndsPromptlyAndNoCallFollows)
{
	const auto interval = milliseconds(40);
	PreciseTimer timer;
	Calls calls;
	timer.setFunction(calls.function());
	timer.setInterval(static_cast<int>(microseconds(interval).count()));
	ASSERT_TRUE(timer.start());
	ASSERT_TRUE(calls.waitFor(2));

	const auto before = Clock::now();
	timer.stop();
	// At most the sleep under way and one more call.
	EXPECT_LT(Clock::now() - before, interval * 5);
	const size_t after = calls.count();
	// Three periods, 120 ms, are long enough for a worker that was still alive to show itself with
	// another call.
	std::this_thread::sleep_for(interval * 3);
	EXPECT_EQ(calls.count(), after);
}

TEST(PreciseTimerTest, NewPeriodAppliesFromTheNextSleep)
{
	PreciseTimer timer;
	Calls calls;
	timer.setFunction(calls.function());
	timer.setInterval(5000);
	ASSERT_TRUE(timer.start());
	ASSERT_TRUE(calls.waitFor(3));
	timer.setInterval(200000);
	// Counted after the change, so the call at index changedAt ends the sleep under way. With
	// changedAt 3, the first gap checked is the one from times[3] to times[4].
	const size_t changedAt = calls.count();
	ASSERT_TRUE(calls.waitFor(changedAt + 3));
	timer.stop();
	std::lock_guard<std::mutex> lock(calls.m);
	// The sleep under way may still be a short one; the ones after are long.
	for (size_t i = changedAt + 1; i < calls.times.size(); ++i) {
		SCOPED_TRACE(i);
		EXPECT_GE(calls.times[i] - calls.times[i - 1], milliseconds(200));
	}
}
}
