/*
 * Keeps a WAV file as one byte container: a 44-byte header with fields at fixed offsets, then the
 * samples. Members mirror the format fields, so a setter changes both and then refreshes the
 * derived block size and byte rate. The parsing constructor does not keep the file's own layout:
 * it copies accepted fields into a fresh header, drops other chunks and joins the data bodies.
 * Appending adds bytes at the end and then rewrites the two size fields.
 */
#include "io/wav_container.h"
#include <string>
#include "io/file_corruption_error.h"

namespace io
{
namespace
{
constexpr size_t HEADER_SIZE = 44;
constexpr size_t FMT_BODY_SIZE = 16;

[[noreturn]] void corrupt(size_t pos)
{
	throw FileCorruptionError(FileType::WAV, pos);
}
}

WavContainer::WavContainer(uint32_t sampleRate, uint16_t channelCount, uint16_t bitSize)
	: channelCount_(channelCount), bitSize_(bitSize), sampleRate_(sampleRate)
{
	// 16-bit stereo gives 2 * 2 = 4 bytes per frame, and at 44100 Hz a byte rate of 176400.
	blockSize_ = static_cast<uint16_t>((bitSize / 8) * channelCount);
	byteRate_ = sampleRate_ * blockSize_;
	container_.appendString("RIFF");
	// The RIFF size leaves out its own first 8 bytes, so a header without samples counts 44 - 8 =
	// 36.
	container_.appendUint32(36);
	container_.appendString("WAVE");
	container_.appendString("fmt ");
	container_.appendUint32(FMT_BODY_SIZE);
	container_.appendUint16(1);
	container_.appendUint16(channelCount_);
	container_.appendUint32(sampleRate_);
	container_.appendUint32(byteRate_);
	container_.appendUint16(blockSize_);
	container_.appendUint16(bitSize_);
	container_.appendString("data");
	container_.appendUint32(0);
}

// Starts from 44 zero bytes, so that samples can be appended behind the header even when the data
// chunk comes before the format chunk.
WavContainer::WavContainer(const BinaryContainer& file)
	: container_(std::vector<uint8_t>(HEADER_SIZE, 0))
{
	if (file.readString(0, 4) != "RIFF") corrupt(0);
	container_.writeString(0, "RIFF");
	// Chunk arithmetic is 64-bit so that no size taken from the file can wrap an offset.
	const uint64_t riffEnd = static_cast<uint64_t>(file.readUint32(4)) + 8;
	// The stated size must match exactly: a file cut short and one with bytes after the RIFF chunk
	// are both refused.
	if (file.size() != riffEnd) corrupt(4);
	if (file.readString(8, 4) != "WAVE") corrupt(8);
	container_.writeString(8, "WAVE");

	bool hasFormat = false;
	uint64_t pos = 12;
	while (pos < riffEnd) {
		const std::string id = file.readString(pos, 4);
		const uint64_t bodySize = file.readUint32(pos + 4);
		if (id == "fmt ") {
			// A longer format body is accepted, but only its first 16 bytes are used, which keeps
			// the held header at 44 bytes.
			if (bodySize < FMT_BODY_SIZE) corrupt(pos + 4);
			container_.writeString(12, "fmt ");
			container_.writeUint32(16, FMT_BODY_SIZE);
			if (file.readUint16(pos + 8) != 1) corrupt(pos + 8);
			container_.writeUint16(20, 1);
			const uint16_t channels = file.readUint16(pos + 10);
			// Zero channels would make every frame count a division by zero.
			if (channels == 0) corrupt(pos + 10);
			channelCount_ = channels;
			container_.writeUint16(22, channelCount_);
			sampleRate_ = file.readUint32(pos + 12);
			container_.writeUint32(24, sampleRate_);
			byteRate_ = file.readUint32(pos + 16);
			container_.writeUint32(28, byteRate_);
			blockSize_ = file.readUint16(pos + 20);
			// The product is taken in 64 bits, since a 32-bit one could wrap and match a wrong
			// byte rate.
			if (static_cast<uint64_t>(sampleRate_) * blockSize_ != byteRate_) corrupt(pos + 20);
			container_.writeUint16(32, blockSize_);
			bitSize_ = file.readUint16(pos + 22);
			if (bitSize_ != 16) corrupt(pos + 22);
			// With 16 bits per sample, each channel takes two bytes of the frame.
			if (static_cast<uint32_t>(blockSize_) != static_cast<uint32_t>(channelCount_) * 2) corrupt(pos + 22);
			container_.writeUint16(34, bitSize_);
			hasFormat = true;
		}
		else if (id == "data") {
			container_.writeString(36, "data");
			// Checked before the copy, so a data size reaching past the file is reported at its
			// size field.
			if (pos + 8 + bodySize > file.size()) corrupt(pos + 4);
			if (bodySize) container_.appendBinaryContainer(file.getSubcontainer(pos + 8, bodySize));
		}
		// RIFF pads every odd-sized chunk body with one byte to keep chunks at even offsets.
		pos += 8 + bodySize + (bodySize & 1);
	}
	if (!hasFormat) corrupt(12);
	// The header describes all samples held, also when the file had several data chunks.
	container_.writeUint32(40, static_cast<uint32_t>(container_.size() - HEADER_SIZE));
	container_.writeUint32(4, static_cast<uint32_t>(container_.size() - 8));
}

// The setters change only the header. Samples already held are not converted, so their frame count
// is counted anew with the new layout.
void WavContainer::setChannelCount(uint16_t n)
{
	channelCount_ = n;
	container_.writeUint16(22, n);
	// The block size must come first, because the byte rate is computed from it.
	updateBlockSize();
	updateByteRate();
}

void WavContainer::setBitSize(uint16_t bits)
{
	bitSize_ = bits;
	container_.writeUint16(34, bits);
	updateBlockSize();
	updateByteRate();
}

void WavContainer::setSampleRate(uint32_t rate)
{
	sampleRate_ = rate;
	container_.writeUint32(24, rate);
	updateBlockSize();
	updateByteRate();
}

BinaryContainer WavContainer::getSample() const
{
	if (container_.size() <= HEADER_SIZE) return BinaryContainer();
	return container_.getSubcontainer(HEADER_SIZE, container_.size() - HEADER_SIZE);
}

size_t WavContainer::getSampleCount() const
{
	// One frame is a sample for every channel: 400 bytes of 16-bit stereo are 100 frames. A bit
	// size below 8 or zero channels gives 0 here instead of a division by zero.
	const size_t frameBytes = static_cast<size_t>(bitSize_ / 8) * channelCount_;
	if (frameBytes == 0) return 0;
	return (container_.size() - HEADER_SIZE) / frameBytes;
}

void WavContainer::appendSample(const int16_t* frames, size_t count)
{
	// The caller's buffer must hold count times the channel count values: 100 stereo frames need
	// 200.
	const size_t n = count * channelCount_;
	for (size_t i = 0; i < n; ++i) container_.appendInt16(frames[i]);
	updateSizeDataAfterAppendSample();
}

void WavContainer::appendSample(const std::vector<int16_t>& samples)
{
	// The vector's size counts single values, not frames, so 6 values in stereo make 3 frames.
	for (int16_t s : samples) container_.appendInt16(s);
	updateSizeDataAfterAppendSample();
}

void WavContainer::appendSample(const BinaryContainer& bytes)
{
	// The bytes go in unchanged, so they must already have the bit size and channel order the
	// header states.
	container_.appendBinaryContainer(bytes);
	updateSizeDataAfterAppendSample();
}

void WavContainer::updateBlockSize()
{
	blockSize_ = static_cast<uint16_t>(channelCount_ * bitSize_ / 8);
	container_.writeUint16(32, blockSize_);
}

void WavContainer::updateByteRate()
{
	byteRate_ = sampleRate_ * blockSize_;
	container_.writeUint32(28, byteRate_);
}

void WavContainer::updateSizeDataAfterAppendSample()
{
	// Both sizes come from the whole container, so repeated appends cannot drift: 100 sample bytes
	// give 136 here and 100 in the data chunk.
	container_.writeUint32(4, static_cast<uint32_t>(container_.size() - 8));
	container_.writeUint32(40, static_cast<uint32_t>(container_.size() - HEADER_SIZE));
}
}
