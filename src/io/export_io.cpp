/*
 * Wraps a finished stream of register-log data as a VGM or an S98 file: header, data, end byte,
 * then an optional tag. Sizes are known beforehand, so the offsets are computed up front from the
 * data length and fixed block sizes; adding or resizing a block means changing those sums too. In
 * target, the low four bits choose the FM chip and the SSG_MASK bits a separate SSG chip, and
 * either part may be absent. The data itself is copied unchanged, and loopPoint is a byte offset
 * within it.
 */
#include "io/export_io.h"
#include <array>
#include <string>
#include <utility>

namespace io
{
namespace
{
constexpr uint32_t VGM_HEADER_SIZE = 0x100;
constexpr uint32_t VGM_EXTRA_HEADER_SIZE = 17;
constexpr uint8_t VGM_END = 0x66;
// The YM2610 clock field declares a YM2610B when its top bit is set.
constexpr uint32_t VGM_YM2610B_FLAG = 0x80000000u;

constexpr uint32_t S98_HEADER_SIZE = 0x80;
constexpr uint32_t S98_DEVICE_SLOTS = 6;
constexpr uint8_t S98_END = 0xFD;

enum FmTarget : int
{
	TARGET_YM2608 = 1,
	TARGET_YM2612 = 2,
	TARGET_YM2203 = 4,
	TARGET_YM2610B = 8,
};
constexpr int SSG_MASK = 0x30;
constexpr int SSG_YM2149 = 0x20;

enum S98Device : uint32_t
{
	S98_YM2149 = 1,
	S98_YM2203 = 2,
	S98_YM2612 = 3,
	S98_YM2608 = 4,
	S98_AY8910 = 15,
};

// The order is the one GD3 prescribes. The pointers refer into t, which must outlive the array.
std::array<const std::string*, 11> gd3Fields(const GD3Tag& t)
{
	return { &t.titleEn, &t.titleJp, &t.gameNameEn, &t.gameNameJp, &t.systemEn, &t.systemJp,
			 &t.authorEn, &t.authorJp, &t.releaseDate, &t.creator, &t.notes };
}

// A text that holds a line break or a NUL would end its tag line or the whole tag early.
std::string tagLineText(const std::string& s)
{
	std::string out = s;
	for (char& c : out) {
		if (c == '\n' || c == '\r' || c == '\0') c = ' ';
	}
	return out;
}
}

void writeVgm(BinaryContainer& out, int target, const std::vector<uint8_t>& data, uint32_t clock,
			  uint32_t rate, bool loopFlag, uint32_t loopPoint, uint32_t loopSamples,
			  uint32_t totalSamples, const GD3Tag* tag, const VgmMix* mix)
{
	const uint32_t d = static_cast<uint32_t>(data.size());
	const uint32_t x = mix ? VGM_EXTRA_HEADER_SIZE : 0;
	uint32_t g = 0;
	if (tag) {
		// Counts bytes, not characters. The strings are later written as they are, with nothing
		// between them, so each must already carry its encoding and terminator.
		for (const std::string* s : gd3Fields(*tag)) g += static_cast<uint32_t>(s->size());
	}

	BinaryContainer header(std::vector<uint8_t>(VGM_HEADER_SIZE, 0));
	header.writeString(0x00, "Vgm ");
	// Offsets in the header count from their own field.
	header.writeUint32(0x04, tag ? d + x + g + 265 : d + x + 253);
	header.writeUint32(0x08, 0x171);
	// The tag follows the 256-byte header, x, the data and the end byte, and 257 - 0x14 = 237.
	// Likewise the file size less 4 gives 265 with a tag, whose own header takes 12 bytes, and 253
	// without.
	header.writeUint32(0x14, tag ? d + x + 237 : 0);
	header.writeUint32(0x18, totalSamples);
	// Data starts at 256 + x, and 256 - 0x1C = 228. Zero means no loop, so a loop at the first
	// data byte still gets a non-zero offset.
	header.writeUint32(0x1C, loopFlag ? loopPoint + x + 228 : 0);
	header.writeUint32(0x20, loopFlag ? loopSamples : 0);
	header.writeUint32(0x24, rate);
	header.writeUint32(0x34, VGM_HEADER_SIZE + x - 0x34);
	switch (target & 0x0F) {
	case 0: break;
	case TARGET_YM2612: header.writeUint32(0x2C, clock); break;
	// The clock passed in is on the YM2608's scale; this chip is declared at half of it and the
	// separate SSG below at a quarter.
	case TARGET_YM2203: header.writeUint32(0x44, clock / 2); break;
	case TARGET_YM2610B: header.writeUint32(0x4C, clock | VGM_YM2610B_FLAG); break;
	default: header.writeUint32(0x48, clock); break;
	}
	if (target & SSG_MASK) {
		header.writeUint32(0x74, clock / 4);
		header.writeUint8(0x78, (target & SSG_MASK) == SSG_YM2149 ? 0x10 : 0x00);
		header.writeUint8(0x79, 1);
	}
	if (mix) header.writeUint32(0xBC, VGM_HEADER_SIZE - 0xBC);
	out.appendBinaryContainer(header);

	if (mix) {
		// These fields take 4 + 4 + 4 + 1 + 4 = 17 bytes, which must stay equal to
		// VGM_EXTRA_HEADER_SIZE because the offsets above rely on it.
		out.appendUint32(12);  // extra header size
		out.appendUint32(0);   // no chip-clock list
		out.appendUint32(4);   // chip-volume list, relative to this field
		out.appendUint8(1);
		out.appendUint8(0x87);  // YM2608, bit 7: its SSG part
		out.appendUint8(0);
		out.appendUint16(mix->volume);
	}

	out.appendVector(data);
	out.appendUint8(VGM_END);

	if (tag) {
		out.appendString("Gd3 ");
		out.appendUint32(0x100);
		out.appendUint32(g);
		for (const std::string* s : gd3Fields(*tag)) out.appendString(*s);
	}
}

void writeS98(BinaryContainer& out, int target, const std::vector<uint8_t>& data, uint32_t clock,
			  uint32_t rate, bool loopFlag, uint32_t loopPoint, bool tagFlag, const S98Tag& tag)
{
	struct Device
	{
		uint32_t type;
		uint32_t clock;
	};
	std::vector<Device> devices;
	switch (target & 0x0F) {
	case 0: break;
	case TARGET_YM2612: devices.push_back({ S98_YM2612, clock }); break;
	case TARGET_YM2203: devices.push_back({ S98_YM2203, clock / 2 }); break;
	default: devices.push_back({ S98_YM2608, clock }); break;
	}
	if (target & SSG_MASK) {
		if ((target & SSG_MASK) == SSG_YM2149) devices.push_back({ S98_YM2149, clock / 2 });
		else devices.push_back({ S98_AY8910, clock / 4 });
	}

	const uint32_t d = static_cast<uint32_t>(data.size());
	out.appendString("S983");
	out.appendUint32(1);
	out.appendUint32(rate);
	out.appendUint32(0);
	// S98 offsets count from the start of the file, unlike VGM's, so out must be empty on entry.
	// The extra 1 skips the end byte.
	out.appendUint32(tagFlag ? d + S98_HEADER_SIZE + 1 : 0);
	out.appendUint32(S98_HEADER_SIZE);
	out.appendUint32(loopFlag ? loopPoint + S98_HEADER_SIZE : 0);
	out.appendUint32(static_cast<uint32_t>(devices.size()));
	for (const Device& dev : devices) {
		out.appendUint32(dev.type);
		out.appendUint32(dev.clock);
		out.appendUint32(0);
		out.appendUint32(0);
	}
	// Eight 4-byte fields and six 16-byte slots make 128 bytes; zeroing the unused slots keeps the
	// data at S98_HEADER_SIZE. One device leaves 80 bytes to fill.
	for (size_t i = devices.size() * 16; i < S98_DEVICE_SLOTS * 16; ++i) out.appendUint8(0);

	out.appendVector(data);
	out.appendUint8(S98_END);

	if (tagFlag) {
		out.appendString("[S98]");
		// These three bytes are the UTF-8 byte order mark, which tells players how the tag text is
		// encoded.
		out.appendUint8(0xEF);
		out.appendUint8(0xBB);
		out.appendUint8(0xBF);
		const std::pair<const char*, const std::string*> lines[] = {
			{ "title=", &tag.title }, { "artist=", &tag.artist }, { "game=", &tag.game },
			{ "year=", &tag.year }, { "genre=", &tag.genre }, { "comment=", &tag.comment },
			{ "copyright=", &tag.copyright }, { "s98by=", &tag.s98by }, { "system=", &tag.system },
		};
		for (const auto& line : lines) {
			out.appendString(line.first);
			out.appendString(tagLineText(*line.second));
			out.appendUint8(0x0A);
		}
		out.appendUint8(0x00);
	}
}
}
