#pragma once

#include <cstdint>
#include <vector>

// The two length rules by which the sample editor moves between its PCM working copy and the
// stored ADPCM-B bytes, over the chip's own codec.
namespace adpcm_sample
{
// 2 x bytes samples; nothing for no bytes.
std::vector<int16_t> decode(const std::vector<uint8_t>& adpcm);
// An edited working copy: floor(n / 2) bytes, so fewer than two samples give none.
std::vector<uint8_t> encodeEdited(const std::vector<int16_t>& pcm);
// An imported recording: ceil(n / 2) bytes; an odd last sample leaves a zero byte.
std::vector<uint8_t> encodeImported(const std::vector<int16_t>& pcm);
}
