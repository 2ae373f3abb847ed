/*
 * Runs a worker thread that sleeps for the interval, then calls the function, so the real period
 * is the interval plus the call's own time. Set both before start().
 */
#include "audio/precise_timer.h"

#include <cerrno>
#include <ctime>

PreciseTimer::PreciseTimer() : interval_(0), isRunning_(false)
{
}

PreciseTimer::~PreciseTimer()
{
	stop();
}

bool PreciseTimer::setInterval(int microseconds)
{
	if (microseconds <= 0) return false;
	interval_ = microseconds;
	return true;
}

int PreciseTimer::getInterval() const
{
	return interval_;
}

void PreciseTimer::setFunction(std::function<void()> function)
{
	function_ = std::move(function);
}

bool PreciseTimer::start()
{
	if (thread_.joinable() || !function_ || interval_ <= 0) return false;
	// Set before the thread exists, or the worker could see false and leave at once.
	isRunning_ = true;
	thread_ = std::thread(&PreciseTimer::run, this);
	return true;
}

void PreciseTimer::stop()
{
	if (!thread_.joinable()) return;
	isRunning_ = false;
	// After the join the thread is no longer joinable, which lets start() run again.
	thread_.join();
}

bool PreciseTimer::isRunning() const
{
	return isRunning_;
}

void PreciseTimer::run()
{
	while (isRunning_) {
		const int us = interval_;
		if (us > 0) {
			// Nanoseconds must stay below one second: 1500000 us becomes 1 s and 500000000 ns.
			timespec request{us / 1000000, static_cast<long>(us % 1000000) * 1000};
			timespec remaining{};
			// A signal cuts the sleep short: sleep on for what is left, so a
			// period never ends early.
			while (nanosleep(&request, &remaining) == -1 && errno == EINTR) request = remaining;
		}
		function_();
	}
}
