#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "chip/emu/ym2608.h"
#include "chip/emu/ymb_codec.h"

// The whole YM2608 kit busy at once: six FM channels, three SSG channels with the
// envelope and noise, all six drums and a looping ADPCM-B sample.
// The "realtime" counter is seconds of chip time rendered per second of wall time.

namespace
{
constexpr uint32_t CLOCK = 7987200;
constexpr size_t RAM = 262144;

void setUpFm(emu::Ym2608& chip)
{
	chip.write(0x29, 0x80);  // six FM channels, as the program sets the chip up
	for (int ch = 0; ch < 6; ++ch) {
		const uint32_t base = (ch < 3 ? 0x000 : 0x100) + uint32_t(ch % 3);
		chip.write(base + 0xB0, 0x3C);  // feedback 7, algorithm 4
		chip.write(base + 0xB4, 0xC0);
		for (uint32_t op = 0; op < 4; ++op) {
			const uint32_t o = base + op * 4;
			chip.write(o + 0x30, uint8_t(0x01 + op));
			chip.write(o + 0x40, op % 2 ? 0x08 : 0x20);
			chip.write(o + 0x50, 0x1F);
			chip.write(o + 0x60, 0x05);
			chip.write(o + 0x70, 0x02);
			chip.write(o + 0x80, 0x24);
		}
		chip.write(base + 0xA4, uint8_t((4 << 3) | 0x02));
		chip.write(base + 0xA0, uint8_t(0x6A + ch * 16));
		static const uint8_t codes[6] = { 0, 1, 2, 4, 5, 6 };
		chip.write(0x28, uint8_t(0xF0 | codes[ch]));
	}
}

void setUpSsg(emu::Ym2608& chip)
{
	const uint8_t regs[][2] = { { 0x00, 0x8E }, { 0x02, 0x20 }, { 0x03, 0x01 }, { 0x04, 0x50 }, { 0x06, 0x08 },
		{ 0x07, 0x18 }, { 0x08, 0x10 }, { 0x09, 0x0C }, { 0x0A, 0x10 }, { 0x0B, 0x40 }, { 0x0C, 0x00 },
		{ 0x0D, 0x0E } };
	for (auto [r, v] : regs) {
		chip.write(r, v);
	}
}

void setUpAdpcm(emu::Ym2608& chip)
{
	std::vector<int16_t> pcm(16384);
	for (size_t i = 0; i < pcm.size(); ++i) {
		pcm[i] = int16_t(16000 * std::sin(6.283185307 * i / 37.0));
	}
	std::vector<uint8_t> bytes(pcm.size() / 2);
	codec::ymb_encode(pcm.data(), pcm.size(), bytes.data());
	const uint32_t stop = uint32_t((bytes.size() - 1) / 32);
	const uint8_t store[][2] = { { 0x10, 0x80 }, { 0x00, 0x61 }, { 0x00, 0x60 }, { 0x01, 0x02 }, { 0x0C, 0xFF },
		{ 0x0D, 0x1F }, { 0x02, 0x00 }, { 0x03, 0x00 }, { 0x04, uint8_t(stop) }, { 0x05, uint8_t(stop >> 8) } };
	for (auto [r, v] : store) {
		chip.write(0x100u | r, v);
	}
	for (uint8_t b : bytes) {
		chip.write(0x108, b);
	}
	const uint8_t play[][2] = { { 0x00, 0x21 }, { 0x09, 0x00 }, { 0x0A, 0x50 }, { 0x0B, 0xC0 }, { 0x00, 0xB0 },
		{ 0x01, 0xC2 } };
	for (auto [r, v] : play) {
		chip.write(0x100u | r, v);
	}
}

void BM_EmuKitTenSeconds(benchmark::State& state)
{
	emu::Ym2608 chip(CLOCK, RAM);
	setUpFm(chip);
	setUpSsg(chip);
	setUpAdpcm(chip);
	chip.write(0x11, 0x3F);
	for (uint32_t d = 0; d < 6; ++d) {
		chip.write(0x18 + d, 0xDF);
	}
	// Render in tick-sized blocks, keying the drums on every quarter second.
	const size_t fmBlock = chip.fmRate() / 60;
	const size_t ssgBlock = chip.ssgRate() / 60;
	std::vector<int32_t> left(fmBlock), right(fmBlock), ssg(ssgBlock);
	for (auto _ : state) {
		for (int tick = 0; tick < 600; ++tick) {
			if (tick % 15 == 0) {
				chip.write(0x10, 0x3F);
			}
			chip.generateFm(left.data(), right.data(), fmBlock);
			chip.generateSsg(ssg.data(), ssgBlock);
			benchmark::DoNotOptimize(left.data());
			benchmark::DoNotOptimize(ssg.data());
		}
	}
	state.counters["realtime"] = benchmark::Counter(10.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EmuKitTenSeconds)->Unit(benchmark::kMillisecond);
}
