#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "io/binary_container.h"
#include "io/wav_container.h"

// A WAV export appends every rendered frame to one container, one tick's block at a time.
// Target: a three-minute 44.1 kHz stereo song (about 31 MB) is appended in well under
// a second, and the cost per byte stays flat as the container grows.

namespace
{
constexpr uint32_t RATE = 44100;
constexpr size_t TICK_FRAMES = RATE / 60;

void BM_WavExportAppend(benchmark::State& state)
{
	const size_t seconds = static_cast<size_t>(state.range(0));
	std::vector<int16_t> block(TICK_FRAMES * 2);
	for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<int16_t>(i * 37);
	const size_t ticks = seconds * 60;
	for (auto _ : state) {
		io::WavContainer wav(RATE, 2, 16);
		for (size_t t = 0; t < ticks; ++t) wav.appendSample(block.data(), TICK_FRAMES);
		benchmark::DoNotOptimize(wav.getSampleCount());
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ticks * block.size() * 2));
}
BENCHMARK(BM_WavExportAppend)->Arg(10)->Arg(180)->Unit(benchmark::kMillisecond);

// The main window fills a container from a file one byte at a time.
void BM_AppendBytes(benchmark::State& state)
{
	const size_t n = static_cast<size_t>(state.range(0));
	for (auto _ : state) {
		io::BinaryContainer c;
		for (size_t i = 0; i < n; ++i) c.appendUint8(static_cast<uint8_t>(i));
		benchmark::DoNotOptimize(c.size());
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_AppendBytes)->Arg(1 << 16)->Arg(1 << 22)->Unit(benchmark::kMillisecond);

void BM_ReadUint32(benchmark::State& state)
{
	io::BinaryContainer c(std::vector<uint8_t>(1 << 20, 0x5A));
	for (auto _ : state) {
		uint32_t sum = 0;
		for (size_t p = 0; p + 4 <= c.size(); p += 4) sum += c.readUint32(p);
		benchmark::DoNotOptimize(sum);
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.size()));
}
BENCHMARK(BM_ReadUint32)->Unit(benchmark::kMillisecond);
}
