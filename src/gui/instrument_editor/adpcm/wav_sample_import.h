#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>
#include <QString>

namespace io
{
class BinaryContainer;
}

// Turns a WAV file into an ADPCM sample the chip can play.
namespace wav_sample_import
{
constexpr uint32_t MIN_RATE = 2000;
constexpr uint32_t MAX_RATE = 55466;
constexpr int ROOT_KEY = 60;  // C of octave 5

// A file that parses but holds nothing the chip can play; reason() is the text to show.
class SampleRefused : public std::runtime_error
{
public:
	explicit SampleRefused(const QString& reason) : std::runtime_error(reason.toStdString()), reason_(reason) {}
	QString reason() const { return reason_; }

private:
	QString reason_;
};

struct ImportedSample
{
	std::vector<uint8_t> adpcm;
	uint32_t rate = 0;
	int rootDeltaN = 0;
};

// The chip's delta-N that plays a recording of this rate at its own pitch.
int rootDeltaN(uint32_t rate);

// Throws io::FileIOError for a file the WAV reader refuses, SampleRefused for a rate, channel
// layout or emptiness the chip cannot take, and std::out_of_range for a truncated file.
ImportedSample read(const io::BinaryContainer& file);
}
