#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>
#include "chip/emu/ymb_codec.h"
#include "core/song_exporter.h"
#include "instrument/instruments_manager.h"
#include "io/binary_container.h"
#include "io/s98_tag.h"
#include "io/wav_container.h"
#include "module/module.h"
#include "playback/opna_controller.h"
#include "playback/playback.h"
#include "playback/tick_counter.h"

// WAV export of a three-minute song with notes on all sixteen tracks. Target: at least 40 times
// faster than real time (the "x_realtime" counter) in a Release build.
namespace
{
constexpr int kRate = 44100;
// 30 orders of 60 steps at 0.1 s per step (tempo 150, speed 6, 60 Hz).
constexpr int kOrders = 30;
constexpr int kPatternSize = 60;
constexpr double kSongSeconds = kOrders * kPatternSize * 0.1;

struct Setup
{
	std::shared_ptr<Module> mod = std::make_shared<Module>();
	std::shared_ptr<InstrumentsManager> instMan = std::make_shared<InstrumentsManager>(true);
	std::shared_ptr<TickCounter> tc = std::make_shared<TickCounter>();
	std::shared_ptr<OPNAController> ctrl;
	std::shared_ptr<PlaybackManager> pm;
	std::unique_ptr<SongExporter> exporter;

	Setup()
	{
		Song& song = mod->getSong(0);
		song.toggleTempoOrGroove(true);
		song.setTempo(150);
		song.setSpeed(6);
		song.setDefaultPatternSize(kPatternSize);
		for (int o = 1; o < kOrders; ++o) song.insertOrderBelow(o - 1);

		instMan->addInstrument(0, InstrumentType::FM, "fm");
		instMan->addInstrument(1, InstrumentType::SSG, "ssg");
		instMan->addInstrument(2, InstrumentType::ADPCM, "adpcm");
		const int sample = instMan->getInstrumentADPCMSample(2);
		std::vector<int16_t> pcm(16000);
		for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(10000.0 * std::sin(0.39 * double(i)));
		std::vector<uint8_t> adpcm(pcm.size() / 2);
		codec::ymb_encode(pcm.data(), pcm.size(), adpcm.data());
		instMan->storeSampleADPCMRawSample(sample, adpcm);
		instMan->setSampleADPCMRootKeyNumber(sample, 57);
		instMan->setSampleADPCMRootDeltaN(sample, 18905);

		// Every track plays a note every four steps and releases it two steps later, each
		// track on its own beat and pitch.
		for (int t = 0; t < 16; ++t) {
			const int inst = t < 6 ? 0 : t < 9 ? 1 : t == 15 ? 2 : -1;
			for (int o = 0; o < kOrders; ++o) {
				for (int s = t % 4; s < kPatternSize; s += 4) {
					Step& on = song.getTrack(t).getPatternFromOrderNumber(o).getStep(s);
					on.setNoteNumber(36 + (t * 5 + s + o) % 36);
					on.setInstrumentNumber(inst);
					if (s + 2 < kPatternSize && t < 9) {
						song.getTrack(t).getPatternFromOrderNumber(o).getStep(s + 2).setNoteNumber(Step::NOTE_KEY_OFF);
					}
				}
			}
		}

		ctrl = std::make_shared<OPNAController>(chip::OpnaEmulator::Mame, 7987200, kRate, 40, chip::ResamplerType::Linear);
		ctrl->setMode(song.getType());
		tc->setInterruptRate(mod->getTickFrequency());
		pm = std::make_shared<PlaybackManager>(ctrl, instMan, tc, mod, false);
		pm->setSong(mod, 0);
		ctrl->clearSamplesADPCM();
		size_t start = 0;
		size_t stop = 0;
		if (ctrl->storeSampleADPCM(adpcm, start, stop)) {
			instMan->setSampleADPCMStartAddress(sample, start);
			instMan->setSampleADPCMStopAddress(sample, stop);
		}
		SongExporter::Hooks hooks;
		hooks.assignSampleADPCMRawSamples = [this, adpcm, sample] {
			ctrl->clearSamplesADPCM();
			size_t first = 0;
			size_t last = 0;
			if (!ctrl->storeSampleADPCM(adpcm, first, last)) return false;
			instMan->setSampleADPCMStartAddress(sample, first);
			instMan->setSampleADPCMStopAddress(sample, last);
			return true;
		};
		exporter = std::make_unique<SongExporter>(ctrl, pm, instMan, mod, hooks);
	}
};

void BM_ExportThreeMinuteSongToWav(benchmark::State& state)
{
	Setup setup;
	for (auto _ : state) {
		io::WavContainer wav(kRate, 2, 16);
		const bool ok = setup.exporter->exportToWav(wav, 1, [] { return false; });
		if (!ok || wav.getSampleCount() != static_cast<size_t>(kSongSeconds * kRate)) {
			state.SkipWithError("export failed or has the wrong length");
			break;
		}
		benchmark::DoNotOptimize(wav);
	}
	state.counters["x_realtime"] = benchmark::Counter(kSongSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExportThreeMinuteSongToWav)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);

// The same song recorded to S98 (no target; for comparison): the recorder's wait is flushed,
// with a copy of all data so far, at every tick, and the sample upload is part of that data.
void BM_ExportThreeMinuteSongToS98(benchmark::State& state)
{
	Setup setup;
	for (auto _ : state) {
		io::BinaryContainer out;
		if (!setup.exporter->exportToS98(out, 1, false, io::S98Tag{}, 1000, [] { return false; })) {
			state.SkipWithError("export failed");
			break;
		}
		benchmark::DoNotOptimize(out);
	}
	state.counters["x_realtime"] = benchmark::Counter(kSongSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExportThreeMinuteSongToS98)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);
}
