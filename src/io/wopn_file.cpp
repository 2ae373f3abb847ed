/*
 * Parses WOPN bank and instrument bytes held in memory into the header's structures. A Cursor
 * walks the bytes and throws a Failure when a read would pass the end; both loaders catch it and
 * turn it into an error code and position. Reads have to follow the file's field order, since each
 * one advances the shared position. Other exceptions, such as a failed allocation, pass through to
 * the caller.
 */
#include "io/wopn_file.h"
#include <cstring>
#include <memory>

namespace io
{
namespace wopn
{
namespace
{
const char BANK_MAGIC_V1[11] = { 'W', 'O', 'P', 'N', '2', '-', 'B', 'A', 'N', 'K', '\0' };
const char BANK_MAGIC_V2[11] = { 'W', 'O', 'P', 'N', '2', '-', 'B', '2', 'N', 'K', '\0' };
const char INST_MAGIC_V1[11] = { 'W', 'O', 'P', 'N', '2', '-', 'I', 'N', 'S', 'T', '\0' };
const char INST_MAGIC_V2[11] = { 'W', 'O', 'P', 'N', '2', '-', 'I', 'N', '2', 'T', '\0' };
constexpr size_t MAGIC_SIZE = 11;
constexpr size_t NAME_SIZE = 32;
constexpr size_t INST_SIZE = 65;
constexpr size_t DELAYS_SIZE = 4;
constexpr size_t BANK_META_SIZE = 34;

// A failure with the position reading stopped at.
struct Failure
{
	int error;
	size_t pos;
};

// Bounded reads over the caller's bytes.
class Cursor
{
public:
	Cursor(const uint8_t* bytes, size_t length) : bytes_(bytes), length_(length) {}

	size_t pos() const { return pos_; }
	// Cannot wrap below zero, because pos_ moves only after need() has confirmed the bytes are
	// there.
	size_t left() const { return length_ - pos_; }
	void need(size_t n) const
	{
		if (left() < n) throw Failure{ UNEXPECTED_END, pos_ };
	}
	uint8_t u8()
	{
		need(1);
		return bytes_[pos_++];
	}
	uint16_t u16be()
	{
		need(2);
		const uint16_t v = static_cast<uint16_t>(bytes_[pos_] << 8 | bytes_[pos_ + 1]);
		pos_ += 2;
		return v;
	}
	uint16_t u16le()
	{
		need(2);
		const uint16_t v = static_cast<uint16_t>(bytes_[pos_] | bytes_[pos_ + 1] << 8);
		pos_ += 2;
		return v;
	}
	bool matches(const char* magic)
	{
		// Input shorter than a magic simply does not match, so an empty file ends as BAD_MAGIC,
		// not UNEXPECTED_END.
		return left() >= MAGIC_SIZE && std::memcmp(bytes_ + pos_, magic, MAGIC_SIZE) == 0;
	}
	void skip(size_t n)
	{
		need(n);
		pos_ += n;
	}
	// A fixed-size text field: the bytes up to the first zero byte.
	std::string text(size_t n)
	{
		need(n);
		const char* p = reinterpret_cast<const char*>(bytes_ + pos_);
		size_t len = 0;
		while (len < n && p[len] != '\0') ++len;
		// Moves past the whole field even when the text ends early, so the next read starts at the
		// next field.
		pos_ += n;
		return std::string(p, len);
	}

private:
	const uint8_t* bytes_;
	size_t length_;
	size_t pos_ = 0;
};

// Reads the version after a magic: 1 for the first magic, the stored number for the second.
uint16_t readVersion(Cursor& c, const char* v1, const char* v2)
{
	if (c.matches(v1)) {
		c.skip(MAGIC_SIZE);
		return 1;
	}
	if (!c.matches(v2)) throw Failure{ BAD_MAGIC, 0 };
	c.skip(MAGIC_SIZE);
	// Remembers where the version field starts, so that a NEWER_VERSION failure points at the
	// field and not behind it.
	const size_t at = c.pos();
	const uint16_t version = c.u16le();
	if (version > LATEST_VERSION) throw Failure{ NEWER_VERSION, at };
	// Version 1 files carry the first magic; a stored 0 or 1 reads as the same layout.
	return version < 2 ? 1 : version;
}

void readInstrument(Cursor& c, WOPNInstrument& ins, bool withDelays)
{
	// Checks the whole record at once, 65 bytes or 69 with delays, so a short one fails at its
	// first byte and not in mid-record.
	c.need(INST_SIZE + (withDelays ? DELAYS_SIZE : 0));
	ins.name = c.text(NAME_SIZE);
	// The two bytes hold a signed number: FF F4 reads as 65524 and becomes -12.
	ins.noteOffset = static_cast<int16_t>(c.u16be());
	ins.percussionKey = static_cast<int8_t>(c.u8());
	ins.fbalg = c.u8();
	ins.lfosens = c.u8();
	// Only register bytes decide this: a record with a name or a note offset but all registers
	// zero still counts as blank.
	bool blank = ins.fbalg == 0 && ins.lfosens == 0;
	for (WOPNOperator& op : ins.operators) {
		for (uint8_t& r : op.regs) {
			r = c.u8();
			blank = blank && r == 0;
		}
	}
	// Without stored delays both fields keep the values they had before the call.
	if (withDelays) {
		ins.delayOnMs = c.u16be();
		ins.delayOffMs = c.u16be();
	}
	ins.instFlags = blank ? WOPNInstrument::FLAG_BLANK : 0;
}

void setFailure(const Failure& f, int* error, size_t* errorPos)
{
	if (error) *error = f.error;
	if (errorPos) *errorPos = f.pos;
}
}

int loadInstFromMem(WOPNInstFile& file, const uint8_t* bytes, size_t length, size_t* errorPos)
{
	try {
		Cursor c(bytes, length);
		file.version = readVersion(c, INST_MAGIC_V1, INST_MAGIC_V2);
		file.isPercussion = c.u8() != 0;
		// Some editors write the delays into version 2 instrument files, others do not.
		readInstrument(c, file.instrument, file.version >= 2 && c.left() >= INST_SIZE + DELAYS_SIZE);
		return OK;
	}
	catch (const Failure& f) {
		int error = OK;
		setFailure(f, &error, errorPos);
		return error;
	}
}

WOPNFile* loadBankFromMem(const uint8_t* bytes, size_t length, int* error, size_t* errorPos)
{
	try {
		Cursor c(bytes, length);
		auto file = std::make_unique<WOPNFile>();
		file->version = readVersion(c, BANK_MAGIC_V1, BANK_MAGIC_V2);
		file->melodicCount = c.u16be();
		file->percussionCount = c.u16be();
		file->lfo = c.u8();

		// The counts come from the file: the bytes for every bank must be there before the
		// banks are made.
		const bool v2 = file->version >= 2;
		const uint64_t banks = uint64_t(file->melodicCount) + file->percussionCount;
		const uint64_t meta = v2 ? banks * BANK_META_SIZE : 0;
		const uint64_t instSize = INST_SIZE + (v2 ? DELAYS_SIZE : 0);
		if (meta + banks * 128 * instSize > c.left()) {
			// Point at the first record that the file cuts short.
			const uint64_t left = c.left();
			// Rounds down to a record start. With one version 2 bank and 200 bytes left, the 34
			// metadata bytes fit and 166 remain, which is two whole 69-byte instruments, so at is
			// 34 + 138 = 172, the start of the third.
			const uint64_t at = left < meta ? left / BANK_META_SIZE * BANK_META_SIZE
											: meta + (left - meta) / instSize * instSize;
			throw Failure{ UNEXPECTED_END, c.pos() + static_cast<size_t>(at) };
		}
		file->melodic.resize(file->melodicCount);
		file->percussion.resize(file->percussionCount);
		if (v2) {
			// Metadata for both groups precedes the first instrument, hence the separate passes.
			// Version 1 has none, so its banks keep empty names and bank numbers of 0.
			for (WOPNBank& b : file->melodic) {
				b.name = c.text(NAME_SIZE);
				b.bankLsb = c.u8();
				b.bankMsb = c.u8();
			}
			for (WOPNBank& b : file->percussion) {
				b.name = c.text(NAME_SIZE);
				b.bankLsb = c.u8();
				b.bankMsb = c.u8();
			}
		}
		for (WOPNBank& b : file->melodic) {
			for (WOPNInstrument& ins : b.instruments) readInstrument(c, ins, v2);
		}
		for (WOPNBank& b : file->percussion) {
			for (WOPNInstrument& ins : b.instruments) readInstrument(c, ins, v2);
		}
		if (error) *error = OK;
		// Hands ownership to the caller; until here the unique_ptr frees the partly filled record
		// if a read throws.
		return file.release();
	}
	catch (const Failure& f) {
		setFailure(f, error, errorPos);
		return nullptr;
	}
}

void freeFile(WOPNFile* file)
{
	delete file;
}
}
}
