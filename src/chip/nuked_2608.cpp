/*
 * Records the start parameters before the shared adapter starts, and resets only an existing core.
 */
#include "chip/nuked_2608.h"
#include "chip/emu/ym2608.h"

namespace chip
{
int Nuked2608::startDevice(int clock, int& rateSsg, uint32_t dramSize)
{
	clock_ = clock;
	dramSize_ = dramSize;
	return Ym2608KitAdapter::startDevice(clock, rateSsg, dramSize);
}

void Nuked2608::resetDevice()
{
	if (core_) core_->reset();
}
}
