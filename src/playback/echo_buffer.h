#pragma once

#include <array>
#include <cstddef>
#include "module/note.h"

// The last notes keyed on in one channel, newest first. A fixed ring, so a key-on on the
// audio thread never allocates.
class EchoBuffer
{
public:
	static constexpr size_t CAPACITY = 4;

	void push(const Note& note) noexcept
	{
		head_ = (head_ + CAPACITY - 1) % CAPACITY;
		notes_[head_] = note;
		if (size_ < CAPACITY) ++size_;
	}

	void clear() noexcept { size_ = 0; }
	size_t size() const noexcept { return size_; }
	bool empty() const noexcept { return size_ == 0; }

	// k = 0 is the newest; the caller checks k < size().
	const Note& at(size_t k) const noexcept { return notes_[(head_ + k) % CAPACITY]; }
	// The newest note, or C-0 when nothing has been keyed on.
	Note latest() const noexcept { return size_ ? at(0) : Note(); }

private:
	std::array<Note, CAPACITY> notes_{};
	size_t head_ = 0;
	size_t size_ = 0;
};
