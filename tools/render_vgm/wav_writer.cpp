/*
 * Streams 32-bit integer PCM into a WAV file whose length is not known beforehand. The constructor
 * writes a header with an empty data size, write() appends frames and counts their bytes, and
 * finish() overwrites the header with the real sizes. The destructor finishes a file left open,
 * but discards the result that finish() returns.
 */
#include "wav_writer.h"

#include <stdexcept>
#include <vector>

namespace
{
// The RIFF size field holds the data bytes plus 36 and must fit in 32 bits.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;

void put16(std::vector<char>& b, uint16_t v)
{
	b.push_back(static_cast<char>(v & 0xFF));
	b.push_back(static_cast<char>(v >> 8));
}

void put32(std::vector<char>& b, uint32_t v)
{
	for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
}

WavWriter::WavWriter(const std::string& path, uint32_t rate, uint16_t channels)
	: out_(path, std::ios::binary | std::ios::trunc), rate_(rate), channels_(channels)
{
	if (!out_) throw std::runtime_error("cannot open " + path + " for writing");
	writeHeader(0);
}

WavWriter::~WavWriter()
{
	if (!finished_) finish();
}

void WavWriter::writeHeader(uint32_t dataBytes)
{
	std::vector<char> h;
	h.insert(h.end(), {'R', 'I', 'F', 'F'});
	put32(h, 36 + dataBytes);
	h.insert(h.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
	put32(h, 16);
	put16(h, 1);  // integer PCM
	put16(h, channels_);
	put32(h, rate_);
	put32(h, rate_ * channels_ * 4u);
	put16(h, static_cast<uint16_t>(channels_ * 4u));
	put16(h, 32);
	h.insert(h.end(), {'d', 'a', 't', 'a'});
	put32(h, dataBytes);
	out_.write(h.data(), static_cast<std::streamsize>(h.size()));
}

void WavWriter::write(const int32_t* interleaved, size_t frames)
{
	std::vector<char> b;
	b.reserve(frames * channels_ * 4);
	for (size_t i = 0; i < frames * channels_; ++i) put32(b, static_cast<uint32_t>(interleaved[i]));
	// Checked before writing, so the count still fits the 32-bit cast in finish().
	if (dataBytes_ + b.size() > kMaxDataBytes) throw std::runtime_error("output exceeds the 4 GiB limit of WAV");
	out_.write(b.data(), static_cast<std::streamsize>(b.size()));
	dataBytes_ += b.size();
}

bool WavWriter::finish()
{
	finished_ = true;
	out_.seekp(0);
	writeHeader(static_cast<uint32_t>(dataBytes_));
	out_.close();
	// The stream's fail state persists, so an earlier failed write shows up here too.
	return !out_.fail();
}
