#pragma once
#include <cstdint>
#include "chip/ym2608_kit_adapter.h"

namespace chip
{
// The core choice "Nuked OPN-Mod": it keeps the clock and memory
// size it was started with and restarts from them on reset.
class Nuked2608 final : public Ym2608KitAdapter
{
public:
	// Scaled as the MAME choice.
	static constexpr Scaling kScaling = {1, 2, 1};

	Nuked2608() : Ym2608KitAdapter(kScaling) {}
	int startDevice(int clock, int& rateSsg, uint32_t dramSize) override;
	void resetDevice() override;

	int clock() const { return clock_; }
	uint32_t dramSize() const { return dramSize_; }

private:
	int clock_ = 0;
	uint32_t dramSize_ = 0;
};
}
