#include <benchmark/benchmark.h>

#include <vector>

#include "chip/emu/ym2608.h"

namespace
{
constexpr uint32_t kClock = 7987200;

// All six FM channels keyed: algorithm 4, feedback 5, LFO on, every operator with AM, AMS and PMS set.
void keyAllChannels(emu::Ym2608& chip)
{
	chip.write(0x29, 0x80);  // six FM channels, as the program sets the chip up
	chip.write(0x22, 0x08 | 3);
	const int slot[4] = {0, 8, 4, 12};
	for (int ch = 0; ch < 6; ++ch) {
		const uint32_t base = (ch >= 3 ? 0x100u : 0u) + static_cast<uint32_t>(ch % 3);
		chip.write(base + 0xB0, (5 << 3) | 4);
		chip.write(base + 0xB4, 0xC0 | (2 << 4) | 5);
		for (int op = 0; op < 4; ++op) {
			const uint32_t o = base + static_cast<uint32_t>(slot[op]);
			chip.write(o + 0x30, static_cast<uint8_t>(0x10 * (op & 3) | (op + 1)));
			chip.write(o + 0x40, (op & 1) ? 0x08 : 0x20);
			chip.write(o + 0x50, 0x5F);
			chip.write(o + 0x60, 0x85);
			chip.write(o + 0x70, 0x02);
			chip.write(o + 0x80, 0x27);
			chip.write(o + 0x90, 0x00);
		}
		const int fnum = 600 + 80 * ch;
		chip.write(base + 0xA4, static_cast<uint8_t>((4 << 3) | (fnum >> 8)));
		chip.write(base + 0xA0, static_cast<uint8_t>(fnum & 0xFF));
		chip.write(0x28, static_cast<uint8_t>(0xF0 | (ch < 3 ? ch : ch + 1)));
	}
}

// Ten seconds of chip time through the FM part; the counter is the multiple of real time.
void BM_FmTenSecondsSixChannels(benchmark::State& state)
{
	emu::Ym2608 chip(kClock, 262144);
	keyAllChannels(chip);
	const size_t total = static_cast<size_t>(chip.fmRate()) * 10;
	constexpr size_t kBlock = 1024;
	std::vector<int32_t> left(kBlock);
	std::vector<int32_t> right(kBlock);
	for (auto _ : state) {
		for (size_t done = 0; done < total; done += kBlock) {
			chip.generateFm(left.data(), right.data(), std::min(kBlock, total - done));
		}
		benchmark::DoNotOptimize(left.data());
		benchmark::ClobberMemory();
	}
	state.counters["x_realtime"] = benchmark::Counter(10.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FmTenSecondsSixChannels)->Unit(benchmark::kMillisecond);
}
