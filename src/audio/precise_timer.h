#pragma once

#include <atomic>
#include <functional>
#include <thread>

// Calls a function periodically on a thread of its own. The playback clock
// when a real chip plays and the audio stream does not run.
class PreciseTimer
{
public:
	PreciseTimer();
	~PreciseTimer();

	PreciseTimer(const PreciseTimer&) = delete;
	PreciseTimer& operator=(const PreciseTimer&) = delete;

	// The period in microseconds, read by the worker before each sleep.
	// A period of 0 or below would spin the worker without pause, so it is
	// refused (false) and the previous period stays.
	bool setInterval(int microseconds);
	int getInterval() const;
	// Only while stopped: the worker calls the function unsynchronised.
	void setFunction(std::function<void()> function);
	// False, and nothing started, when already running, without a function
	// or without a period.
	bool start();
	// Waits for the worker: the sleep under way and one more call still happen.
	void stop();
	bool isRunning() const;

private:
	std::atomic<int> interval_;
	std::function<void()> function_;
	std::thread thread_;
	std::atomic<bool> isRunning_;

	void run();
};
