#include <benchmark/benchmark.h>

#include <malloc.h>
#include <cstdint>
#include <memory>
#include "instrument/instruments_manager.h"
#include "io/binary_container.h"
#include "io/file_io_error.h"
#include "io/module_io.h"
#include "io/ocm_io.h"
#include "module/module.h"

// Heap bytes a loaded module takes per byte of its file, for the worst case the format allows:
// every pattern of every track holding a single step, so that each pattern record of a few
// bytes makes a whole pattern of steps. The "heap_per_file_byte" counter is the ratio; the
// "heap_mib" counter the heap the load took. Twenty-four songs would take more than the
// reader's memory budget: the load is refused ("refused" 1) with the heap still within it. The
// program's save refuses such a module, so that file is written here by a writer without a
// budget, as a damaged or hostile file would come.
namespace
{
io::BinaryContainer onePatternStepEverywhere(int songs)
{
	auto mod = std::make_shared<Module>();
	auto insts = std::make_shared<InstrumentsManager>(true);
	for (int s = 0; s < songs; ++s) {
		if (s > 0) mod->addSong(SongType::Standard, "");
		Song& song = mod->getSong(s);
		song.setDefaultPatternSize(256);
		for (int t = 0; t < static_cast<int>(song.getTrackCount()); ++t) {
			for (int p = 0; p < 256; ++p) song.getTrack(t).getPattern(p).getStep(255).setVolume(1);
		}
	}
	io::BinaryContainer c;
	io::OcmIO(SIZE_MAX).save(c, mod, insts);
	return c;
}

size_t heapInUse()
{
	const struct mallinfo2 info = mallinfo2();
	return info.uordblks + info.hblkhd;
}

void BM_HeapPerFileByteOfTheWorstModule(benchmark::State& state)
{
	const io::BinaryContainer file = onePatternStepEverywhere(static_cast<int>(state.range(0)));
	double ratio = 0;
	double mib = 0;
	for (auto _ : state) {
		const size_t before = heapInUse();
		auto mod = std::make_shared<Module>();
		auto insts = std::make_shared<InstrumentsManager>(true);
		try {
			io::ModuleIO::getInstance()->loadModule(file, mod, insts);
		}
		catch (const io::FileIOError&) {
			// Past the memory budget: refused before the model outgrew it.
			state.counters["refused"] = 1;
		}
		const size_t used = heapInUse() - before;
		ratio = static_cast<double>(used) / static_cast<double>(file.size());
		mib = static_cast<double>(used) / (1024.0 * 1024.0);
		benchmark::DoNotOptimize(mod);
	}
	state.counters["heap_per_file_byte"] = ratio;
	state.counters["heap_mib"] = mib;
	state.counters["file_kib"] = static_cast<double>(file.size()) / 1024.0;
}
BENCHMARK(BM_HeapPerFileByteOfTheWorstModule)->Arg(1)->Arg(4)->Arg(12)->Arg(24)->Unit(benchmark::kMillisecond)->Iterations(1);
}
