#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>
#include "io/binary_container.h"

namespace io
{
// One RIFF WAVE file of PCM samples held in memory with its canonical 44-byte header, either
// built for export (the header is kept valid after every append) or parsed back from an export.
// Samples are imported through WavSampleReader, which reads every layout a musician meets.
class WavContainer
{
public:
	WavContainer(uint32_t sampleRate, uint16_t channelCount, uint16_t bitSize);
	// Parses a whole 16-bit PCM file; throws FileCorruptionError (WAV) on a file it refuses.
	explicit WavContainer(const BinaryContainer& file);

	uint16_t getChannelCount() const { return channelCount_; }
	uint16_t getBitSize() const { return bitSize_; }
	uint32_t getSampleRate() const { return sampleRate_; }
	void setChannelCount(uint16_t n);
	void setBitSize(uint16_t bits);
	void setSampleRate(uint32_t rate);

	BinaryContainer getContainer() const { return container_; }
	BinaryContainer getSample() const;
	size_t getSampleCount() const;

	// count frames of channelCount interleaved 16-bit samples.
	void appendSample(const int16_t* frames, size_t count);
	void appendSample(const std::vector<int16_t>& samples);
	void appendSample(const BinaryContainer& bytes);

private:
	uint16_t channelCount_ = 0;
	uint16_t bitSize_ = 0;
	uint16_t blockSize_ = 0;
	uint32_t sampleRate_ = 0;
	uint32_t byteRate_ = 0;
	BinaryContainer container_;

	void updateBlockSize();
	void updateByteRate();
	void updateSizeDataAfterAppendSample();
};
}
