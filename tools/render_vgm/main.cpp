// render_vgm in.vgm fm.wav [ssg.wav]
// Renders the YM2608 stream of a VGM file through the emulation kit alone: no resampling and no
// scaling, the FM part at clock / 144 as stereo 32-bit integer PCM.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "chip/emu/ym2608.h"
#include "vgm_reader.h"
#include "wav_writer.h"

namespace
{
constexpr size_t kMaxFileSize = 256u << 20;
constexpr uint64_t kMaxVgmSamples = 30ull * 60 * VgmReader::kSampleRate;  // 30 minutes
constexpr size_t kDramSize = 262144;
constexpr size_t kBlock = 4096;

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
	if (argc < 3 || argc > 4) {
		std::fprintf(stderr, "usage: render_vgm in.vgm fm.wav [ssg.wav]\n");
		return 2;
	}
	VgmReader vgm(readFile(argv[1]));
	if (!vgm.headerHadClock()) std::fprintf(stderr, "no YM2608 clock in the header; using %u Hz\n", VgmReader::kDefaultClock);
	emu::Ym2608 chip(vgm.ym2608Clock(), kDramSize);
	WavWriter fmOut(argv[2], chip.fmRate(), 2);
	// The SSG output (argv[3]) is written beside the FM part here once the SSG engine is wired.

	std::vector<int32_t> left(kBlock);
	std::vector<int32_t> right(kBlock);
	std::vector<int32_t> frames(kBlock * 2);
	uint64_t vgmSamples = 0;
	uint64_t fmDone = 0;
	// Brings the FM part up to the VGM time reached so far.
	auto advance = [&]() {
		const uint64_t target = vgmSamples * chip.fmRate() / VgmReader::kSampleRate;
		while (fmDone < target) {
			const size_t n = static_cast<size_t>(std::min<uint64_t>(kBlock, target - fmDone));
			chip.generateFm(left.data(), right.data(), n);
			for (size_t i = 0; i < n; ++i) {
				frames[2 * i] = left[i];
				frames[2 * i + 1] = right[i];
			}
			fmOut.write(frames.data(), n);
			fmDone += n;
		}
	};

	bool truncated = false;
	for (VgmCommand c = vgm.next(); c.kind != VgmCommand::Kind::End; c = vgm.next()) {
		switch (c.kind) {
		case VgmCommand::Kind::Write:
			chip.writeAddress(c.port, c.address);
			chip.writeData(c.port, c.value);
			break;
		case VgmCommand::Kind::Wait:
			vgmSamples += c.samples;
			if (vgmSamples > kMaxVgmSamples) {
				vgmSamples = kMaxVgmSamples;
				truncated = true;
			}
			advance();
			break;
		case VgmCommand::Kind::DataBlock:
			// Data blocks (ADPCM-B RAM, type 0x81) are loaded into the chip here once wired.
			break;
		case VgmCommand::Kind::End:
			break;
		}
		if (truncated) {
			std::fprintf(stderr, "stopped after 30 minutes of music\n");
			break;
		}
	}
	advance();
	if (!fmOut.finish()) throw std::runtime_error(std::string("cannot write ") + argv[2]);
	std::fprintf(stderr, "%llu FM samples at %u Hz\n", static_cast<unsigned long long>(fmDone), chip.fmRate());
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
