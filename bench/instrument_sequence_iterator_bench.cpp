#include <benchmark/benchmark.h>
#include <memory>
#include "instrument/instruments_manager.h"

// One tick of a sounding note: advance, then read the value. Playback does this for every
// sequence of every channel on every tick, on the audio thread.
static void BM_SequenceIteratorTick(benchmark::State& state)
{
	InstrumentsManager manager(true);
	for (int i = 0; i < 63; ++i) manager.addEnvelopeSSGSequenceData(0, InstrumentSequenceExtendUnit::makeOnlyDataUnit(15 - i % 16));
	manager.addEnvelopeSSGLoop(0, InstrumentSequenceLoop(0, 63, 1));
	manager.addEnvelopeSSGLoop(0, InstrumentSequenceLoop(8, 15, 3));
	auto it = manager.getEnvelopeSSGIterator(0);
	it->front();
	for (auto _ : state) {
		it->next();
		benchmark::DoNotOptimize(it->data());
	}
}
BENCHMARK(BM_SequenceIteratorTick);

// Creating and removing an instrument scans every property table once.
static void BM_CreateAndRemoveFMInstrument(benchmark::State& state)
{
	InstrumentsManager manager(false);
	for (int n = 0; n < 64; ++n) manager.addInstrument(n, InstrumentType::FM, "fm");
	for (auto _ : state) {
		manager.addInstrument(100, InstrumentType::FM, "new");
		benchmark::DoNotOptimize(manager.removeInstrument(100));
	}
}
BENCHMARK(BM_CreateAndRemoveFMInstrument);

static void BM_DuplicateMapOf128Instruments(benchmark::State& state)
{
	InstrumentsManager manager(true);
	for (int n = 0; n < 128; ++n) manager.addInstrument(n, n % 2 ? InstrumentType::FM : InstrumentType::SSG, "x");
	for (auto _ : state) benchmark::DoNotOptimize(manager.getDuplicateInstrumentMap());
}
BENCHMARK(BM_DuplicateMapOf128Instruments);
