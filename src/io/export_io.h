#pragma once
#include <cstdint>
#include <vector>
#include "io/binary_container.h"
#include "io/gd3_tag.h"
#include "io/s98_tag.h"
#include "io/vgm_mix.h"

namespace io
{
// target: low four bits the FM chip (1 YM2608, 2 YM2612, 4 YM2203, 8 YM2610B, 0 none);
// 0x10 or 0x20 a separate AY-3-8910 or YM2149 for the SSG part.

// Appends a VGM 1.71 file around the recorded command bytes (without the end command).
// loopPoint is an offset into data; sample counts are at 44100 Hz. tag and mix may be null.
void writeVgm(BinaryContainer& out, int target, const std::vector<uint8_t>& data, uint32_t clock,
			  uint32_t rate, bool loopFlag, uint32_t loopPoint, uint32_t loopSamples,
			  uint32_t totalSamples, const GD3Tag* tag, const VgmMix* mix);

// Appends an S98 version 3 file around the recorded command bytes (without the end byte).
// rate is the number of sync ticks per second; loopPoint is an offset into data.
void writeS98(BinaryContainer& out, int target, const std::vector<uint8_t>& data, uint32_t clock,
			  uint32_t rate, bool loopFlag, uint32_t loopPoint, bool tagFlag, const S98Tag& tag);
}
