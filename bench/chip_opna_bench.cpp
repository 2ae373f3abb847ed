#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <vector>
#include "chip/blip_resampler.h"
#include "chip/opna.h"
#include "chip/opna_emulator.h"

namespace
{
constexpr int kRate = 44100;
constexpr size_t kFramesPerTick = 735;  // 60 ticks per second

void write(chip::OPNA& opna, uint32_t address, uint8_t value)
{
	opna.setRegister(address, value);
}

// Every part busy: six FM voices, three SSG tones with noise and an envelope, the six
// rhythm sounds and the ADPCM channel playing a sample from its memory.
void startEverything(chip::OPNA& opna)
{
	opna.setImmediateWriteMode(true);
	write(opna, 0x29, 0x80);  // six FM channels
	for (uint32_t port = 0; port < 2; ++port) {
		for (uint32_t ch = 0; ch < 3; ++ch) {
			const uint32_t base = port * 0x100 + ch;
			write(opna, base + 0xB0, 0x04);  // algorithm 4, feedback 0
			// Left, right and centred voices, so the FM part is truly stereo.
			write(opna, base + 0xB4, ch == 0 ? 0x80 : ch == 1 ? 0x40 : 0xC0);
			for (uint32_t op = 0; op < 4; ++op) {
				const uint32_t slot = base + op * 4;
				write(opna, slot + 0x30, 0x01);
				write(opna, slot + 0x40, op & 1 ? 0x00 : 0x20);
				write(opna, slot + 0x50, 0x1F);
				write(opna, slot + 0x60, 0x05);
				write(opna, slot + 0x70, 0x02);
				write(opna, slot + 0x80, 0x24);
			}
			write(opna, base + 0xA4, uint8_t(0x20 + ch * 4));
			write(opna, base + 0xA0, 0x6A);
		}
	}
	for (uint8_t ch : {0, 1, 2, 4, 5, 6}) write(opna, 0x28, uint8_t(0xF0 | ch));
	// SSG: three tones, noise on channel C, envelope on channel B.
	write(opna, 0x00, 0xFE);
	write(opna, 0x02, 0x7F);
	write(opna, 0x04, 0x3F);
	write(opna, 0x06, 0x01);
	write(opna, 0x07, 0x18);
	write(opna, 0x08, 0x0F);
	write(opna, 0x09, 0x10);
	write(opna, 0x0A, 0x0C);
	write(opna, 0x0B, 0x00);
	write(opna, 0x0C, 0x04);
	write(opna, 0x0D, 0x0E);
	// Rhythm: full level, all six sounds.
	write(opna, 0x11, 0x3F);
	for (uint32_t r = 0; r < 6; ++r) write(opna, 0x18 + r, 0xDF);
	write(opna, 0x10, 0x3F);
	// ADPCM: fill 64 KiB of memory with a pattern, then play it in a loop.
	write(opna, 0x100, 0x01);
	write(opna, 0x100, 0x60);
	write(opna, 0x101, 0x00);
	write(opna, 0x102, 0x00);
	write(opna, 0x103, 0x00);
	write(opna, 0x104, 0xFF);
	write(opna, 0x105, 0x07);
	write(opna, 0x10C, 0xFF);
	write(opna, 0x10D, 0xFF);
	for (uint32_t i = 0; i < 65536; ++i) write(opna, 0x108, uint8_t((i * 37) ^ (i >> 3)));
	write(opna, 0x100, 0x00);
	write(opna, 0x110, 0x80);
	write(opna, 0x101, 0xC0);
	write(opna, 0x102, 0x00);
	write(opna, 0x103, 0x00);
	write(opna, 0x104, 0xFF);
	write(opna, 0x105, 0x07);
	write(opna, 0x109, 0x00);
	write(opna, 0x10A, 0x80);
	write(opna, 0x10B, 0xFF);
	write(opna, 0x100, 0xB0);  // start, memory, repeat
	opna.setImmediateWriteMode(false);
}

void BM_OpnaMixAllPartsBusy(benchmark::State& state)
{
	const auto emulator = static_cast<chip::OpnaEmulator>(state.range(0));
	chip::OPNA opna(emulator, 7987200, kRate, 40, 262144, std::make_unique<chip::BlipResampler>(false),
					std::make_unique<chip::BlipResampler>(false), nullptr);
	opna.setMasterVolume(100);
	startEverything(opna);
	std::vector<int16_t> out(2 * kFramesPerTick);
	uint8_t fnum = 0;
	for (auto _ : state) {
		// One tick's worth of writes, as playback makes them.
		for (uint32_t ch = 0; ch < 3; ++ch) {
			write(opna, 0xA4 + ch, uint8_t(0x20 + ch * 4));
			write(opna, 0xA0 + ch, fnum);
			write(opna, 0x1A4 + ch, uint8_t(0x24 + ch * 4));
			write(opna, 0x1A0 + ch, uint8_t(fnum + 40));
		}
		write(opna, 0x08, uint8_t(fnum & 0x0F));
		++fnum;
		opna.mix(out.data(), kFramesPerTick);
		benchmark::DoNotOptimize(out.data());
	}
	// Seconds of sound rendered per second of work: the real-time factor.
	state.counters["x_realtime"] =
		benchmark::Counter(double(state.iterations()) * kFramesPerTick / kRate, benchmark::Counter::kIsRate);
}
}

BENCHMARK(BM_OpnaMixAllPartsBusy)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
