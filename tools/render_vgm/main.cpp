// render_vgm in.vgm fm.wav [ssg.wav]
// Renders the YM2608 stream of a VGM file through the emulation kit alone: no resampling and no
// scaling, the FM part at clock / 144 as stereo 32-bit integer PCM and, when ssg.wav is given,
// the SSG part at clock / 32 as mono 32-bit integer PCM.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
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

uint32_t le32(const uint8_t* p)
{
	return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// A type 0x81 block: the ADPCM-B memory image's total size, the start offset of this piece,
// then its bytes. Whatever lies outside the chip's memory is dropped.
void loadAdpcmBlock(emu::Ym2608& chip, const uint8_t* block, size_t size)
{
	if (size < 8) {
		std::fprintf(stderr, "ADPCM memory block of %zu bytes is too short; skipped\n", size);
		return;
	}
	const size_t start = le32(block + 4);
	const size_t length = size - 8;
	const size_t ram = chip.adpcmRamSize();
	if (start >= ram) {
		return;
	}
	const size_t n = std::min(length, ram - start);
	std::copy(block + 8, block + 8 + n, chip.adpcmRam() + start);
	if (n < length) {
		std::fprintf(stderr, "ADPCM memory block runs past %zu bytes; the rest is dropped\n", ram);
	}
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
	std::unique_ptr<WavWriter> ssgOut;
	if (argc == 4) {
		ssgOut = std::make_unique<WavWriter>(argv[3], chip.ssgRate(), 1);
	}
	std::vector<int32_t> ssg(kBlock);
	uint64_t ssgDone = 0;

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
		const uint64_t ssgTarget = vgmSamples * chip.ssgRate() / VgmReader::kSampleRate;
		while (ssgOut && ssgDone < ssgTarget) {
			const size_t n = static_cast<size_t>(std::min<uint64_t>(kBlock, ssgTarget - ssgDone));
			chip.generateSsg(ssg.data(), n);
			ssgOut->write(ssg.data(), n);
			ssgDone += n;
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
			if (c.blockType == 0x81) {
				loadAdpcmBlock(chip, vgm.bytesAt(c.blockOffset), c.blockSize);
			}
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
	if (ssgOut) {
		if (!ssgOut->finish()) throw std::runtime_error(std::string("cannot write ") + argv[3]);
		std::fprintf(stderr, "%llu SSG samples at %u Hz\n", static_cast<unsigned long long>(ssgDone), chip.ssgRate());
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
