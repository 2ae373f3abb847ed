#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reader of the WOPN bank files and OPNI instrument files of the OPN2 bank editors.
//
// Both kinds start with an 11-byte magic naming the file kind and its version: version 1
// has no version field, later versions store it after the magic (16-bit little-endian).
// Every other multi-byte number of the format is big-endian.
//
//  bank:  "WOPN2-BANK\0" (v1) | "WOPN2-B2NK\0" u16le version (v2)
//         u16be melodic bank count, u16be percussion bank count, u8 chip LFO
//         v2: per bank (melodic first) 32-byte name, u8 bank LSB, u8 bank MSB
//         then 128 instruments per bank, melodic banks first
//  instrument: "WOPN2-INST\0" (v1) | "WOPN2-IN2T\0" u16le version (v2)
//         u8 percussion flag, then one instrument
//  instrument record: 32-byte name (zero-filled), s16be note offset, s8 percussion key,
//         u8 FB/AL (register B0), u8 LFO sensitivity (register B4), four operators of
//         seven register bytes (30, 40, 50, 60, 70, 80, 90) in the order 1, 3, 2, 4;
//         v2 bank files (and v2 instrument files when the bytes are there) add
//         u16be key-on delay and u16be key-off delay in milliseconds.
namespace io
{
struct WOPNOperator
{
	// The operator's register bytes: DT/ML, TL, KS/AR, AM/DR, SR, SL/RR, SSG-EG.
	std::array<uint8_t, 7> regs{};
};

struct WOPNInstrument
{
	// Instrument flag: the record holds no voice (every register byte is zero).
	static constexpr uint8_t FLAG_BLANK = 0x02;

	std::string name;  // at most 32 bytes, up to the first zero byte
	int16_t noteOffset = 0;
	int8_t percussionKey = 0;
	uint8_t fbalg = 0;
	uint8_t lfosens = 0;
	std::array<WOPNOperator, 4> operators;
	uint16_t delayOnMs = 0;
	uint16_t delayOffMs = 0;
	uint8_t instFlags = 0;
};

struct WOPNBank
{
	std::string name;
	uint8_t bankMsb = 0;
	uint8_t bankLsb = 0;
	std::array<WOPNInstrument, 128> instruments;
};

struct WOPNFile
{
	uint16_t version = 0;
	uint8_t lfo = 0;
	uint16_t melodicCount = 0;
	uint16_t percussionCount = 0;
	std::vector<WOPNBank> melodic;
	std::vector<WOPNBank> percussion;
};

struct WOPNInstFile
{
	uint16_t version = 0;
	bool isPercussion = false;
	WOPNInstrument instrument;
};

namespace wopn
{
// Results of the loaders; 0 is success.
enum Error : int
{
	OK = 0,
	BAD_MAGIC = 1,
	NEWER_VERSION = 2,
	UNEXPECTED_END = 3,
};

// The newest version read.
constexpr uint16_t LATEST_VERSION = 2;

// Parses a whole instrument file. On failure returns the error and, when errorPos is given,
// the byte position where reading stopped; file may then hold part of the data.
int loadInstFromMem(WOPNInstFile& file, const uint8_t* bytes, size_t length, size_t* errorPos = nullptr);

// Parses a whole bank file into a new record released with freeFile, or returns nullptr and
// the error and position where given. Counts are checked against the length before anything
// is allocated for them.
WOPNFile* loadBankFromMem(const uint8_t* bytes, size_t length, int* error = nullptr, size_t* errorPos = nullptr);

void freeFile(WOPNFile* file);
}
}
