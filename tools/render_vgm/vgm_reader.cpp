/*
 * Turns a whole VGM file held in memory into a sequence of register writes, waits and data blocks.
 * The constructor settles the version, the clock and the data's bounds once; next() then moves a
 * single cursor, pos_, forward from the data's start to end_. A caller loops on next() until it
 * gets End. Data blocks come back as offsets into the held bytes, so they can be read only while
 * the reader lives.
 */
#include "vgm_reader.h"

#include <algorithm>

namespace
{
constexpr size_t kHeaderMinimum = 0x40;
constexpr size_t kEofField = 0x04;
constexpr size_t kVersionField = 0x08;
constexpr size_t kDataOffsetField = 0x34;
constexpr size_t kYm2608ClockField = 0x48;
// Clocks outside this range are not a YM2608 the kit can stand for.
constexpr uint32_t kMinimumClock = 1000000;
constexpr uint32_t kMaximumClock = 16000000;
}

VgmError::VgmError(const std::string& what, size_t position)
	: std::runtime_error(what + " at byte " + std::to_string(position)), position_(position)
{
}

VgmReader::VgmReader(std::vector<uint8_t> bytes) : bytes_(std::move(bytes))
{
	// Tested before the length, so that a very short gzip file is still reported as compressed.
	if (bytes_.size() >= 2 && bytes_[0] == 0x1F && bytes_[1] == 0x8B) {
		throw VgmError("compressed VGM (.vgz) files are not read; decompress it first", 0);
	}
	if (bytes_.size() < kHeaderMinimum) throw VgmError("file too short for a VGM header", bytes_.size());
	if (bytes_[0] != 'V' || bytes_[1] != 'g' || bytes_[2] != 'm' || bytes_[3] != ' ') {
		throw VgmError("not a VGM file", 0);
	}
	version_ = le32(kVersionField);

	// The end of the data: the EOF field when it points inside the file, else the file's end.
	const uint64_t eof = static_cast<uint64_t>(le32(kEofField)) + kEofField;
	// The field counts from its own position: a 256-byte file stores 252, and 252 + 4 = 256. The
	// 64-bit sum keeps a huge field from wrapping round to a small end.
	end_ = (le32(kEofField) != 0 && eof <= bytes_.size()) ? static_cast<size_t>(eof) : bytes_.size();

	size_t dataBegin = kHeaderMinimum;
	// This offset is relative to its field too: 0x0C gives 0x34 + 0x0C = 0x40. Older versions, or
	// a zero here, start the data at 0x40.
	if (version_ >= 0x150 && le32(kDataOffsetField) != 0) {
		const uint64_t begin = static_cast<uint64_t>(le32(kDataOffsetField)) + kDataOffsetField;
		if (begin > end_) throw VgmError("data offset points past the end of the file", kDataOffsetField);
		dataBegin = static_cast<size_t>(begin);
	}
	// An offset below 0x0C would start inside the fixed header. Raising it can pass a small end_,
	// hence the second check.
	if (dataBegin < kHeaderMinimum) dataBegin = kHeaderMinimum;
	if (dataBegin > end_) throw VgmError("end of file offset points into the header", kEofField);

	// Header fields that lie at or beyond the data do not exist in this file's header.
	if (version_ >= 0x151 && kYm2608ClockField + 4 <= dataBegin && kYm2608ClockField + 4 <= bytes_.size()) {
		const uint32_t clock = le32(kYm2608ClockField) & 0x3FFFFFFF;  // the top bits flag dual chips
		// A zero clock keeps the default and leaves headerHadClock_ false.
		if (clock != 0) {
			if (clock < kMinimumClock || clock > kMaximumClock) {
				throw VgmError("unsupported YM2608 clock " + std::to_string(clock), kYm2608ClockField);
			}
			clock_ = clock;
			headerHadClock_ = true;
		}
	}
	pos_ = dataBegin;
}

uint8_t VgmReader::byteAt(size_t pos) const
{
	if (pos >= end_) throw VgmError("unexpected end of data", pos);
	return bytes_[pos];
}

uint32_t VgmReader::le32(size_t pos) const
{
	// The size is compared first so that the unsigned subtraction cannot wrap. The limit is the
	// file's size, not end_, as the header is read before end_ is known.
	if (pos > bytes_.size() || bytes_.size() - pos < 4) throw VgmError("unexpected end of file", pos);
	return static_cast<uint32_t>(bytes_[pos]) | (static_cast<uint32_t>(bytes_[pos + 1]) << 8)
		| (static_cast<uint32_t>(bytes_[pos + 2]) << 16) | (static_cast<uint32_t>(bytes_[pos + 3]) << 24);
}

void VgmReader::need(size_t count, const char* what) const
{
	// pos_ stays at or below end_, so the difference cannot wrap.
	if (end_ - pos_ < count) throw VgmError(std::string("truncated ") + what, pos_);
}

VgmCommand VgmReader::next()
{
	VgmCommand c;
	while (pos_ < end_) {
		const size_t at = pos_;
		const uint8_t op = bytes_[pos_];
		switch (op) {
		case 0x56:
		case 0x57:
			need(3, "register write");
			c.kind = VgmCommand::Kind::Write;
			c.port = op - 0x56;
			c.address = bytes_[pos_ + 1];
			c.value = bytes_[pos_ + 2];
			pos_ += 3;
			return c;
		case 0x61:
			need(3, "wait");
			c.kind = VgmCommand::Kind::Wait;
			// Low byte first: 0x44 0xAC is 0xAC44 = 44100 samples, one second.
			c.samples = static_cast<uint32_t>(bytes_[pos_ + 1]) | (static_cast<uint32_t>(bytes_[pos_ + 2]) << 8);
			pos_ += 3;
			return c;
		case 0x62:
		case 0x63:
			c.kind = VgmCommand::Kind::Wait;
			// One frame at 60 Hz (44100 / 60) or at 50 Hz (44100 / 50).
			c.samples = op == 0x62 ? 735 : 882;
			++pos_;
			return c;
		case 0x66:
			// Moving to the end makes each later call return End as well.
			pos_ = end_;
			c.kind = VgmCommand::Kind::End;
			return c;
		case 0x67: {
			// Opcode, 0x66, type and four size bytes; the block's own bytes follow.
			need(7, "data block header");
			if (bytes_[pos_ + 1] != 0x66) throw VgmError("malformed data block", at);
			const uint32_t size = le32(pos_ + 3) & 0x7FFFFFFF;  // bit 31 marks a block of a second chip
			if (end_ - (pos_ + 7) < size) throw VgmError("data block runs past the end of the data", at);
			c.kind = VgmCommand::Kind::DataBlock;
			c.blockType = bytes_[pos_ + 2];
			c.blockOffset = pos_ + 7;
			c.blockSize = size;
			pos_ += 7 + size;
			return c;
		}
		default:
			break;
		}
		// Commands of other chips and of the stream controls: skipped by their documented lengths.
		size_t length = 0;
		if (op >= 0x70 && op <= 0x7F) {
			c.kind = VgmCommand::Kind::Wait;
			// 0x70 waits 1 sample, 0x7F waits 16.
			c.samples = (op & 0x0F) + 1u;
			++pos_;
			return c;
		}
		if (op >= 0x80 && op <= 0x8F) {
			// YM2612 sample output plus a wait of n samples
			c.kind = VgmCommand::Kind::Wait;
			// Unlike 0x70 to 0x7F, nothing is added, so 0x80 gives a wait of 0.
			c.samples = op & 0x0F;
			++pos_;
			return c;
		}
		if (op >= 0x30 && op <= 0x3F) length = 2;
		else if (op == 0x4F || op == 0x50) length = 2;
		else if (op >= 0x40 && op <= 0x4E) length = 3;
		else if (op >= 0x51 && op <= 0x5F) length = 3;
		else if (op == 0x68) length = 12;
		else if (op == 0x90 || op == 0x91 || op == 0x95) length = 5;
		else if (op == 0x92) length = 6;
		else if (op == 0x93) length = 11;
		else if (op == 0x94) length = 2;
		else if (op >= 0xA0 && op <= 0xBF) length = 3;
		else if (op >= 0xC0 && op <= 0xDF) length = 4;
		else if (op >= 0xE0) length = 5;
		else throw VgmError("unknown command " + std::to_string(op), at);
		// Lengths include the opcode byte. The loop then goes on to the next command without
		// returning.
		need(length, "command");
		pos_ += length;
	}
	c.kind = VgmCommand::Kind::End;
	return c;
}
