/*
 * Sizes the output for the chip's codec, which writes through raw pointers, and skips the call
 * when there is nothing to convert.
 */
#include "gui/instrument_editor/adpcm/adpcm_sample_codec.h"

#include "chip/emu/ymb_codec.h"

namespace adpcm_sample
{
std::vector<int16_t> decode(const std::vector<uint8_t>& adpcm)
{
	std::vector<int16_t> pcm(adpcm.size() * 2);
	if (!adpcm.empty()) codec::ymb_decode(adpcm.data(), pcm.size(), pcm.data());
	return pcm;
}

std::vector<uint8_t> encodeEdited(const std::vector<int16_t>& pcm)
{
	std::vector<uint8_t> adpcm(pcm.size() / 2, 0);
	// Five samples give 2 bytes, and the codec is told 4 samples, leaving out the fifth.
	if (!adpcm.empty()) codec::ymb_encode(pcm.data(), adpcm.size() * 2, adpcm.data());
	return adpcm;
}

std::vector<uint8_t> encodeImported(const std::vector<int16_t>& pcm)
{
	std::vector<uint8_t> adpcm((pcm.size() + 1) / 2, 0);
	if (!pcm.empty()) codec::ymb_encode(pcm.data(), pcm.size(), adpcm.data());
	return adpcm;
}
}
