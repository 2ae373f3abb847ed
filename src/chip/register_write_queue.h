#pragma once
#include <cstddef>
#include <memory>
#include "chip/register_write.h"

namespace chip
{
// First-in first-out queue of register writes in a ring reserved once, so that queueing and
// applying writes allocate nothing.
class RegisterWriteQueue
{
public:
	explicit RegisterWriteQueue(size_t capacity);

	bool empty() const { return count_ == 0; }
	bool full() const { return count_ == capacity_; }
	size_t size() const { return count_; }
	size_t capacity() const { return capacity_; }
	// False, and nothing stored, when full.
	bool push(const RegisterWrite& w);
	// Precondition: not empty.
	RegisterWrite pop();
	void clear();

private:
	std::unique_ptr<RegisterWrite[]> ring_;
	size_t capacity_;
	size_t head_ = 0;
	size_t count_ = 0;
};
}
