#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "instrument/fm_envelope_parameter.h"
#include "io/binary_container.h"
#include "io/file_type.h"
#include "io/fm_io_tables.h"

class InstrumentsManager;
class InstrumentFM;
class InstrumentADPCM;

namespace io
{
// Shared steps of the readers of other programs' instrument, voice and sample files.
// Each reader first parses its bytes into the plain values below (nothing touches the
// instruments manager while the file is still being checked), then one builder takes the
// properties and makes the instrument.
namespace foreign
{
// The order in which most foreign layouts store their operator blocks: 1, 3, 2, 4.
// Block k belongs to program operator FILE_OP_ORDER[k] (0-based).
constexpr std::array<int, 4> FILE_OP_ORDER = { 0, 2, 1, 3 };

// The envelope parameter of one operator field; op is 0-based.
FMEnvelopeParameter opParam(int op, FMOperatorParameter field);

// One FM operator as the chip takes it. ssgeg is -1 when off, else the shape 0-7.
struct FmOperator
{
	int ar = 0, dr = 0, sr = 0, rr = 0, sl = 0, tl = 0, ks = 0, ml = 0, dt = 0;
	int ssgeg = -1;
	bool am = false;
};

// One FM voice in program operator order, plus the LFO sensitivities when the format makes
// an LFO (hasLfo).
struct FmVoice
{
	int al = 0, fb = 0;
	std::array<FmOperator, 4> ops;
	bool hasLfo = false;
	int pms = 0, ams = 0;
	// An absolute arpeggio of one unit for all operators (a note offset), when hasArpeggio.
	bool hasArpeggio = false;
	int arpeggioUnit = 48;
};

// Limits a value to 0..max, for formats that keep parameters in whole bytes: a value the
// chip cannot take becomes the nearest one it can.
inline int clampTo(int v, int max) { return v < 0 ? 0 : (v > max ? max : v); }

// The SSG-EG shape of a stored SSG-EG byte: bit 3 switches it on.
inline int ssgegFromByte(uint8_t b) { return (b & 0x08) ? (b & 0x07) : -1; }

// Keeps every field within the width of its register field, whatever the parser produced.
void clampVoice(FmVoice& voice);

// Positions for the corruption errors the builder can raise.
struct FmErrorPositions
{
	size_t envelope = 0;
	size_t lfo = 0;
	size_t arpeggio = 0;
};

// Takes a free FM envelope (and, when the voice has them, a free LFO and arpeggio), writes the voice and
// returns a new instrument owned by the caller. No free property: FileCorruptionError of
// the given type at the given position.
InstrumentFM* buildFmInstrument(InstrumentsManager& manager, int instNum, const std::string& name,
								FmVoice voice, FileType type, FmErrorPositions pos);

// Settings of a sample that a foreign file brings in as an ADPCM instrument.
struct SampleSettings
{
	int rootKey = 60;
	int rootDeltaN = 18893;
	// Whether the builder sets the repeat flag and range (the sample banks do; the raw
	// sample reader leaves the entry's repeat settings as they were).
	bool setRepeat = true;
	bool repeat = false;
};

// Takes a free ADPCM sample, stores the bytes there with the settings and returns a new
// instrument owned by the caller. No free sample: FileCorruptionError of the type at 0.
InstrumentADPCM* buildAdpcmInstrument(InstrumentsManager& manager, int instNum, const std::string& name,
									  const std::vector<uint8_t>& adpcm, const SampleSettings& settings,
									  FileType type);

// Encodes 16-bit PCM to ADPCM-B in ceil(n / 2) bytes; the code of a last odd sample is
// dropped, leaving that byte 0.
std::vector<uint8_t> encodePcm(const std::vector<int16_t>& pcm);

// Decodes a name stored by a Japanese sound driver (PMD FF, MUCOM88) from Shift-JIS into
// UTF-8; bytes that are not Shift-JIS become replacement characters, and the text stops at
// the first zero byte.
std::string fromShiftJis(const std::string& bytes);

// The four 10-byte operator blocks of a TFI or VGI file from first on (ML, DT, TL, KS, AR, DR, SR,
// RR, SL, SSG-EG). A DT above 7 raises FileCorruptionError at its byte; with amInDr, bit 7 of
// the DR byte is the operator's AM switch and the rest its rate.
void readTfiVgiOperators(const BinaryContainer& c, size_t first, FileType type, bool amInDr, FmVoice& voice);

// The samples of a PPC/PVI-style table: slots of 4 bytes (16-bit start and stop address, in
// 32-byte blocks) at table, the data laid from data on, with the first used slot's start as the
// data's start. A slot with start >= stop is empty. A start outside the file raises
// FileCorruptionError at its entry; a sample that runs past the end is cut there.
void readBlockAddressTable(const BinaryContainer& c, size_t table, size_t data, int slotCount, FileType type,
						   std::vector<int>& ids, std::vector<std::vector<uint8_t>>& samples);

// Locks a manager handle; an expired one is a caller error.
std::shared_ptr<InstrumentsManager> lockManager(const std::weak_ptr<InstrumentsManager>& manager);
}
}

namespace io
{
// The 25-byte voice record that the PMD FF and MUCOM88 files share: six groups of four
// register bytes (30, 40, 50, 60, 70, 80; operators 1, 3, 2, 4 within each) and the FB/AL byte.
namespace voice_records
{
struct Lists
{
	std::vector<int> ids;
	std::vector<std::string> names;
	std::vector<BinaryContainer> voices;

	void reserve(size_t n)
	{
		ids.reserve(n);
		names.reserve(n);
		voices.reserve(n);
	}
};

// Reads the record's name (up to maxName bytes at nameAt, ended early by a zero byte) and says
// whether its voice bytes or its name hold anything. The caller has checked that the record
// lies inside c.
bool holdsAnything(const BinaryContainer& c, size_t voiceAt, size_t nameAt, size_t maxName, std::string& name);

// Appends record id when it holds anything.
void keep(const BinaryContainer& c, size_t id, size_t voiceAt, size_t nameAt, size_t maxName, Lists& lists);

// The chip's view of the registers: bits the chip does not use are dropped. SSG-EG is off.
foreign::FmVoice decode(const BinaryContainer& voice);
}
}
