/*
 * Keeps register writes in arrival order in a fixed ring, tracking the oldest entry and a count,
 * so a full ring and an empty one stay distinct.
 */
#include "chip/register_write_queue.h"

namespace chip
{
RegisterWriteQueue::RegisterWriteQueue(size_t capacity)
	: ring_(std::make_unique<RegisterWrite[]>(capacity > 0 ? capacity : 1)), capacity_(capacity > 0 ? capacity : 1)
{
}

bool RegisterWriteQueue::push(const RegisterWrite& w)
{
	if (full()) return false;
	// With capacity 4, head 3 and count 2, tail is 5 and wraps to slot 1.
	size_t tail = head_ + count_;
	if (tail >= capacity_) tail -= capacity_;
	ring_[tail] = w;
	++count_;
	return true;
}

RegisterWrite RegisterWriteQueue::pop()
{
	RegisterWrite w = ring_[head_];
	if (++head_ == capacity_) head_ = 0;
	--count_;
	return w;
}

void RegisterWriteQueue::clear()
{
	head_ = 0;
	count_ = 0;
}
}
