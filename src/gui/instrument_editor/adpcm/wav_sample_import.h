#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>
#include <QString>

namespace io
{
class WavSampleReader;
}

// Turns a read WAV file into an ADPCM sample the chip can play, and words what that took.
namespace wav_sample_import
{
constexpr int ROOT_KEY = 60;  // C of octave 5

struct ImportedSample
{
	std::vector<uint8_t> adpcm;
	uint32_t rate = 0;
	int rootDeltaN = 0;
	bool cut = false;
};

// The chip's delta-N that plays a recording of this rate at its own pitch.
int rootDeltaN(uint32_t rate);

// Bytes of sample memory the converted sample takes.
size_t encodedSize(const io::WavSampleReader& reader);

// Converts and encodes the file, cut to at most memoryBytes of sample memory.
ImportedSample convert(const io::WavSampleReader& reader, size_t memoryBytes);

// What the import changed on the way ("stereo mixed down, 96000 Hz resampled to 55466 Hz"); empty
// when the file went in as it was.
QString conversionNote(const io::WavSampleReader& reader, const ImportedSample& imported);

// Why a sample longer than the memory does not go in: its size and what fits.
QString tooLongReason(const io::WavSampleReader& reader, size_t memoryBytes);
// The question whether to keep what fits instead.
QString cutQuestion(const io::WavSampleReader& reader, size_t memoryBytes);
}
