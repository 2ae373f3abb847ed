#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>
#include "io/file_io_error.h"

namespace io
{
// Why a file cannot be imported as a sample; the GUI words each reason with the file's name.
class WavSampleError : public FileIOError
{
public:
	enum class Reason
	{
		Empty,                // no byte at all
		NotWav,               // no RIFF WAVE header
		TruncatedHeader,      // the file ends before its format is complete
		DamagedHeader,        // the format describes no playable layout; detail says what
		UnsupportedEncoding,  // a known but foreign encoding; detail names it
		NoAudio,              // no data chunk, or not one whole frame in it
		RateTooHigh,          // above MAX_FILE_RATE; detail is the rate
	};

	explicit WavSampleError(Reason reason, std::string detail = {})
		: FileIOError("WAV sample error", FileType::WAV), reason_(reason), detail_(std::move(detail))
	{
	}
	Reason getReason() const noexcept { return reason_; }
	const std::string& getDetail() const { return detail_; }

private:
	Reason reason_;
	std::string detail_;
};

// Reads a WAV file held in memory as a mono sample at a rate the chip plays: PCM of 8 (unsigned)
// to 32 bits, 32/64-bit float, plain or WAVE_FORMAT_EXTENSIBLE, any channel count (mixed down
// to mono), chunks in any order. The RIFF size is not trusted: a data chunk is taken as far as
// the file holds it, and bytes after the last chunk are ignored. A rate outside the chip's range
// is resampled to the nearest end of it.
//
// The constructor only walks the chunks and checks the format; read() decodes (libsndfile, from
// a canonical image in memory) and converts (soxr).
class WavSampleReader
{
public:
	static constexpr uint32_t MIN_RATE = 2000;
	static constexpr uint32_t MAX_RATE = 55466;
	// Twice the highest rate recordings are made at. Converting from far above it would keep the
	// GUI busy for minutes on a large file, and no such file is a recording.
	static constexpr uint32_t MAX_FILE_RATE = 1536000;

	// Throws WavSampleError.
	WavSampleReader(const uint8_t* data, size_t size);

	// The versions the decoding and the rate-conversion libraries report at run time.
	static std::string decoderVersion();
	static std::string resamplerVersion();

	uint16_t fileChannelCount() const { return channels_; }
	uint32_t fileRate() const { return fileRate_; }
	// Whole frames the file holds.
	size_t fileFrameCount() const { return frames_; }

	// The rate of the converted sample: the file's, brought into the chip's range.
	uint32_t rate() const;
	bool resamples() const { return rate() != fileRate_; }
	bool mixesDown() const { return channels_ > 1; }
	// Mono samples after conversion.
	size_t sampleCount() const;

	// The converted sample, at most maxSamples long (the rest is cut off, and not converted).
	std::vector<int16_t> read(size_t maxSamples = std::numeric_limits<size_t>::max()) const;

private:
	uint16_t channels_ = 0;
	uint32_t fileRate_ = 0;
	uint16_t bits_ = 0;
	bool isFloat_ = false;
	size_t frames_ = 0;
	// The file's data bytes, whole frames only.
	std::vector<uint8_t> data_;

	std::vector<float> decodeMono(size_t frames) const;
};
}
