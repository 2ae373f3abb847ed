#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "chip/emu/ymb_codec.h"
#include "core/song_exporter.h"
#include "instrument/instruments_manager.h"
#include "module/module.h"
#include "playback/opna_controller.h"
#include "playback/playback.h"
#include "playback/tick_counter.h"

// The playback objects wired as the facade wires them, with the facade's part of the export
// (follow play, mute table, stop, sample upload) played by this rig.
namespace song_export_test
{
constexpr int FM1 = 0, SSG1 = 6, BD = 9, ADPCM = 15;
constexpr int kFmInst = 0, kSsgInst = 1, kAdpcmInst = 2;
constexpr int kRate = 44100;
// Tempo 150 and speed 6 at 60 Hz: six ticks of 735 frames per step.
constexpr size_t kFramesPerStep = 4410;

inline Step& stepAt(Module& mod, int track, int order, int step)
{
	return mod.getSong(0).getTrack(track).getPatternFromOrderNumber(order).getStep(step);
}

inline void setNote(Module& mod, int track, int order, int step, int note, int inst = -1)
{
	Step& s = stepAt(mod, track, order, step);
	s.setNoteNumber(note);
	s.setInstrumentNumber(inst);
}

inline void setEffect(Module& mod, int track, int order, int step, int column, const std::string& id, int value)
{
	Step& s = stepAt(mod, track, order, step);
	s.setEffectID(column, id);
	s.setEffectValue(column, value);
}

// A sine of freq Hz at rate, encoded for the chip's ADPCM unit.
inline std::vector<uint8_t> adpcmSine(double freq, double rate, size_t n)
{
	std::vector<int16_t> pcm(n);
	for (size_t i = 0; i < n; ++i) {
		pcm[i] = static_cast<int16_t>(12000.0 * std::sin(2.0 * 3.14159265358979 * freq * double(i) / rate));
	}
	std::vector<uint8_t> out(n / 2);
	codec::ymb_encode(pcm.data(), n, out.data());
	return out;
}

struct Rig
{
	std::shared_ptr<Module> mod = std::make_shared<Module>();
	std::shared_ptr<InstrumentsManager> instMan = std::make_shared<InstrumentsManager>(true);
	std::shared_ptr<TickCounter> tc = std::make_shared<TickCounter>();
	std::shared_ptr<OPNAController> ctrl;
	std::shared_ptr<PlaybackManager> pm;
	std::unique_ptr<SongExporter> exporter;
	bool followPlay = true;
	std::vector<bool> muted = std::vector<bool>(16, false);
	int afterStartCalls = 0;
	int stopCalls = 0;

	// orders x patternSize steps of song 0 (standard layout, tempo 150, speed 6), ticking at
	// tickFrequency Hz; tempo 150 makes every step 0.1 s long at 50 and 60 Hz.
	Rig(int orders, size_t patternSize, unsigned int tickFrequency = 60)
	{
		mod->setTickFrequency(tickFrequency);
		Song& song = mod->getSong(0);
		song.toggleTempoOrGroove(true);
		song.setTempo(150);
		song.setSpeed(6);
		song.setDefaultPatternSize(patternSize);
		for (int o = 1; o < orders; ++o) song.insertOrderBelow(o - 1);

		ctrl = std::make_shared<OPNAController>(chip::OpnaEmulator::Mame, 7987200, kRate, 40, chip::ResamplerType::Linear);
		ctrl->setMode(song.getType());
		tc->setInterruptRate(mod->getTickFrequency());
		pm = std::make_shared<PlaybackManager>(ctrl, instMan, tc, mod, false);
		pm->setSong(mod, 0);

		SongExporter::Hooks h;
		h.isFollowPlay = [this] { return followPlay; };
		h.setFollowPlay = [this](bool f) { followPlay = f; };
		h.afterPlaybackStart = [this] {
			++afterStartCalls;
			const auto attribs = mod->getSong(0).getTrackAttributes();
			for (size_t t = 0; t < attribs.size(); ++t) {
				ctrl->setMuteState(attribs[t].source, attribs[t].channelInSource, muted[t]);
			}
		};
		h.stopPlaySong = [this] {
			++stopCalls;
			pm->stopPlaySong();
			for (const auto& a : mod->getSong(0).getTrackAttributes()) ctrl->setMuteState(a.source, a.channelInSource, false);
		};
		h.currentSongNumber = [] { return 0; };
		h.assignSampleADPCMRawSamples = [this] { return assignSamples(); };
		exporter = std::make_unique<SongExporter>(ctrl, pm, instMan, mod, h);
	}

	bool assignSamples()
	{
		ctrl->clearSamplesADPCM();
		bool ok = true;
		for (int n : instMan->getSampleADPCMValidIndices()) {
			size_t start = 0;
			size_t stop = 0;
			if (ctrl->storeSampleADPCM(instMan->getSampleADPCMRawSample(n), start, stop)) {
				instMan->setSampleADPCMStartAddress(n, start);
				instMan->setSampleADPCMStopAddress(n, stop);
			}
			else {
				ok = false;
			}
		}
		return ok;
	}

	// FM, SSG and ADPCM instruments (the ADPCM one plays a 1 kHz sine recorded at 16 kHz,
	// rooted at A-4 so that note plays it at its own rate).
	void addInstruments()
	{
		instMan->addInstrument(kFmInst, InstrumentType::FM, "fm");
		instMan->addInstrument(kSsgInst, InstrumentType::SSG, "ssg");
		instMan->addInstrument(kAdpcmInst, InstrumentType::ADPCM, "adpcm");
		const int sample = instMan->getInstrumentADPCMSample(kAdpcmInst);
		instMan->storeSampleADPCMRawSample(sample, adpcmSine(1000.0, 16000.0, 16000));
		instMan->setSampleADPCMRootKeyNumber(sample, 57);
		instMan->setSampleADPCMRootDeltaN(sample, static_cast<int>(std::lround(16000.0 / (7987200.0 / 144.0) * 65536.0)));
	}
};
}
