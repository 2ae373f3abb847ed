#pragma once
#include <cstdint>

namespace io
{
// Chip-volume word of the VGM extra header (bit 15 set: relative volume).
struct VgmMix
{
	uint16_t volume;
};
}
