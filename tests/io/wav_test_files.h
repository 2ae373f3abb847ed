#pragma once
// WAV files of every layout the sample import meets, written byte by byte.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace wav_test_files
{
constexpr uint16_t PCM = 1;
constexpr uint16_t FLOAT = 3;
constexpr uint16_t MULAW = 7;
constexpr uint16_t ALAW = 6;
constexpr uint16_t IMA = 0x11;
constexpr uint16_t MSADPCM = 2;

inline void put16(std::vector<uint8_t>& v, uint16_t x)
{
	v.push_back(static_cast<uint8_t>(x));
	v.push_back(static_cast<uint8_t>(x >> 8));
}
inline void put32(std::vector<uint8_t>& v, uint32_t x)
{
	put16(v, static_cast<uint16_t>(x));
	put16(v, static_cast<uint16_t>(x >> 16));
}
inline void putId(std::vector<uint8_t>& v, const char* id) { v.insert(v.end(), id, id + 4); }

// How a test file departs from the canonical layout.
struct Layout
{
	bool extensible = false;
	bool dataFirst = false;         // the data chunk before the format chunk
	bool oddChunk = false;          // an odd-sized unknown chunk, with its pad byte, before the data
	int64_t riffSize = -1;          // -1: the true size
	int64_t dataSize = -1;          // -1: the true size
	size_t dataCut = 0;             // bytes of the data missing at the end of the file
	size_t trailing = 0;            // bytes after the last chunk
	int64_t blockAlign = -1;        // -1: channels x bytes
};

// One sample value in [-1, 1) as the encoding stores it.
inline void putSample(std::vector<uint8_t>& v, uint16_t tag, uint16_t bits, double x)
{
	if (tag == FLOAT && bits == 32) {
		float f = static_cast<float>(x);
		uint32_t u;
		std::memcpy(&u, &f, 4);
		put32(v, u);
		return;
	}
	if (tag == FLOAT) {
		uint64_t u;
		std::memcpy(&u, &x, 8);
		put32(v, static_cast<uint32_t>(u));
		put32(v, static_cast<uint32_t>(u >> 32));
		return;
	}
	if (bits == 8) {
		v.push_back(static_cast<uint8_t>(std::clamp(std::lround(x * 128.0 + 128.0), 0L, 255L)));
		return;
	}
	const double full = std::ldexp(1.0, bits - 1);
	const int64_t s = std::clamp<int64_t>(std::llround(x * full), static_cast<int64_t>(-full),
										  static_cast<int64_t>(full - 1));
	for (int b = 0; b < bits / 8; ++b) v.push_back(static_cast<uint8_t>(static_cast<uint64_t>(s) >> (8 * b)));
}

inline std::vector<uint8_t> fmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, const Layout& l)
{
	const uint16_t block = static_cast<uint16_t>(l.blockAlign < 0 ? channels * (bits / 8) : l.blockAlign);
	std::vector<uint8_t> f;
	put16(f, l.extensible ? 0xFFFE : tag);
	put16(f, channels);
	put32(f, rate);
	put32(f, rate * block);
	put16(f, block);
	put16(f, bits);
	if (l.extensible) {
		put16(f, 22);
		put16(f, bits);  // valid bits
		put32(f, 0);     // channel mask
		// KSDATAFORMAT_SUBTYPE_*: the tag, then the fixed tail of the GUID.
		put16(f, tag);
		const uint8_t tail[] = { 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71 };
		f.insert(f.end(), tail, tail + sizeof(tail));
	}
	return f;
}

inline void putChunk(std::vector<uint8_t>& v, const char* id, const std::vector<uint8_t>& body, int64_t declared = -1)
{
	putId(v, id);
	put32(v, static_cast<uint32_t>(declared < 0 ? body.size() : declared));
	v.insert(v.end(), body.begin(), body.end());
	if (body.size() & 1) v.push_back(0);
}

// A file of every channel playing the same signal.
inline std::vector<uint8_t> wavFile(uint16_t tag, uint16_t bits, uint16_t channels, uint32_t rate,
							 const std::vector<double>& signal, const Layout& l = {})
{
	std::vector<uint8_t> data;
	for (double x : signal)
		for (uint16_t c = 0; c < channels; ++c) putSample(data, tag, bits, x);
	std::vector<uint8_t> v;
	putId(v, "RIFF");
	put32(v, 0);
	putId(v, "WAVE");
	const std::vector<uint8_t> fmt = fmtBody(tag, channels, rate, bits, l);
	if (!l.dataFirst) putChunk(v, "fmt ", fmt);
	if (l.oddChunk) putChunk(v, "note", { 'a', 'b', 'c' });
	putChunk(v, "data", data, l.dataSize);
	if (l.dataFirst) putChunk(v, "fmt ", fmt);
	v.resize(v.size() - l.dataCut);
	const uint32_t riff = l.riffSize < 0 ? static_cast<uint32_t>(v.size() - 8) : static_cast<uint32_t>(l.riffSize);
	for (int i = 0; i < 4; ++i) v[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
	v.insert(v.end(), l.trailing, 0x5A);
	return v;
}

inline std::vector<double> sine(double hz, uint32_t rate, size_t n, double amplitude = 0.5)
{
	std::vector<double> s(n);
	for (size_t i = 0; i < n; ++i) s[i] = amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate);
	return s;
}

}
