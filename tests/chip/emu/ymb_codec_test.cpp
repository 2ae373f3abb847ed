/*
 * Checks the ADPCM codec against known bytes, its step rule, a full-scale jump, sine waves and an
 * odd sample count. Two helpers size the buffers at two samples to a byte, so the tests can
 * compare plain vectors. Decoding starts from predictor 0 and step 127, the state the step test
 * sets by hand, which is why both reach 4109 after codes 7, 7, 7, 4.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "chip/emu/ymb_codec.h"

namespace
{
std::vector<uint8_t> encode(const std::vector<int16_t>& pcm)
{
	std::vector<uint8_t> out(pcm.size() / 2, 0);
	codec::ymb_encode(pcm.data(), pcm.size(), out.data());
	return out;
}

std::vector<int16_t> decode(const std::vector<uint8_t>& adpcm)
{
	std::vector<int16_t> out(adpcm.size() * 2);
	codec::ymb_decode(adpcm.data(), out.size(), out.data());
	return out;
}
}

TEST(YmbCodec, KnownRunsEncodeAndDecodeAsTheChipDoes)
{
	struct Case
	{
		const char* name;
		std::vector<int16_t> pcm;
		std::vector<uint8_t> bytes;
		std::vector<int16_t> decoded;
	};
	// The high nibble comes first. In the ramp, code 7 adds 15/8 of the step: 127 * 15 / 8 = 238,
	// then the step has grown to 303 and adds 568, giving 806. An empty decoded list skips the
	// decode check.
	const Case cases[] = {
		{ "digital silence", { 0, 0, 0, 0, 0, 0, 0, 0 }, { 0x08, 0x08, 0x08, 0x08 }, { 15, 0, 15, 0, 15, 0, 15, 0 } },
		{ "rising ramp", { 1000, 2000, 3000, 4000 }, { 0x77, 0x74 }, { 238, 806, 2163, 4109 } },
		{ "minus one rounds down to minus eight", { -1, -8, -8, -8 }, { 0x80, 0x80 }, {} },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		const auto bytes = encode(c.pcm);
		EXPECT_EQ(bytes, c.bytes);
		if (!c.decoded.empty()) {
			EXPECT_EQ(decode(bytes), c.decoded);
		}
	}
	EXPECT_EQ(decode({ 0x00 }), (std::vector<int16_t>{ 15, 30 })) << "a cleared byte";
}

TEST(YmbCodec, StepAdaptsAndStaysInRange)
{
	int16_t predictor = 0;
	int16_t step = 127;
	for (uint8_t code : { 7, 7, 7, 4 }) {
		codec::ymb_step(code, &predictor, &step);
	}
	EXPECT_EQ(predictor, 4109);
	EXPECT_EQ(step, 2081);

	// Any code stream keeps the predictor in 16 bits and the step within 127..24576.
	std::mt19937 rng(7);
	for (int i = 0; i < 200000; ++i) {
		// Long runs of one sign drive the predictor into its limits.
		const uint8_t code = static_cast<uint8_t>((i / 500) % 2 ? (rng() & 0x0F) | 8 : rng() & 0x07);
		codec::ymb_step(code, &predictor, &step);
		ASSERT_GE(step, 127);
		ASSERT_LE(step, 24576);
	}
	// A wrap would not show in the loop, as an int16_t cannot leave its range. Here code 7 adds
	// 24576 * 15 / 8 = 46080 to 32767, and the predictor must clamp.
	predictor = 32767;
	step = 24576;
	codec::ymb_step(7, &predictor, &step);
	EXPECT_EQ(predictor, 32767);
	EXPECT_EQ(step, 24576);
}

TEST(YmbCodec, FullScaleJumpDownGivesTheLargestNegativeCode)
{
	// Climb near the top with large codes, then ask for the bottom.
	std::vector<int16_t> pcm(40, 32767);
	pcm.push_back(-32768);
	pcm.push_back(-32768);
	const auto bytes = encode(pcm);
	// Sample 40, the first at the bottom, is the high nibble of byte 20; 15 is the sign bit 8 plus
	// the largest magnitude 7.
	EXPECT_EQ(bytes[20] >> 4, 15);
}

TEST(YmbCodec, DecodedSineFollowsTheInput)
{
	struct Case
	{
		double amplitude;
		double period;
		double minSnrDb;
	};
	const Case cases[] = { { 20000, 64, 25 }, { 2000, 40, 20 }, { 30000, 200, 30 } };
	for (const auto& c : cases) {
		SCOPED_TRACE("amplitude " + std::to_string(c.amplitude) + " period " + std::to_string(c.period));
		std::vector<int16_t> pcm(8000);
		for (size_t i = 0; i < pcm.size(); ++i) {
			pcm[i] = static_cast<int16_t>(c.amplitude * std::sin(6.283185307 * i / c.period));
		}
		const auto back = decode(encode(pcm));
		double sig = 0;
		double err = 0;
		// Skip the start, where the step is still growing.
		for (size_t i = 200; i < pcm.size(); ++i) {
			sig += double(pcm[i]) * pcm[i];
			err += (double(pcm[i]) - back[i]) * (double(pcm[i]) - back[i]);
		}
		EXPECT_GT(10 * std::log10(sig / err), c.minSnrDb);
	}
}

TEST(YmbCodec, OddCountDropsTheLastCode)
{
	const int16_t pcm[3] = { 1000, 2000, 3000 };
	// Zeroed so that a stray nibble from the unpaired third sample would show in the second byte.
	uint8_t out[2] = { 0, 0 };
	codec::ymb_encode(pcm, 3, out);
	EXPECT_EQ(out[0], 0x77);
	EXPECT_EQ(out[1], 0x00);
}
