#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "instrument/instruments_manager.h"
#include "io/binary_container.h"
#include "io/module_io.h"
#include "module/module.h"

// How long the GUI thread's document operations keep the audio thread's tick waiting: a tick
// runs on a second thread all along, and the longest tick seen while the operation runs (the
// "longest_tick_ms" counter) bounds the longest hold of the document lock. Target: under 1 ms
// in a Release build, so that the audio thread never waits long.
namespace
{
// 16 songs of 32 orders of 128 steps, every pattern of every track holding notes: about what
// a large module holds.
io::BinaryContainer largeModule()
{
	auto mod = std::make_shared<Module>();
	auto insts = std::make_shared<InstrumentsManager>(true);
	insts->addInstrument(0, InstrumentType::FM, "fm");
	insts->addInstrument(1, InstrumentType::SSG, "ssg");
	for (int s = 0; s < 16; ++s) {
		if (s > 0) mod->addSong(SongType::Standard, "song");
		Song& song = mod->getSong(s);
		song.setDefaultPatternSize(128);
		for (int o = 1; o < 32; ++o) song.insertOrderBelow(o - 1);
		for (int t = 0; t < 16; ++t) {
			Track& track = song.getTrack(t);
			for (int o = 0; o < 32; ++o) {
				track.registerPatternToOrder(o, o);
				Pattern& p = track.getPattern(o);
				for (int r = 0; r < 128; r += 2) {
					Step& step = p.getStep(r);
					step.setNoteNumber(24 + (r + t + o) % 60);
					step.setInstrumentNumber(t < 9 ? (t < 6 ? 0 : 1) : -1);
					step.setVolume(r % 100);
				}
			}
		}
	}
	io::BinaryContainer c;
	io::ModuleIO::getInstance()->saveModule(c, mod, insts);
	return c;
}

// Ticks the facade on a thread of its own and keeps the longest tick.
class TickThread
{
public:
	// Returns once the thread ticks, so the operation that follows is surely overlapped.
	explicit TickThread(OrrisComposer& oc) : oc_(oc), thread_([this] { run(); })
	{
		while (ticks_.load() == 0) std::this_thread::yield();
	}
	// Lets a tick that waited for the operation finish and be counted before stopping.
	~TickThread()
	{
		const long long seen = ticks_.load();
		while (ticks_.load() < seen + 2) std::this_thread::yield();
		stop_ = true;
		thread_.join();
	}
	double longestMs() const { return longestNs_.load() / 1e6; }
	long long ticks() const { return ticks_.load(); }

private:
	OrrisComposer& oc_;
	std::atomic<bool> stop_{ false };
	std::atomic<long long> longestNs_{ 0 };
	std::atomic<long long> ticks_{ 0 };
	std::thread thread_;

	void run()
	{
		while (!stop_) {
			const auto t0 = std::chrono::steady_clock::now();
			oc_.streamCountUp();
			const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count();
			long long seen = longestNs_.load();
			while (ns > seen && !longestNs_.compare_exchange_weak(seen, ns)) {
			}
			++ticks_;
			// A short pause between ticks leaves the GUI thread room to take the lock.
			const auto next = std::chrono::steady_clock::now() + std::chrono::microseconds(20);
			while (std::chrono::steady_clock::now() < next) {
			}
		}
	}
};

void BM_LongestTickDuringALoadOfALargeModule(benchmark::State& state)
{
	auto config = std::make_shared<Configuration>();
	OrrisComposer oc(config);
	io::BinaryContainer file = largeModule();
	double longest = 0;
	double load = 0;
	for (auto _ : state) {
		TickThread ticks(oc);
		const auto t0 = std::chrono::steady_clock::now();
		oc.loadModule(file);
		load = std::max(load, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
		longest = std::max(longest, ticks.longestMs());
	}
	state.counters["load_ms"] = load;
	state.counters["longest_tick_ms"] = longest;
	state.counters["file_kib"] = file.size() / 1024.0;
}
BENCHMARK(BM_LongestTickDuringALoadOfALargeModule)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The largest edit: swapping two instruments in the patterns of every song.
void BM_LongestTickDuringASwapAcrossAllSongs(benchmark::State& state)
{
	auto config = std::make_shared<Configuration>();
	OrrisComposer oc(config);
	io::BinaryContainer file = largeModule();
	oc.loadModule(file);
	double longest = 0;
	double edit = 0;
	for (auto _ : state) {
		TickThread ticks(oc);
		const auto t0 = std::chrono::steady_clock::now();
		const long long before = ticks.ticks();
		oc.swapInstruments(0, 1, true);
		state.counters["ticks_during_edit"] = static_cast<double>(ticks.ticks() - before);
		edit = std::max(edit, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
		longest = std::max(longest, ticks.longestMs());
	}
	state.counters["longest_tick_ms"] = longest;
	state.counters["edit_ms"] = edit;
}
BENCHMARK(BM_LongestTickDuringASwapAcrossAllSongs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// For comparison: the longest tick with nothing else going on.
void BM_LongestTickAtRest(benchmark::State& state)
{
	auto config = std::make_shared<Configuration>();
	OrrisComposer oc(config);
	io::BinaryContainer file = largeModule();
	oc.loadModule(file);
	double longest = 0;
	for (auto _ : state) {
		TickThread ticks(oc);
		std::this_thread::sleep_for(std::chrono::milliseconds(200));
		longest = std::max(longest, ticks.longestMs());
	}
	state.counters["longest_tick_ms"] = longest;
}
BENCHMARK(BM_LongestTickAtRest)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
}
