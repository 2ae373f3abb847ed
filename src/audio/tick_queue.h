#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// Carries each tick's result from the audio thread to the tick notifier, in order, without a
// lock and without allocating: a fixed ring with one producer and one consumer.
//
// When the ring is full (the notifier is more than CAPACITY ticks behind, over a minute at
// 60 Hz) the producer still never waits: the ticks that do not fit are merged into one entry it
// holds back and hands over at the first tick after the notifier has made room. A merged entry
// keeps the last of its results that is 0 or below (the facade's new step or stop, which the
// window acts on), or else its last result (a count within a step), and counts every tick it
// stands for.
class TickQueue
{
public:
	static constexpr size_t CAPACITY = 4096;

	struct Entry
	{
		int result = 0;
		uint32_t ticks = 0;	 // the ticks this entry stands for: 1, or more when merged
	};

	TickQueue() = default;
	TickQueue(const TickQueue&) = delete;
	TickQueue& operator=(const TickQueue&) = delete;

	// Producer only. Queues a tick's result; returns how many entries became ready to pop (0, 1
	// or 2: a held-back merged entry may go out ahead of this one).
	int push(int result) noexcept;

	// Consumer only. Takes the oldest ready entry; false when there is none.
	bool pop(Entry& out) noexcept;

private:
	static_assert((CAPACITY & (CAPACITY - 1)) == 0, "the ring's indices wrap by a mask");

	std::array<Entry, CAPACITY> ring_{};
	// Entries ever pushed and ever popped; each written by one side only.
	alignas(64) std::atomic<uint64_t> head_{0};
	alignas(64) std::atomic<uint64_t> tail_{0};
	// The producer's own: ticks waiting for room, merged.
	alignas(64) Entry held_{};

	bool tryPush(const Entry& e) noexcept;
};
