// render_demos <folder>: renders every demo module once through the WAV export into
// <folder>/<name>.wav and prints its peak and RMS in dBFS, to check the demos' level by ear and meter.
// With SOLO=<track number> in the environment only that track sounds.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <QFile>
#include <QSaveFile>
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "demo_songs.h"
#include "io/wav_container.h"

int main(int argc, char** argv)
{
	if (argc != 2) {
		std::fprintf(stderr, "usage: render_demos <folder>\n");
		return 2;
	}
	try {
		auto config = std::make_shared<Configuration>();
		for (const demo_songs::DemoModule& demo : demo_songs::modules()) {
			OrrisComposer core(config);
			demo.compose(core);
			// As the main window does on loading: a module with its own mixer plays at its levels.
			if (core.getModuleMixerType() == MixerType::CUSTOM) {
				core.setMasterVolumeFM(core.getModuleCustomMixerFMLevel());
				core.setMasterVolumeSSG(core.getModuleCustomMixerSSGLevel());
			}
			core.assignSampleADPCMRawSamples();  // the main window stores them on loading, too
			// SOLO=<track> renders that track alone, to balance the parts.
			if (const char* solo = std::getenv("SOLO")) {
				for (int t = 0; t < 16; ++t) core.setTrackMuteState(t, std::to_string(t) != solo);
			}
			io::WavContainer wav(44100, 2, 16);
			if (!core.exportToWav(wav, 1, nullptr)) throw std::runtime_error("export failed: " + demo.fileName);
			const std::vector<uint8_t> samples = wav.getSample().toVector();
			double peak = 0, sum = 0;
			const size_t n = samples.size() / 2;
			for (size_t i = 0; i < n; ++i) {
				const int16_t v = static_cast<int16_t>(samples[2 * i] | (samples[2 * i + 1] << 8));
				peak = std::max(peak, std::abs(static_cast<double>(v)));
				sum += static_cast<double>(v) * v;
			}
			const double rms = n ? std::sqrt(sum / static_cast<double>(n)) : 0;
			std::printf("%-28s %6.2f s  peak %6.2f dBFS  rms %6.2f dBFS\n", demo.fileName.c_str(), n / 2 / 44100.0,
						20 * std::log10(std::max(peak, 1.0) / 32768), 20 * std::log10(std::max(rms, 1.0) / 32768));
			QSaveFile out(QString::fromLocal8Bit(argv[1]) + "/" + QString::fromStdString(demo.fileName) + ".wav");
			const std::vector<uint8_t> file = wav.getContainer().toVector();
			if (!out.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write " + demo.fileName);
			out.write(reinterpret_cast<const char*>(file.data()), static_cast<qint64>(file.size()));
			if (!out.commit()) throw std::runtime_error("cannot write " + demo.fileName);
		}
		return 0;
	}
	catch (const std::exception& e) {
		std::fprintf(stderr, "render_demos: %s\n", e.what());
		return 1;
	}
}
