#pragma once

#include <array>
#include <cstddef>
#include "module/effect.h"

// One step's effects of one kind of store, at most one per EffectType: a later effect of a
// kind replaces the earlier one and moves to the end, so effects run in the order of their
// last occurrence. Fixed storage (one slot per kind), so the audio thread never allocates.
class EffectMemory
{
public:
	static constexpr size_t CAPACITY = static_cast<size_t>(EffectType::ExtendedVolumeSlide) + 1;

	void enqueue(const Effect& e) noexcept
	{
		for (size_t i = 0; i < count_; ++i) {
			if (effects_[i].type == e.type) {
				eraseAt(i);
				break;
			}
		}
		effects_[count_++] = e;

		// An auto-envelope shape must follow the envelope-period writes of its step.
		if (e.type == EffectType::HardEnvHighPeriod || e.type == EffectType::HardEnvLowPeriod) {
			for (size_t i = 0; i + 1 < count_; ++i) {
				if (effects_[i].type == EffectType::AutoEnvelope) {
					Effect autoEnv = effects_[i];
					eraseAt(i);
					effects_[count_++] = autoEnv;
					break;
				}
			}
		}
	}

	void clear() noexcept { count_ = 0; }
	bool empty() const noexcept { return count_ == 0; }
	size_t size() const noexcept { return count_; }
	const Effect* begin() const noexcept { return effects_.data(); }
	const Effect* end() const noexcept { return effects_.data() + count_; }

	// Removes every stored effect for which pred is true, keeping the order of the rest.
	template <class Pred>
	void removeIf(Pred pred) noexcept
	{
		size_t w = 0;
		for (size_t r = 0; r < count_; ++r) {
			if (!pred(effects_[r])) effects_[w++] = effects_[r];
		}
		count_ = w;
	}

private:
	// Every slot below count_ holds a distinct kind, so count_ never exceeds the kind count.
	std::array<Effect, CAPACITY> effects_{};
	size_t count_ = 0;

	void eraseAt(size_t i) noexcept
	{
		for (size_t j = i + 1; j < count_; ++j) effects_[j - 1] = effects_[j];
		--count_;
	}
};
