#include "io/wav_sample_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sndfile.h>
#include <soxr.h>

namespace io
{
namespace
{
using Reason = WavSampleError::Reason;

constexpr uint16_t TAG_PCM = 0x0001;
constexpr uint16_t TAG_FLOAT = 0x0003;
constexpr uint16_t TAG_EXTENSIBLE = 0xFFFE;
// What libsndfile takes as a channel count.
constexpr uint16_t MAX_CHANNELS = 1024;
constexpr size_t DECODE_BLOCK = 4096;

uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p)
{
	return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
		   (static_cast<uint32_t>(p[3]) << 24);
}
void put16(std::vector<uint8_t>& v, uint16_t x)
{
	v.push_back(static_cast<uint8_t>(x));
	v.push_back(static_cast<uint8_t>(x >> 8));
}
void put32(std::vector<uint8_t>& v, uint32_t x)
{
	put16(v, static_cast<uint16_t>(x));
	put16(v, static_cast<uint16_t>(x >> 16));
}
void putId(std::vector<uint8_t>& v, const char* id) { v.insert(v.end(), id, id + 4); }

// The names users know the foreign encodings by.
std::string encodingName(uint16_t tag)
{
	switch (tag) {
	case 0x0002: return "Microsoft ADPCM";
	case 0x0006: return "A-law";
	case 0x0007: return "\xC2\xB5-law";
	case 0x0011: return "IMA ADPCM";
	case 0x0031: return "GSM 6.10";
	case 0x0040: return "G.721 ADPCM";
	case 0x0050: return "MPEG audio";
	case 0x0055: return "MP3";
	default: {
		char text[32];
		std::snprintf(text, sizeof(text), "format 0x%04X", tag);
		return text;
	}
	}
}

// libsndfile reads the canonical image through these, never past its end.
struct MemoryFile
{
	const std::vector<uint8_t>* bytes;
	sf_count_t pos;
};

sf_count_t memLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes->size()); }
sf_count_t memSeek(sf_count_t offset, int whence, void* user)
{
	auto f = static_cast<MemoryFile*>(user);
	const sf_count_t size = static_cast<sf_count_t>(f->bytes->size());
	sf_count_t to = offset;
	if (whence == SEEK_CUR) to = f->pos + offset;
	else if (whence == SEEK_END) to = size + offset;
	f->pos = std::clamp<sf_count_t>(to, 0, size);
	return f->pos;
}
sf_count_t memRead(void* out, sf_count_t count, void* user)
{
	auto f = static_cast<MemoryFile*>(user);
	const sf_count_t size = static_cast<sf_count_t>(f->bytes->size());
	const sf_count_t n = std::clamp<sf_count_t>(size - f->pos, 0, std::max<sf_count_t>(count, 0));
	if (n > 0) std::memcpy(out, f->bytes->data() + f->pos, static_cast<size_t>(n));
	f->pos += n;
	return n;
}
sf_count_t memWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t memTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

struct SndfileCloser
{
	void operator()(SNDFILE* f) const { sf_close(f); }
};

// A format chunk too short to read: cut off by the end of the file, or declared so.
[[noreturn]] void shortFormat(bool cut)
{
	if (cut) throw WavSampleError(Reason::TruncatedHeader);
	throw WavSampleError(Reason::DamagedHeader, "format chunk");
}

float sane(float x)
{
	// A float file may hold anything; the resampler and the encoder get a bounded signal.
	if (!std::isfinite(x)) return 0.0f;
	return std::clamp(x, -8.0f, 8.0f);
}
}

WavSampleReader::WavSampleReader(const uint8_t* data, size_t size)
{
	if (size == 0) throw WavSampleError(Reason::Empty);
	static const char riffId[] = { 'R', 'I', 'F', 'F' };
	static const char waveId[] = { 'W', 'A', 'V', 'E' };
	// A file shorter than the RIFF header is a WAV file cut short only if what it holds begins one.
	const size_t head = std::min<size_t>(size, 12);
	const bool riffSoFar = std::memcmp(data, riffId, std::min<size_t>(head, 4)) == 0 &&
						   (head <= 8 || std::memcmp(data + 8, waveId, head - 8) == 0);
	if (!riffSoFar) throw WavSampleError(Reason::NotWav);
	if (size < 12) throw WavSampleError(Reason::TruncatedHeader);
	const uint32_t riffSize = u32(data + 4);
	const bool streamed = riffSize == 0 || riffSize == 0xFFFFFFFFu;

	// The chunk walk trusts no size: every body is cut to what the file holds.
	const uint8_t* fmt = nullptr;
	size_t fmtSize = 0;
	bool fmtCut = false;
	bool hasData = false;
	size_t dataPos = 0;
	size_t dataSize = 0;
	size_t pos = 12;
	while (size - pos >= 8) {
		const uint8_t* id = data + pos;
		const uint64_t declared = u32(data + pos + 4);
		const size_t body = pos + 8;
		const size_t held = static_cast<size_t>(std::min<uint64_t>(declared, size - body));
		if (std::memcmp(id, "fmt ", 4) == 0 && !fmt) {
			fmt = data + body;
			fmtSize = held;
			fmtCut = held < declared;
		}
		else if (std::memcmp(id, "data", 4) == 0 && !hasData) {
			hasData = true;
			dataPos = body;
			// A recorder that never finished its header leaves the sizes 0 or all ones: the
			// samples then run to the end of the file.
			const bool toEnd = declared == 0xFFFFFFFFu || (declared == 0 && streamed);
			dataSize = toEnd ? size - body : held;
			if (toEnd) break;
		}
		// Odd bodies are followed by a pad byte.
		const uint64_t next = body + declared + (declared & 1);
		if (next >= size) break;
		pos = static_cast<size_t>(next);
	}

	if (!fmt) {
		if (hasData) throw WavSampleError(Reason::DamagedHeader, "no format chunk");
		throw WavSampleError(Reason::TruncatedHeader);
	}
	if (fmtSize < 16) shortFormat(fmtCut);
	uint16_t tag = u16(fmt);
	channels_ = u16(fmt + 2);
	fileRate_ = u32(fmt + 4);
	const uint16_t blockAlign = u16(fmt + 12);
	bits_ = u16(fmt + 14);
	if (tag == TAG_EXTENSIBLE) {
		// The subformat GUID's first two bytes are the format tag it stands for.
		if (fmtSize < 40) shortFormat(fmtCut);
		tag = u16(fmt + 24);
	}
	if (tag == TAG_PCM) {
		if (bits_ != 8 && bits_ != 16 && bits_ != 24 && bits_ != 32)
			throw WavSampleError(Reason::UnsupportedEncoding, std::to_string(bits_) + "-bit PCM");
	}
	else if (tag == TAG_FLOAT) {
		if (bits_ != 32 && bits_ != 64)
			throw WavSampleError(Reason::UnsupportedEncoding, std::to_string(bits_) + "-bit floating point");
		isFloat_ = true;
	}
	else {
		throw WavSampleError(Reason::UnsupportedEncoding, encodingName(tag));
	}
	if (channels_ == 0) throw WavSampleError(Reason::DamagedHeader, "no channels");
	if (channels_ > MAX_CHANNELS) throw WavSampleError(Reason::DamagedHeader, std::to_string(channels_) + " channels");
	if (fileRate_ == 0) throw WavSampleError(Reason::DamagedHeader, "a sample rate of 0");
	if (fileRate_ > MAX_FILE_RATE) throw WavSampleError(Reason::RateTooHigh, std::to_string(fileRate_));
	const size_t frameBytes = static_cast<size_t>(channels_) * (bits_ / 8);
	if (blockAlign != frameBytes) throw WavSampleError(Reason::DamagedHeader, "frame size");

	if (!hasData) throw WavSampleError(Reason::NoAudio);
	frames_ = dataSize / frameBytes;
	if (frames_ == 0) throw WavSampleError(Reason::NoAudio);
	data_.assign(data + dataPos, data + dataPos + frames_ * frameBytes);
}

uint32_t WavSampleReader::rate() const
{
	return std::clamp(fileRate_, MIN_RATE, MAX_RATE);
}

size_t WavSampleReader::sampleCount() const
{
	if (!resamples()) return frames_;
	const double n = std::round(static_cast<double>(frames_) * rate() / fileRate_);
	return std::max<size_t>(1, static_cast<size_t>(n));
}

std::vector<float> WavSampleReader::decodeMono(size_t frames) const
{
	// libsndfile reads a canonical image of what the walk found, so that only the decoding is
	// its business and every layout the walk accepts reads alike.
	std::vector<uint8_t> image;
	const size_t dataBytes = frames * channels_ * (bits_ / 8);
	image.reserve(44 + dataBytes + 1);
	putId(image, "RIFF");
	put32(image, static_cast<uint32_t>(36 + dataBytes + (dataBytes & 1)));
	putId(image, "WAVE");
	putId(image, "fmt ");
	put32(image, 16);
	put16(image, isFloat_ ? TAG_FLOAT : TAG_PCM);
	put16(image, channels_);
	put32(image, fileRate_);
	put32(image, static_cast<uint32_t>(static_cast<uint64_t>(fileRate_) * channels_ * (bits_ / 8)));
	put16(image, static_cast<uint16_t>(channels_ * (bits_ / 8)));
	put16(image, bits_);
	putId(image, "data");
	put32(image, static_cast<uint32_t>(dataBytes));
	image.insert(image.end(), data_.begin(), data_.begin() + static_cast<std::ptrdiff_t>(dataBytes));
	if (dataBytes & 1) image.push_back(0);

	MemoryFile file{ &image, 0 };
	SF_VIRTUAL_IO io{ memLength, memSeek, memRead, memWrite, memTell };
	SF_INFO info{};
	std::unique_ptr<SNDFILE, SndfileCloser> snd(sf_open_virtual(&io, SFM_READ, &info, &file));
	// The walk checked everything libsndfile checks, so it cannot refuse the image.
	if (!snd) throw WavSampleError(Reason::DamagedHeader, "format chunk");

	std::vector<float> mono;
	mono.reserve(frames);
	std::vector<float> block(DECODE_BLOCK * channels_);
	const float scale = 1.0f / channels_;
	while (mono.size() < frames) {
		const sf_count_t want = static_cast<sf_count_t>(std::min(DECODE_BLOCK, frames - mono.size()));
		const sf_count_t got = sf_readf_float(snd.get(), block.data(), want);
		if (got <= 0) break;
		for (sf_count_t f = 0; f < got; ++f) {
			const float* frame = block.data() + f * channels_;
			float sum = 0.0f;
			for (uint16_t c = 0; c < channels_; ++c) sum += sane(frame[c]);
			mono.push_back(channels_ == 1 ? sum : sum * scale);
		}
	}
	return mono;
}

std::vector<int16_t> WavSampleReader::read(size_t maxSamples) const
{
	const size_t count = std::min(sampleCount(), maxSamples);
	std::vector<int16_t> out;
	if (count == 0) return out;

	std::vector<float> mono;
	if (!resamples()) {
		mono = decodeMono(count);
	}
	else {
		// Only the frames that make the kept part are converted, with a little more for the filter.
		const double ratio = static_cast<double>(fileRate_) / rate();
		const double needed = std::ceil((static_cast<double>(count) + 256.0) * ratio);
		const size_t frames = needed >= static_cast<double>(frames_) ? frames_ : static_cast<size_t>(needed);
		const std::vector<float> in = decodeMono(frames);
		const size_t length = std::max<size_t>(
			count, static_cast<size_t>(std::round(static_cast<double>(in.size()) / ratio)));
		mono.assign(length, 0.0f);
		size_t used = 0;
		size_t done = 0;
		const soxr_io_spec_t ioSpec = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
		const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
		const soxr_error_t error = soxr_oneshot(fileRate_, rate(), 1, in.data(), in.size(), &used, mono.data(),
												length, &done, &ioSpec, &quality, nullptr);
		if (error) throw WavSampleError(Reason::DamagedHeader, "sample rate");
		mono.resize(count);
	}

	out.reserve(mono.size());
	for (float x : mono) {
		const float scaled = std::round(sane(x) * 32768.0f);
		out.push_back(static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f)));
	}
	return out;
}

std::string WavSampleReader::decoderVersion()
{
	// libsndfile names itself: "libsndfile-1.2.0".
	const std::string full = sf_version_string();
	const size_t dash = full.find('-');
	return dash == std::string::npos ? full : full.substr(dash + 1);
}

std::string WavSampleReader::resamplerVersion()
{
	// soxr names itself too: "libsoxr-0.1.3".
	const std::string full = soxr_version();
	const size_t dash = full.find('-');
	return dash == std::string::npos ? full : full.substr(dash + 1);
}
}
