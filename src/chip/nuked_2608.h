#pragma once
#include <cstdint>
#include "chip/ym2608_kit_adapter.h"

namespace chip
{
// The core choice "Nuked OPN-Mod": scaled as the MAME choice; it keeps the clock and memory
// size it was started with and restarts from them on reset.
class Nuked2608 final : public Ym2608KitAdapter
{
public:
	int startDevice(int clock, int& rateSsg, uint32_t dramSize) override;
	void resetDevice() override;

	int clock() const { return clock_; }
	uint32_t dramSize() const { return dramSize_; }

protected:
	int fmValue(int32_t coreSample) const override { return coreSample; }
	int ssgValue(int32_t coreSample) const override;

private:
	int clock_ = 0;
	uint32_t dramSize_ = 0;
};
}
