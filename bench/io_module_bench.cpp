#include <benchmark/benchmark.h>
#include <memory>
#include "instrument/instruments_manager.h"
#include "io/binary_container.h"
#include "io/ocm_io.h"
#include "module/module.h"

namespace
{
const int SONGS = 4;
const int PATTERNS = 64;
const int ROWS = 256;

// Four 19-track songs, each track with 64 patterns of 256 steps, every step filled: about
// 1.2 million filled steps, far beyond any real module.
std::shared_ptr<Module> largeModule()
{
	auto mod = std::make_shared<Module>();
	for (int s = 0; s < SONGS; ++s) {
		mod->addSong(s, SongType::FM3chExpanded, "song", true, 150, 0, 6, ROWS);
		Song& song = mod->getSong(s);
		for (int o = 1; o < PATTERNS; ++o) song.insertOrderBelow(o - 1);
		for (size_t t = 0; t < song.getTrackCount(); ++t) {
			Track& track = song.getTrack(static_cast<int>(t));
			for (int p = 0; p < PATTERNS; ++p) {
				track.registerPatternToOrder(p, p);
				Pattern& pattern = track.getPattern(p);
				for (int r = 0; r < ROWS; ++r) {
					Step& step = pattern.getStep(r);
					step.setNoteNumber((r + p) % 96);
					step.setInstrumentNumber(r % 16);
					step.setVolume(r % 128);
					for (int e = 0; e < Step::N_EFFECT; ++e) {
						step.setEffectID(e, "0A");
						step.setEffectValue(e, (r + e) % 256);
					}
				}
			}
		}
	}
	return mod;
}

void BM_SaveLargeModule(benchmark::State& state)
{
	auto mod = largeModule();
	auto inst = std::make_shared<InstrumentsManager>(true);
	size_t bytes = 0;
	for (auto _ : state) {
		io::BinaryContainer c;
		io::OcmIO().save(c, mod, inst);
		bytes = c.size();
		benchmark::DoNotOptimize(bytes);
	}
	state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveLargeModule)->Unit(benchmark::kMillisecond);

// The reader's own time: each load fills a new module and manager, as the facade makes them
// before loading, but making and dropping those (millions of steps) is left out of the timing.
void BM_LoadLargeModule(benchmark::State& state)
{
	io::BinaryContainer file;
	io::OcmIO().save(file, largeModule(), std::make_shared<InstrumentsManager>(true));
	for (auto _ : state) {
		state.PauseTiming();
		auto mod = std::make_shared<Module>();
		auto inst = std::make_shared<InstrumentsManager>(true);
		state.ResumeTiming();
		io::OcmIO().load(file, mod, inst);
		benchmark::DoNotOptimize(mod->getSongCount());
		state.PauseTiming();
		mod.reset();
		inst.reset();
		state.ResumeTiming();
	}
}
BENCHMARK(BM_LoadLargeModule)->Unit(benchmark::kMillisecond);

// Making a song: every load and every new song pays it for 19 tracks of 256 patterns.
void BM_AddSong(benchmark::State& state)
{
	Module mod;
	for (auto _ : state) {
		mod.addSong(0, SongType::FM3chExpanded, "song", true, 150, 0, 6, ROWS);
		benchmark::DoNotOptimize(mod.getSong(0).getTrackCount());
	}
}
BENCHMARK(BM_AddSong)->Unit(benchmark::kMicrosecond);
}
