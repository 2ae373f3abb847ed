#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Reads the command stream of a VGM file. The file is untrusted: every offset and length is
// checked against the bytes really present, and every fault raises VgmError with its position.
class VgmError : public std::runtime_error
{
public:
	VgmError(const std::string& what, size_t position);
	size_t position() const { return position_; }

private:
	size_t position_;
};

struct VgmCommand
{
	enum class Kind
	{
		Write,      // a YM2608 register write
		Wait,       // samples at 44100 Hz
		DataBlock,  // a 0x67 block: type, and where its bytes lie in the file
		End,
	};
	Kind kind = Kind::End;
	int port = 0;
	uint8_t address = 0;
	uint8_t value = 0;
	uint32_t samples = 0;
	uint8_t blockType = 0;
	size_t blockOffset = 0;
	size_t blockSize = 0;
};

class VgmReader
{
public:
	static constexpr uint32_t kSampleRate = 44100;
	static constexpr uint32_t kDefaultClock = 7987200;

	explicit VgmReader(std::vector<uint8_t> bytes);

	uint32_t version() const { return version_; }
	// YM2608 clock of the header (7987200 when the header names none).
	uint32_t ym2608Clock() const { return clock_; }
	bool headerHadClock() const { return headerHadClock_; }
	// The next command for the YM2608; other chips' commands are skipped. End at 0x66 or when
	// the data ends exactly at a command boundary.
	VgmCommand next();
	// Bytes of a data block returned by next(); offset and size were checked then.
	const uint8_t* bytesAt(size_t offset) const { return bytes_.data() + offset; }

private:
	uint8_t byteAt(size_t pos) const;
	uint32_t le32(size_t pos) const;
	void need(size_t count, const char* what) const;

	std::vector<uint8_t> bytes_;
	size_t pos_ = 0;
	size_t end_ = 0;
	uint32_t version_ = 0;
	uint32_t clock_ = kDefaultClock;
	bool headerHadClock_ = false;
};
