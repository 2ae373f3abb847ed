/*
 * Turns a finished export image into a list of register writes, each stamped with the waits added
 * up before it, so tests can compare timing and content without knowing the byte format. Both
 * readers check the signature, take the start, loop and tag offsets from the header, then walk the
 * commands one by one until the end command. Fetches go through a range-checked view that throws,
 * so a missing end command surfaces as an exception.
 */
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Reads exported VGM and S98 images back into a register stream, checking every offset and
// command against the bytes, so a malformed file fails the test instead of reading past it.
namespace song_export_test
{
struct Write
{
	uint64_t time;  // waits before it, in the file's samples or syncs
	int port;       // 0 port A (or a separate PSG), 1 port B
	uint8_t reg;
	uint8_t value;
};

struct Stream
{
	std::vector<Write> writes;
	uint64_t totalWait = 0;
	bool hasLoop = false;
	uint64_t waitBeforeLoop = 0;   // waits from the start to the loop's first command
	// Counts waits and data blocks too, so it is no index into writes.
	size_t loopCommandIndex = 0;   // index in the command list where the loop starts
	size_t commandCount = 0;
	uint32_t headerTotalSamples = 0;  // VGM only
	uint32_t headerLoopSamples = 0;   // VGM only
	uint32_t rate = 0;                // S98: syncs per second
	size_t dataBlockSize = 0;         // VGM ADPCM image bytes
	std::string tagText;
};

// Keeps a reference, not a copy: the vector must outlive this object.
class Bytes
{
public:
	explicit Bytes(const std::vector<uint8_t>& b) : b_(b) {}
	size_t size() const { return b_.size(); }
	uint8_t u8(size_t at) const
	{
		if (at >= b_.size()) throw std::out_of_range("read past the end at " + std::to_string(at));
		return b_[at];
	}
	// Little-endian; each byte is checked separately, so a value cut off by the end of the file
	// throws.
	uint32_t u32(size_t at) const
	{
		return uint32_t(u8(at)) | uint32_t(u8(at + 1)) << 8 | uint32_t(u8(at + 2)) << 16 | uint32_t(u8(at + 3)) << 24;
	}
	std::string str(size_t at, size_t n) const
	{
		std::string s;
		for (size_t i = 0; i < n; ++i) s += char(u8(at + i));
		return s;
	}

private:
	const std::vector<uint8_t>& b_;
};

inline Stream readVgm(const std::vector<uint8_t>& file)
{
	Bytes b(file);
	if (b.str(0, 4) != "Vgm ") throw std::runtime_error("no VGM signature");
	if (b.u32(0x08) != 0x171) throw std::runtime_error("not version 1.71");
	// VGM header offsets count from their own field, hence the + 4 here and the added 0x14, 0x1C
	// and 0x34 below.
	if (b.u32(0x04) + 4 != file.size()) throw std::runtime_error("end-of-file offset disagrees with the size");
	Stream s;
	s.headerTotalSamples = b.u32(0x18);
	s.headerLoopSamples = b.u32(0x20);
	const uint32_t loopRel = b.u32(0x1C);
	const size_t loopAt = loopRel ? 0x1C + size_t(loopRel) : 0;
	s.hasLoop = loopRel != 0;
	// A stored 0xCC gives 0x34 + 0xCC = 0x100.
	size_t pos = 0x34 + size_t(b.u32(0x34));
	bool loopFound = !s.hasLoop;
	for (;;) {
		// Tested before the command is decoded and counted, so the wait and index exclude the
		// loop's first command.
		if (s.hasLoop && pos == loopAt) {
			loopFound = true;
			s.waitBeforeLoop = s.totalWait;
			s.loopCommandIndex = s.commandCount;
		}
		// A three-byte command at 0x100 moves pos to 0x103, so a loop offset of 0x101 is stepped
		// over and caught here.
		if (s.hasLoop && pos > loopAt && !loopFound) throw std::runtime_error("loop offset inside a command");
		const uint8_t c = b.u8(pos);
		if (c == 0x66) break;
		++s.commandCount;
		if (c == 0x56 || c == 0x57 || c == 0xA0) {
			s.writes.push_back({ s.totalWait, c == 0x57 ? 1 : 0, b.u8(pos + 1), b.u8(pos + 2) });
			pos += 3;
		}
		else if (c == 0x61) {
			s.totalWait += uint32_t(b.u8(pos + 1)) | uint32_t(b.u8(pos + 2)) << 8;
			pos += 3;
		}
		else if (c == 0x62) {
			// One 60 Hz frame at 44100 Hz; 0x63 below is one 50 Hz frame, 882.
			s.totalWait += 735;
			pos += 1;
		}
		else if (c == 0x63) {
			s.totalWait += 882;
			pos += 1;
		}
		else if ((c & 0xF0) == 0x70) {
			// 0x70 waits 1 sample, 0x7F waits 16.
			s.totalWait += (c & 0x0F) + 1;
			pos += 1;
		}
		else if (c == 0x67) {
			if (b.u8(pos + 1) != 0x66) throw std::runtime_error("malformed data block");
			const uint32_t size = b.u32(pos + 3);
			// The payload opens with two 32-bit words, the total memory size and the start
			// address, so it needs at least 8 bytes.
			if (size < 8 || pos + 7 + size > file.size()) throw std::runtime_error("data block past the end");
			s.dataBlockSize = b.u32(pos + 7);
			pos += 7 + size;
		}
		else {
			throw std::runtime_error("unknown VGM command " + std::to_string(c) + " at " + std::to_string(pos));
		}
	}
	if (!loopFound) throw std::runtime_error("loop offset points at no command");
	const uint32_t gd3 = b.u32(0x14);
	if (gd3) s.tagText = b.str(0x14 + gd3, 4);
	return s;
}

inline Stream readS98(const std::vector<uint8_t>& file)
{
	Bytes b(file);
	if (b.str(0, 4) != "S983") throw std::runtime_error("no S98 version 3 signature");
	Stream s;
	if (b.u32(4) != 1) throw std::runtime_error("timer numerator is not 1");
	s.rate = b.u32(8);
	const uint32_t tagAt = b.u32(0x10);
	// S98 offsets count from the start of the file, so nothing is added.
	size_t pos = b.u32(0x14);
	const uint32_t loopAt = b.u32(0x18);
	s.hasLoop = loopAt != 0;
	bool loopFound = !s.hasLoop;
	for (;;) {
		if (s.hasLoop && pos == loopAt) {
			loopFound = true;
			s.waitBeforeLoop = s.totalWait;
			s.loopCommandIndex = s.commandCount;
		}
		if (s.hasLoop && pos > loopAt && !loopFound) throw std::runtime_error("loop offset inside a command");
		const uint8_t c = b.u8(pos);
		if (c == 0xFD) break;
		++s.commandCount;
		if (c == 0xFF) {
			s.totalWait += 1;
			pos += 1;
		}
		else if (c == 0xFE) {
			uint64_t n = 0;
			int shift = 0;
			++pos;
			for (;;) {
				const uint8_t v = b.u8(pos++);
				// Seven bits per byte, lowest group first, top bit meaning more follow: FE 80 01
				// gives n = 128, a wait of 130 syncs.
				n |= uint64_t(v & 0x7F) << shift;
				shift += 7;
				if (!(v & 0x80)) break;
				// Allows nine bytes, 63 bits, so the shift stays within n.
				if (shift > 56) throw std::runtime_error("runaway wait length");
			}
			s.totalWait += n + 2;
		}
		else if (c < 0x80) {
			// The low bit picks the port; the device number in the higher bits is dropped.
			s.writes.push_back({ s.totalWait, c & 1, b.u8(pos + 1), b.u8(pos + 2) });
			pos += 3;
		}
		else {
			throw std::runtime_error("unknown S98 command " + std::to_string(c));
		}
	}
	if (!loopFound) throw std::runtime_error("loop offset points at no command");
	if (tagAt) s.tagText = b.str(tagAt, 5);
	return s;
}
}
