#pragma once
#include <cstdint>

namespace chip
{
// One queued register write of the chip.
struct RegisterWrite
{
	int32_t reg;   // the low 8 bits of the address
	uint8_t value;
	bool isPortA;  // address bit 8 was 0
};
}
