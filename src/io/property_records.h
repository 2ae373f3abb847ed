#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "io/binary_container.h"
#include "io/file_type.h"

class InstrumentsManager;

// The property records of the native files: one body per shared property, each beginning
// with its own length field (uint8 for the FM envelope and LFO, uint32 for the ADPCM sample,
// uint16 for every sequence).
namespace io
{
class RecordReader;
constexpr int PROPERTY_ENVELOPE_FM = 0x00;
constexpr int PROPERTY_LFO_FM = 0x01;
constexpr int PROPERTY_OPERATOR_SEQUENCE_FM_FIRST = 0x02;  // + FMEnvelopeParameter AL..DT4
constexpr int PROPERTY_OPERATOR_SEQUENCE_FM_LAST = 0x27;
constexpr int PROPERTY_ARPEGGIO_FM = 0x28;
constexpr int PROPERTY_PITCH_FM = 0x29;
constexpr int PROPERTY_PAN_FM = 0x2A;
constexpr int PROPERTY_WAVEFORM_SSG = 0x30;
constexpr int PROPERTY_TONE_NOISE_SSG = 0x31;
constexpr int PROPERTY_ENVELOPE_SSG = 0x32;
constexpr int PROPERTY_ARPEGGIO_SSG = 0x33;
constexpr int PROPERTY_PITCH_SSG = 0x34;
constexpr int PROPERTY_SAMPLE_ADPCM = 0x40;
constexpr int PROPERTY_ENVELOPE_ADPCM = 0x41;
constexpr int PROPERTY_ARPEGGIO_ADPCM = 0x42;
constexpr int PROPERTY_PITCH_ADPCM = 0x43;
constexpr int PROPERTY_PAN_ADPCM = 0x44;

// Which of the older body layouts a file uses. Each native file kind changed the bodies at
// its own version numbers; the three factories hold those thresholds.
struct PropertyReadRules
{
	bool typeByte = true;                  // FM and SSG arpeggio and pitch carry a type byte
	bool shortArpeggioUnits = true;        // 2-byte arpeggio, pitch and tone/noise units (else 4)
	bool extendUnitsWithInt32 = true;      // SSG waveform and envelope: value and int32 (else two uint16)
	bool shortOperatorSequenceUnits = true;
	bool toneNoiseCurrentOrder = true;     // else reversed within each run of 32
	bool strictTypeCode = true;            // FM and SSG: an unknown type code fails (else absolute)
	bool shortAdpcmEnvelopeUnits = true;   // else 6-byte units
	bool sampleRepeatRange = true;         // else first 0, last (S - 1) >> 5
	bool fixedArpeggioAsStored = true;     // else a fixed arpeggio without an endless loop gets one

	static PropertyReadRules forInstrumentFile(uint32_t version);
	static PropertyReadRules forModuleFile(uint32_t version);
	static PropertyReadRules forBankFile(uint32_t version);
};

bool isPropertyCode(int code);
// The name of the property kind of a record code, as the program says it ("FM arpeggio").
std::string propertyKindName(int code);
// The same for several of them ("FM arpeggios").
std::string propertyKindPluralName(int code);
// The refusal when a property of the code finds no free entry: needed of the kind for the
// instrument, free of them found before.
class PropertyTableFullError;
PropertyTableFullError propertyTableFull(FileType type, size_t position, int code, size_t needed, size_t free);
// Width in bytes of the body's length field: 1, 2 or 4 (2 for codes that no kind uses).
size_t propertyLengthWidth(int code);
// The value of the length field of the body at pos.
size_t readPropertyBodyLength(const BinaryContainer& ctr, size_t pos, int code);
// The length of the body whose length field stands at the reader's position, which must cover
// that field and end inside the reader's block (a FileCorruptionError at the field otherwise).
size_t checkedPropertyBodyLength(const BinaryContainer& ctr, const RecordReader& r, int code);

// Reads the body whose length field stands at pos into property n of the code's kind and
// returns pos + the body length. Everything is read and checked before the manager is
// touched; a damaged body is a FileCorruptionError of the given type at the failing field,
// a body past the end of the data the container's std::out_of_range, a repeat range with
// last below first std::invalid_argument "Invalid range".
size_t readPropertyBody(const BinaryContainer& ctr, size_t pos, int code, int n,
						InstrumentsManager& manager, const PropertyReadRules& rules, FileType type);

// Appends the current body of property n of the code's kind.
void writePropertyBody(BinaryContainer& ctr, int code, int n, const InstrumentsManager& manager);

// The numbers a module or bank file stores of a kind: edited envelopes, LFOs and samples;
// sequences that are used or edited.
std::vector<int> entriedPropertyNumbers(const InstrumentsManager& manager, int code);

// A group of the module and bank files: the code, the record count, then per record the
// property number and the body. fileCode is the code written; bodyCode the kind of body.
void appendPropertyGroup(BinaryContainer& ctr, int fileCode, int bodyCode, const std::vector<int>& numbers,
						 const InstrumentsManager& manager);

// The module file's "INSTPROP" section, tag included: a group for every kind with stored
// properties, in ascending code order.
void writeModulePropertySection(BinaryContainer& ctr, const InstrumentsManager& manager);
// Reads the module "INSTPROP" section whose length field is at pos, each record into the
// property number that it names; returns pos + the section length.
size_t loadPropertySection(std::weak_ptr<InstrumentsManager> manager, const BinaryContainer& ctr,
						   size_t pos, uint32_t version);
}
