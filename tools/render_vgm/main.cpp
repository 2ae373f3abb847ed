// render_vgm [--bus] in.vgm fm.wav [ssg.wav]
// Renders the YM2608 stream of a VGM file through the emulation kit alone: no resampling and no
// scaling, the FM part at clock / 144 as stereo 32-bit integer PCM and, when ssg.wav is given,
// the SSG part at clock / 32 as mono 32-bit integer PCM. Time is mapped exactly (see VgmRenderer);
// --bus feeds the register bytes one per FM sample, as a chip on a bus takes them (a run of
// ADPCM-B memory bytes through 0x108 shares one address byte).
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "chip/emu/ym2608.h"
#include "vgm_reader.h"
#include "vgm_render.h"
#include "wav_writer.h"

namespace
{
constexpr size_t kMaxFileSize = 256u << 20;
constexpr uint64_t kMaxVgmSamples = 30ull * 60 * VgmReader::kSampleRate;  // 30 minutes
constexpr size_t kDramSize = 262144;

std::vector<uint8_t> readFile(const char* path)
{
	std::ifstream in(path, std::ios::binary);
	if (!in) throw std::runtime_error(std::string("cannot open ") + path);
	in.seekg(0, std::ios::end);
	const std::streamoff size = in.tellg();
	if (size < 0 || static_cast<uint64_t>(size) > kMaxFileSize) throw std::runtime_error(std::string(path) + ": file too large");
	in.seekg(0);
	std::vector<uint8_t> bytes(static_cast<size_t>(size));
	in.read(reinterpret_cast<char*>(bytes.data()), size);
	if (!in) throw std::runtime_error(std::string("cannot read ") + path);
	return bytes;
}

int run(int argc, char** argv)
{
	const bool bus = argc > 1 && std::string(argv[1]) == "--bus";
	if (bus) {
		--argc;
		++argv;
	}
	if (argc < 3 || argc > 4) {
		std::fprintf(stderr, "usage: render_vgm [--bus] in.vgm fm.wav [ssg.wav]\n");
		return 2;
	}
	VgmReader vgm(readFile(argv[1]));
	if (!vgm.headerHadClock()) std::fprintf(stderr, "no YM2608 clock in the header; using %u Hz\n", VgmReader::kDefaultClock);
	emu::Ym2608 chip(vgm.ym2608Clock(), kDramSize);
	WavWriter fmOut(argv[2], chip.fmRate(), 2);
	std::unique_ptr<WavWriter> ssgOut;
	if (argc == 4) ssgOut = std::make_unique<WavWriter>(argv[3], chip.ssgRate(), 1);

	std::vector<int32_t> frames;
	VgmRenderer renderer(vgm, chip, vgm.ym2608Clock());
	renderer.setBytePerSample(bus);
	const VgmRenderer::FmSink fm = [&](const int32_t* left, const int32_t* right, size_t n) {
		frames.resize(2 * n);
		for (size_t i = 0; i < n; ++i) {
			frames[2 * i] = left[i];
			frames[2 * i + 1] = right[i];
		}
		fmOut.write(frames.data(), n);
	};
	VgmRenderer::SsgSink ssg;
	if (ssgOut) ssg = [&](const int32_t* mono, size_t n) { ssgOut->write(mono, n); };
	if (!renderer.run(fm, ssg, kMaxVgmSamples)) std::fprintf(stderr, "stopped after 30 minutes of music\n");

	if (!fmOut.finish()) throw std::runtime_error(std::string("cannot write ") + argv[2]);
	std::fprintf(stderr, "%llu FM samples at %u Hz (clock / 144)\n", static_cast<unsigned long long>(renderer.fmDone()), chip.fmRate());
	if (ssgOut) {
		if (!ssgOut->finish()) throw std::runtime_error(std::string("cannot write ") + argv[3]);
		std::fprintf(stderr, "%llu SSG samples at %u Hz\n", static_cast<unsigned long long>(renderer.ssgDone()), chip.ssgRate());
	}
	return 0;
}
}

int main(int argc, char** argv)
{
	try {
		return run(argc, argv);
	}
	catch (const std::exception& e) {
		std::fprintf(stderr, "render_vgm: %s\n", e.what());
		return 1;
	}
}
