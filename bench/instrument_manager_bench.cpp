#include <benchmark/benchmark.h>
#include <memory>
#include "instrument/instruments_manager.h"
#include "io/binary_container.h"
#include "io/module_io.h"
#include "module/module.h"

namespace
{
// A fresh manager: every module load, new module and fuzz input makes one. The tables' entries
// are made when first reached, so this should stay in the microseconds.
void BM_ConstructManager(benchmark::State& state)
{
	for (auto _ : state) {
		auto man = std::make_shared<InstrumentsManager>(true);
		benchmark::DoNotOptimize(man.get());
	}
}
BENCHMARK(BM_ConstructManager)->Unit(benchmark::kMicrosecond);

// Emptying a manager, as a new module or the fuzz targets do between inputs.
void BM_ClearManager(benchmark::State& state)
{
	InstrumentsManager man(true);
	for (auto _ : state) {
		man.clearAll();
		benchmark::DoNotOptimize(&man);
	}
}
BENCHMARK(BM_ClearManager)->Unit(benchmark::kMicrosecond);

// Loading an empty module the way the facade does: a new module and manager, then the reader.
void BM_LoadEmptyModule(benchmark::State& state)
{
	io::BinaryContainer file;
	io::ModuleIO::getInstance()->saveModule(file, std::make_shared<Module>(), std::make_shared<InstrumentsManager>(true));
	for (auto _ : state) {
		auto mod = std::make_shared<Module>();
		auto man = std::make_shared<InstrumentsManager>(true);
		io::ModuleIO::getInstance()->loadModule(file, mod, man);
		benchmark::DoNotOptimize(mod->getSongCount());
	}
}
BENCHMARK(BM_LoadEmptyModule)->Unit(benchmark::kMicrosecond);

// Saving an empty module: the writer scans every table for entries in use.
void BM_SaveEmptyModule(benchmark::State& state)
{
	auto mod = std::make_shared<Module>();
	auto man = std::make_shared<InstrumentsManager>(true);
	for (auto _ : state) {
		io::BinaryContainer file;
		io::ModuleIO::getInstance()->saveModule(file, mod, man);
		benchmark::DoNotOptimize(file.size());
	}
}
BENCHMARK(BM_SaveEmptyModule)->Unit(benchmark::kMicrosecond);
}
