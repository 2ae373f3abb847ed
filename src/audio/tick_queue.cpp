#include "audio/tick_queue.h"

bool TickQueue::tryPush(const Entry& e) noexcept
{
	const uint64_t head = head_.load(std::memory_order_relaxed);
	if (head - tail_.load(std::memory_order_acquire) >= CAPACITY) return false;
	ring_[head & (CAPACITY - 1)] = e;
	head_.store(head + 1, std::memory_order_release);
	return true;
}

int TickQueue::push(int result) noexcept
{
	int ready = 0;
	if (held_.ticks > 0) {
		if (!tryPush(held_)) {
			// Still full: this tick joins the held ones. A step or a stop outlasts the counts
			// after it, so the window still hears of it.
			if (result <= 0 || held_.result > 0) held_.result = result;
			++held_.ticks;
			return 0;
		}
		held_ = Entry{};
		++ready;
	}
	if (tryPush(Entry{result, 1})) return ready + 1;
	held_ = Entry{result, 1};
	return ready;
}

bool TickQueue::pop(Entry& out) noexcept
{
	const uint64_t tail = tail_.load(std::memory_order_relaxed);
	if (tail == head_.load(std::memory_order_acquire)) return false;
	out = ring_[tail & (CAPACITY - 1)];
	tail_.store(tail + 1, std::memory_order_release);
	return true;
}
