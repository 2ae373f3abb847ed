#pragma once

#include <atomic>

class QObject;

// Tells whether a grid is painting. A paint enters through the gate and is skipped while
// another is in progress; a frame that replaces the module under the grid waits until no
// paint runs. The gate opens again however the paint is left, exceptions included.
class PaintGate
{
public:
	class Pass
	{
	public:
		explicit Pass(PaintGate* gate) : gate_(gate) {}
		~Pass()
		{
			if (gate_) gate_->leave();
		}
		Pass(Pass&& other) noexcept : gate_(other.gate_) { other.gate_ = nullptr; }
		Pass(const Pass&) = delete;
		Pass& operator=(const Pass&) = delete;
		Pass& operator=(Pass&&) = delete;
		explicit operator bool() const noexcept { return gate_ != nullptr; }

	private:
		PaintGate* gate_;
	};

	// A pass that is empty when a paint is already in progress.
	Pass enter();
	int paintCount() const noexcept { return count_.load(); }
	// Waits until no paint runs. Paints run on the owner's thread, so waiting there would wait
	// for ever, and none can be running while that thread is here: it returns at once.
	void waitUntilIdle(const QObject& owner) const;

private:
	std::atomic<bool> free_{true};
	std::atomic<int> count_{0};

	void leave();
};
