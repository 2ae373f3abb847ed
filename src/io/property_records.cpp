/*
 * Converts instrument properties between the instruments manager and their binary records. A
 * property code selects the layout: FM envelopes, LFOs and ADPCM samples have a reader and a
 * writer of their own, and the other codes are sequences. For sequences, a view of getters and a
 * sink of setters hide which manager functions serve a kind, so one template writes them and one
 * parses them. Reading follows rules made from the file's version; writing takes no rules and has
 * a single layout.
 */
#include "io/property_records.h"
#include <algorithm>
#include <functional>
#include <stdexcept>
#include "instrument/instruments_manager.h"
#include "io/file_corruption_error.h"
#include "io/fm_io_tables.h"
#include "io/native_file.h"
#include "io/property_table_full_error.h"
#include "io/record_reader.h"
#include "io/version.h"
#include "module/note.h"

namespace io
{
namespace
{
using BaseUnit = InstrumentSequenceBaseUnit;
using ExtUnit = InstrumentSequenceExtendUnit;

// Numbers run from 0 to 127. The same figure limits a group, whose count has to fit one byte.
constexpr size_t PROPERTY_NUMBERS = 128;
constexpr int SSG_PITCH_INDEX_MAX = 3071;
constexpr int PAN_MAX = 3;
constexpr int ADPCM_ENVELOPE_MAX = 255;
// Type codes as stored in a record. typeCode and parseSequence map them one by one, so the values
// of SequenceType itself do not matter to the file.
constexpr uint8_t TYPE_CODE_ABSOLUTE = 0;
constexpr uint8_t TYPE_CODE_FIXED = 1;
constexpr uint8_t TYPE_CODE_RELATIVE = 2;

// What a sequence's units mean, whatever the sound source: the FM, SSG and ADPCM arpeggios are all
// Arpeggio and share their layout.
enum class UnitKind
{
	OperatorSequence,
	Arpeggio,
	Pitch,
	Pan,
	Waveform,
	ToneNoise,
	EnvelopeSSG,
	EnvelopeADPCM,
};

struct SequenceKindInfo
{
	UnitKind unit;
	bool fmOrSsg;  // the older type-byte rules concern these only
};

// Returns false and leaves info untouched for a code that is no sequence, which includes the FM
// envelope, the LFO and the ADPCM sample.
bool sequenceKind(int code, SequenceKindInfo& info)
{
	// Operator sequences take a run of codes, one for each FM envelope parameter.
	if (code >= PROPERTY_OPERATOR_SEQUENCE_FM_FIRST && code <= PROPERTY_OPERATOR_SEQUENCE_FM_LAST) {
		info = { UnitKind::OperatorSequence, true };
		return true;
	}
	switch (code) {
	case PROPERTY_ARPEGGIO_FM: info = { UnitKind::Arpeggio, true }; return true;
	case PROPERTY_PITCH_FM: info = { UnitKind::Pitch, true }; return true;
	case PROPERTY_PAN_FM: info = { UnitKind::Pan, true }; return true;
	case PROPERTY_WAVEFORM_SSG: info = { UnitKind::Waveform, true }; return true;
	case PROPERTY_TONE_NOISE_SSG: info = { UnitKind::ToneNoise, true }; return true;
	case PROPERTY_ENVELOPE_SSG: info = { UnitKind::EnvelopeSSG, true }; return true;
	case PROPERTY_ARPEGGIO_SSG: info = { UnitKind::Arpeggio, true }; return true;
	case PROPERTY_PITCH_SSG: info = { UnitKind::Pitch, true }; return true;
	case PROPERTY_ENVELOPE_ADPCM: info = { UnitKind::EnvelopeADPCM, false }; return true;
	case PROPERTY_ARPEGGIO_ADPCM: info = { UnitKind::Arpeggio, false }; return true;
	case PROPERTY_PITCH_ADPCM: info = { UnitKind::Pitch, false }; return true;
	case PROPERTY_PAN_ADPCM: info = { UnitKind::Pan, false }; return true;
	default: return false;
	}
}

// These two kinds carry subdata beside their data and need ExtUnit. Parser, sink and view of a
// property must all use the unit type chosen here.
bool isExtended(const SequenceKindInfo& k)
{
	return k.unit == UnitKind::Waveform || k.unit == UnitKind::EnvelopeSSG;
}

// Getters and setters of one sequence of the manager, whatever its kind.
template <class Unit>
struct SequenceView
{
	std::function<std::vector<Unit>()> units;
	std::function<InstrumentSequenceLoopRoot()> loopRoot;
	std::function<InstrumentSequenceRelease()> release;
	std::function<SequenceType()> type;  // empty for kinds without type
};

// The setters that match SequenceView. setFirst overwrites unit 0, which a sequence already has,
// and add appends behind it; setType is empty for kinds without a type.
template <class Unit>
struct SequenceSink
{
	std::function<void(const Unit&)> setFirst;
	std::function<void(const Unit&)> add;
	std::function<bool(const InstrumentSequenceLoop&)> addLoop;
	std::function<void(const InstrumentSequenceRelease&)> setRelease;
	std::function<void(SequenceType)> setType;
};

// The view and sink macros paste NAME into the manager's function names and expect variables
// called m and n where they are used. The closures hold m by reference, so a view or sink must not
// outlive the manager.
#define ORRIS_BASE_VIEW(NAME) \
	SequenceView<BaseUnit> { [&m, n] { return m.get##NAME##Sequence(n); }, [&m, n] { return m.get##NAME##LoopRoot(n); }, \
							 [&m, n] { return m.get##NAME##Release(n); }, nullptr }
// Like the base view, but with the type getter that arpeggios and pitches need.
#define ORRIS_TYPED_VIEW(NAME) \
	SequenceView<BaseUnit> { [&m, n] { return m.get##NAME##Sequence(n); }, [&m, n] { return m.get##NAME##LoopRoot(n); }, \
							 [&m, n] { return m.get##NAME##Release(n); }, [&m, n] { return m.get##NAME##Type(n); } }
#define ORRIS_EXT_VIEW(NAME) \
	SequenceView<ExtUnit> { [&m, n] { return m.get##NAME##Sequence(n); }, [&m, n] { return m.get##NAME##LoopRoot(n); }, \
							[&m, n] { return m.get##NAME##Release(n); }, nullptr }
// Base units hand only their number to the manager; the extended sink below passes the whole unit,
// subdata included.
#define ORRIS_BASE_SINK(NAME) \
	SequenceSink<BaseUnit> { [&m, n](const BaseUnit& u) { m.set##NAME##SequenceData(n, 0, u.data); }, \
							 [&m, n](const BaseUnit& u) { m.add##NAME##SequenceData(n, u.data); }, \
							 [&m, n](const InstrumentSequenceLoop& l) { return m.add##NAME##Loop(n, l); }, \
							 [&m, n](const InstrumentSequenceRelease& r) { m.set##NAME##Release(n, r); }, nullptr }
#define ORRIS_TYPED_SINK(NAME) \
	SequenceSink<BaseUnit> { [&m, n](const BaseUnit& u) { m.set##NAME##SequenceData(n, 0, u.data); }, \
							 [&m, n](const BaseUnit& u) { m.add##NAME##SequenceData(n, u.data); }, \
							 [&m, n](const InstrumentSequenceLoop& l) { return m.add##NAME##Loop(n, l); }, \
							 [&m, n](const InstrumentSequenceRelease& r) { m.set##NAME##Release(n, r); }, \
							 [&m, n](SequenceType t) { m.set##NAME##Type(n, t); } }
#define ORRIS_EXT_SINK(NAME) \
	SequenceSink<ExtUnit> { [&m, n](const ExtUnit& u) { m.set##NAME##SequenceData(n, 0, u); }, \
							[&m, n](const ExtUnit& u) { m.add##NAME##SequenceData(n, u); }, \
							[&m, n](const InstrumentSequenceLoop& l) { return m.add##NAME##Loop(n, l); }, \
							[&m, n](const InstrumentSequenceRelease& r) { m.set##NAME##Release(n, r); }, nullptr }

// Takes the codes whose units are plain numbers. The waveform and the SSG envelope belong to
// extView and end in the exception here.
SequenceView<BaseUnit> baseView(const InstrumentsManager& m, int code, int n)
{
	if (code >= PROPERTY_OPERATOR_SEQUENCE_FM_FIRST && code <= PROPERTY_OPERATOR_SEQUENCE_FM_LAST) {
		// The distance from the first code is the parameter's enum value, so the order of the
		// codes must follow that of FMEnvelopeParameter. These manager functions take the
		// parameter as an extra argument, which the macros cannot supply.
		const auto p = static_cast<FMEnvelopeParameter>(code - PROPERTY_OPERATOR_SEQUENCE_FM_FIRST);
		return SequenceView<BaseUnit>{ [&m, p, n] { return m.getOperatorSequenceFMSequence(p, n); },
									   [&m, p, n] { return m.getOperatorSequenceFMLoopRoot(p, n); },
									   [&m, p, n] { return m.getOperatorSequenceFMRelease(p, n); }, nullptr };
	}
	switch (code) {
	case PROPERTY_ARPEGGIO_FM: return ORRIS_TYPED_VIEW(ArpeggioFM);
	case PROPERTY_PITCH_FM: return ORRIS_TYPED_VIEW(PitchFM);
	case PROPERTY_PAN_FM: return ORRIS_BASE_VIEW(PanFM);
	case PROPERTY_TONE_NOISE_SSG: return ORRIS_BASE_VIEW(ToneNoiseSSG);
	case PROPERTY_ARPEGGIO_SSG: return ORRIS_TYPED_VIEW(ArpeggioSSG);
	case PROPERTY_PITCH_SSG: return ORRIS_TYPED_VIEW(PitchSSG);
	case PROPERTY_ENVELOPE_ADPCM: return ORRIS_BASE_VIEW(EnvelopeADPCM);
	case PROPERTY_ARPEGGIO_ADPCM: return ORRIS_TYPED_VIEW(ArpeggioADPCM);
	case PROPERTY_PITCH_ADPCM: return ORRIS_TYPED_VIEW(PitchADPCM);
	case PROPERTY_PAN_ADPCM: return ORRIS_BASE_VIEW(PanADPCM);
	default: throw std::invalid_argument("Invalid property code");
	}
}

// Must give each code the same manager sequence as baseView, because applySequence writes through
// one and reads back through the other.
SequenceSink<BaseUnit> baseSink(InstrumentsManager& m, int code, int n)
{
	if (code >= PROPERTY_OPERATOR_SEQUENCE_FM_FIRST && code <= PROPERTY_OPERATOR_SEQUENCE_FM_LAST) {
		const auto p = static_cast<FMEnvelopeParameter>(code - PROPERTY_OPERATOR_SEQUENCE_FM_FIRST);
		return SequenceSink<BaseUnit>{
			[&m, p, n](const BaseUnit& u) { m.setOperatorSequenceFMSequenceData(p, n, 0, u.data); },
			[&m, p, n](const BaseUnit& u) { m.addOperatorSequenceFMSequenceData(p, n, u.data); },
			[&m, p, n](const InstrumentSequenceLoop& l) { return m.addOperatorSequenceFMLoop(p, n, l); },
			[&m, p, n](const InstrumentSequenceRelease& r) { m.setOperatorSequenceFMRelease(p, n, r); }, nullptr
		};
	}
	switch (code) {
	case PROPERTY_ARPEGGIO_FM: return ORRIS_TYPED_SINK(ArpeggioFM);
	case PROPERTY_PITCH_FM: return ORRIS_TYPED_SINK(PitchFM);
	case PROPERTY_PAN_FM: return ORRIS_BASE_SINK(PanFM);
	case PROPERTY_TONE_NOISE_SSG: return ORRIS_BASE_SINK(ToneNoiseSSG);
	case PROPERTY_ARPEGGIO_SSG: return ORRIS_TYPED_SINK(ArpeggioSSG);
	case PROPERTY_PITCH_SSG: return ORRIS_TYPED_SINK(PitchSSG);
	case PROPERTY_ENVELOPE_ADPCM: return ORRIS_BASE_SINK(EnvelopeADPCM);
	case PROPERTY_ARPEGGIO_ADPCM: return ORRIS_TYPED_SINK(ArpeggioADPCM);
	case PROPERTY_PITCH_ADPCM: return ORRIS_TYPED_SINK(PitchADPCM);
	case PROPERTY_PAN_ADPCM: return ORRIS_BASE_SINK(PanADPCM);
	default: throw std::invalid_argument("Invalid property code");
	}
}

// A code other than the waveform's gets the SSG envelope without a check, so callers test
// isExtended first.
SequenceView<ExtUnit> extView(const InstrumentsManager& m, int code, int n)
{
	if (code == PROPERTY_WAVEFORM_SSG) return ORRIS_EXT_VIEW(WaveformSSG);
	return ORRIS_EXT_VIEW(EnvelopeSSG);
}

// Relies on the same test beforehand as extView.
SequenceSink<ExtUnit> extSink(InstrumentsManager& m, int code, int n)
{
	if (code == PROPERTY_WAVEFORM_SSG) return ORRIS_EXT_SINK(WaveformSSG);
	return ORRIS_EXT_SINK(EnvelopeSSG);
}

#undef ORRIS_BASE_VIEW
#undef ORRIS_TYPED_VIEW
#undef ORRIS_EXT_VIEW
#undef ORRIS_BASE_SINK
#undef ORRIS_TYPED_SINK
#undef ORRIS_EXT_SINK

// ---- Writing --------------------------------------------------------------------------

uint8_t typeCode(UnitKind unit, SequenceType t)
{
	if (t == SequenceType::Relative) return TYPE_CODE_RELATIVE;
	// Fixed exists in the file for arpeggios only. A pitch of that type is written as absolute,
	// since parseSequence does not accept code 1 as a pitch type.
	if (t == SequenceType::Fixed && unit == UnitKind::Arpeggio) return TYPE_CODE_FIXED;
	return TYPE_CODE_ABSOLUTE;
}

void appendUnit(BinaryContainer& ctr, const BaseUnit& u) { ctr.appendUint16(static_cast<uint16_t>(u.data & 0xFFFF)); }

// Six bytes a unit, against two for a base unit. The subdata is signed, so a value of -1 comes
// back unchanged.
void appendUnit(BinaryContainer& ctr, const ExtUnit& u)
{
	ctr.appendUint16(static_cast<uint16_t>(u.data & 0xFFFF));
	ctr.appendInt32(u.subdata);
}

// Writes length, units, loops, release and closing byte in the order parseSequence reads them. The
// length is filled in last, when the size of the record is known.
template <class Unit>
void writeSequence(BinaryContainer& ctr, const SequenceView<Unit>& view, const SequenceKindInfo& kind)
{
	const size_t lenPos = appendLengthPlaceholder16(ctr);
	const std::vector<Unit> units = view.units();
	// The count has 16 bits: 65536 units would be stored as 0.
	if (units.size() > UINT16_MAX) throw std::length_error("Sequence too long for its record");
	ctr.appendUint16(static_cast<uint16_t>(units.size()));
	for (const Unit& u : units) appendUnit(ctr, u);
	const std::vector<InstrumentSequenceLoop> loops = view.loopRoot().getAllInnerLoops();
	if (loops.size() > UINT16_MAX) throw std::length_error("Too many loops for their record");
	ctr.appendUint16(static_cast<uint16_t>(loops.size()));
	for (const InstrumentSequenceLoop& l : loops) {
		ctr.appendUint16(static_cast<uint16_t>(l.getBeginPos() & 0xFFFF));
		ctr.appendUint16(static_cast<uint16_t>(l.getEndPos() & 0xFFFF));
		// The repeat count has one byte, so it is held between the loop limits before it is
		// narrowed.
		ctr.appendUint8(static_cast<uint8_t>(std::clamp(l.getTimes(), InstrumentSequenceLoop::MIN_TIMES, InstrumentSequenceLoop::MAX_TIMES)));
	}
	const InstrumentSequenceRelease release = view.release();
	ctr.appendUint8(static_cast<uint8_t>(release.getType() & 0xFF));
	// The position is there only when there is a release. parseSequence reads it under the same
	// condition, and the two must change together.
	if (release.getType() != InstrumentSequenceRelease::NoRelease) {
		ctr.appendUint16(static_cast<uint16_t>(release.getBeginPos() & 0xFFFF));
	}
	// An arpeggio or pitch closes with its type code, a pan with nothing and the others with an
	// unused zero. The reader expects the same endings, and a byte too many would fail its check
	// for the record's end.
	switch (kind.unit) {
	case UnitKind::Arpeggio:
	case UnitKind::Pitch: ctr.appendUint8(typeCode(kind.unit, view.type())); break;
	case UnitKind::Pan: break;
	default: ctr.appendUint8(0); break;
	}
	fillLength16(ctr, lenPos);
}

// One shared byte and six for each of four operators make 25 bytes behind the length byte, in the
// order readEnvelope takes them.
void writeEnvelope(BinaryContainer& ctr, int n, const InstrumentsManager& m)
{
	const size_t lenPos = appendLengthPlaceholder8(ctr);
	const int al = m.getEnvelopeFMParameter(n, FMEnvelopeParameter::AL);
	const int fb = m.getEnvelopeFMParameter(n, FMEnvelopeParameter::FB);
	// Algorithm in the high nibble, feedback in the low one: 5 and 3 give 0x53.
	ctr.appendUint8(static_cast<uint8_t>(((al & 0x0F) << 4) | (fb & 0x0F)));
	for (int op = 0; op < 4; ++op) {
		const auto& params = FM_OP_PARAMS[static_cast<size_t>(op)];
		auto get = [&](FMOperatorParameter p) { return m.getEnvelopeFMParameter(n, params.at(p)); };
		const int enabled = m.getEnvelopeFMOperatorEnabled(n, op) ? 1 : 0;
		// Bit 5 says whether the operator is on, beside five bits of AR: an enabled operator with
		// AR 31 gives 0x3F.
		ctr.appendUint8(static_cast<uint8_t>((enabled << 5) | (get(FMOperatorParameter::AR) & 0x1F)));
		ctr.appendUint8(static_cast<uint8_t>(((get(FMOperatorParameter::KS) & 0x07) << 5) | (get(FMOperatorParameter::DR) & 0x1F)));
		ctr.appendUint8(static_cast<uint8_t>(((get(FMOperatorParameter::DT) & 0x07) << 5) | (get(FMOperatorParameter::SR) & 0x1F)));
		ctr.appendUint8(static_cast<uint8_t>(((get(FMOperatorParameter::SL) & 0x0F) << 4) | (get(FMOperatorParameter::RR) & 0x0F)));
		ctr.appendUint8(static_cast<uint8_t>(get(FMOperatorParameter::TL) & 0xFF));
		const int ssgeg = get(FMOperatorParameter::SSGEG);
		const int ml = get(FMOperatorParameter::ML) & 0x0F;
		// Bit 7 marks an SSGEG of -1, that is none. With ML 3, none gives 0x83 and shape 5 gives
		// 0x53.
		ctr.appendUint8(static_cast<uint8_t>(ssgeg == -1 ? (0x80 | ml) : (((ssgeg & 0x07) << 4) | ml)));
	}
	fillLength8(ctr, lenPos);
}

// Packs the eight LFO parameters into three bytes, which readLfo unpacks by the same bits.
void writeLfo(BinaryContainer& ctr, int n, const InstrumentsManager& m)
{
	const size_t lenPos = appendLengthPlaceholder8(ctr);
	auto get = [&](FMLFOParameter p) { return m.getLFOFMparameter(n, p); };
	ctr.appendUint8(static_cast<uint8_t>(((get(FMLFOParameter::FREQ) & 0x0F) << 4) | (get(FMLFOParameter::PMS) & 0x0F)));
	// The switches AM1 to AM4 take bits 4 to 7 and AMS the low nibble: AM1 and AM3 on with AMS 2
	// give 0x52.
	ctr.appendUint8(static_cast<uint8_t>(((get(FMLFOParameter::AM4) & 1) << 7) | ((get(FMLFOParameter::AM3) & 1) << 6)
										 | ((get(FMLFOParameter::AM2) & 1) << 5) | ((get(FMLFOParameter::AM1) & 1) << 4)
										 | (get(FMLFOParameter::AMS) & 0x0F)));
	ctr.appendUint8(static_cast<uint8_t>(get(FMLFOParameter::COUNT) & 0xFF));
	fillLength8(ctr, lenPos);
}

// Needs a 32-bit length because it carries the raw sample. The repeat range comes last; files from
// before it simply end at the sample bytes.
void writeSample(BinaryContainer& ctr, int n, const InstrumentsManager& m)
{
	const size_t lenPos = appendLengthPlaceholder32(ctr);
	ctr.appendUint8(static_cast<uint8_t>(m.getSampleADPCMRootKeyNumber(n) & 0xFF));
	ctr.appendUint16(static_cast<uint16_t>(m.getSampleADPCMRootDeltaN(n) & 0xFFFF));
	ctr.appendUint8(m.isSampleADPCMRepeatable(n) ? 1 : 0);
	const std::vector<uint8_t> raw = m.getSampleADPCMRawSample(n);
	if (raw.size() > UINT32_MAX) throw std::length_error("Sample too long for its record");
	ctr.appendUint32(static_cast<uint32_t>(raw.size()));
	ctr.appendVector(raw);
	const SampleRepeatRange range = m.getSampleADPCMRepeatRange(n);
	ctr.appendUint16(static_cast<uint16_t>(range.first & 0xFFFF));
	ctr.appendUint16(static_cast<uint16_t>(range.last & 0xFFFF));
	fillLength32(ctr, lenPos);
}

// ---- Reading --------------------------------------------------------------------------

struct ParsedLoop
{
	int begin;
	int end;
	int times;
};

// Holds what the record says until parseSequence has gone through it, so a fault found there is
// thrown before a setter of the manager has run.
template <class Unit>
struct ParsedSequence
{
	std::vector<Unit> units;
	std::vector<ParsedLoop> loops;
	InstrumentSequenceRelease release;
	// Stays false when the file has no type byte; the type in the manager is then left alone.
	bool hasType = false;
	SequenceType type = SequenceType::Absolute;
};

// One run of 32 was once stored back to front.
int reorderOldToneNoise(int v)
{
	if (v < 1) return v;
	// Mirrors the value within its run of 32: 1 becomes 32, 32 becomes 1 and 33 becomes 64. Values
	// below 1 stay as they are.
	const int q = (v - 1) / 32;
	const int r = v - 32 * q;
	return 32 * q + 33 - r;
}

// Reads one unit in the width its file version used and returns just the value. The start is noted
// first so that a range fault points at the unit itself.
BaseUnit readBaseUnit(RecordReader& r, const SequenceKindInfo& kind, const PropertyReadRules& rules)
{
	const size_t at = r.position();
	int value = r.readUint16();
	switch (kind.unit) {
	case UnitKind::OperatorSequence:
		// Longer units have two more bytes behind the value. They are passed over unread, as
		// otherwise the next unit would start in the wrong place.
		if (!rules.shortOperatorSequenceUnits) r.skip(2);
		break;
	case UnitKind::Arpeggio:
	case UnitKind::Pitch:
		if (!rules.shortArpeggioUnits) r.skip(2);
		break;
	case UnitKind::ToneNoise:
		// Tone/noise units changed their width together with the arpeggios, but their numbering
		// under a rule of its own.
		if (!rules.shortArpeggioUnits) r.skip(2);
		if (!rules.toneNoiseCurrentOrder) value = reorderOldToneNoise(value);
		break;
	case UnitKind::Pan:
		r.check(value <= PAN_MAX, at);
		break;
	case UnitKind::EnvelopeADPCM:
		// Older ADPCM envelope units are six bytes long, of which the first two count.
		if (!rules.shortAdpcmEnvelopeUnits) r.skip(4);
		r.check(value <= ADPCM_ENVELOPE_MAX, at);
		break;
	default:
		break;
	}
	return BaseUnit(value);
}

// Reads data and subdata in one of three layouts: a 32-bit subdata for both kinds, or in older
// files a pitch index for waveforms and a 16-bit subdata for SSG envelopes.
ExtUnit readExtUnit(RecordReader& r, const SequenceKindInfo& kind, const PropertyReadRules& rules)
{
	const bool waveform = kind.unit == UnitKind::Waveform;
	int value = r.readUint16();
	int sub;
	if (rules.extendUnitsWithInt32) {
		sub = r.readInt32();
	}
	else if (waveform) {
		// Old waveforms kept a pitch index where the tone period now stands, and numbered
		// the two shapes after the third one lower by one.
		const size_t at = r.position();
		const int index = r.readUint16();
		// Renumbered before the tests below, which use the present numbers: an old 3 becomes 4 and
		// so has its index turned into a tone period.
		if (value == 3 || value == 4) ++value;
		if (value >= 4 && value <= 6) {
			// Checked before the conversion, so that calculateSSGSquareTP gets an index from 0 to
			// 3071 only.
			r.check(index <= SSG_PITCH_INDEX_MAX, at);
			sub = note_utils::calculateSSGSquareTP(index, 0);
		}
		else {
			// The other shapes have no period. Their index has still been read, which keeps the
			// reader in step.
			sub = -1;
		}
	}
	else {
		sub = r.readUint16();
	}
	// Subdata counts for waveforms 4 to 6 and for envelope values from 16 up. An envelope value of
	// 15 becomes a data-only unit and its subdata is dropped.
	const bool decoded = waveform ? (value >= 4 && value <= 6) : (value >= 16);
	return decoded ? ExtUnit::makeUnitWithDecode(value, sub) : ExtUnit::makeOnlyDataUnit(value);
}

// The last argument only selects the overload by unit type, so that parseSequence can call one
// name for both. It is null and is not used.
BaseUnit readUnit(RecordReader& r, const SequenceKindInfo& k, const PropertyReadRules& rules, BaseUnit*)
{
	return readBaseUnit(r, k, rules);
}

ExtUnit readUnit(RecordReader& r, const SequenceKindInfo& k, const PropertyReadRules& rules, ExtUnit*)
{
	return readExtUnit(r, k, rules);
}

// Reads a record in the order writeSequence lays it down and checks it without touching the
// manager.
template <class Unit>
ParsedSequence<Unit> parseSequence(RecordReader& r, const SequenceKindInfo& kind, const PropertyReadRules& rules)
{
	ParsedSequence<Unit> seq;
	const uint16_t count = r.readUint16();
	seq.units.reserve(count);
	for (uint16_t i = 0; i < count; ++i) seq.units.push_back(readUnit(r, kind, rules, static_cast<Unit*>(nullptr)));
	// A sequence read with no units keeps its single default unit.
	const int size = count ? count : 1;

	const uint16_t loopCount = r.readUint16();
	for (uint16_t i = 0; i < loopCount; ++i) {
		const size_t at = r.position();
		ParsedLoop l;
		l.begin = r.readUint16();
		l.end = r.readUint16();
		// Older builds stored a count of 256 as its low byte, 0; it reads as the nearest count.
		l.times = std::max<int>(r.readUint8(), InstrumentSequenceLoop::MIN_TIMES);
		// Both ends are unit positions and belong to the loop: with four units an end of 3 passes
		// and 4 is refused. An empty sequence may still loop from 0 to 0, over its default unit.
		r.check(l.begin <= l.end && l.end < size, at);
		seq.loops.push_back(l);
	}

	const uint8_t releaseType = r.readUint8();
	// Faults in the release type are reported at the position behind its byte.
	const size_t afterReleaseType = r.position();
	const bool envelope = kind.unit == UnitKind::EnvelopeSSG || kind.unit == UnitKind::EnvelopeADPCM;
	if (releaseType != InstrumentSequenceRelease::NoRelease) {
		// Only the two envelope kinds may have release types beyond FixedRelease, up to
		// RelativeRelease.
		r.check(releaseType == InstrumentSequenceRelease::FixedRelease
					|| (envelope && releaseType <= InstrumentSequenceRelease::RelativeRelease),
				afterReleaseType);
		const int pos = r.readUint16();
		// A position outside the units drops the release without an error. The test uses count,
		// not size, so a sequence stored without units never gets one.
		if (pos < count) {
			seq.release = InstrumentSequenceRelease(static_cast<InstrumentSequenceRelease::ReleaseType>(releaseType), pos);
		}
	}

	// ADPCM arpeggios and pitches have the type byte in every version, FM and SSG ones only when
	// the rules say so.
	if ((kind.unit == UnitKind::Arpeggio || kind.unit == UnitKind::Pitch) && (!kind.fmOrSsg || rules.typeByte)) {
		const uint8_t code = r.readUint8();
		// Where this is false, an unknown code, such as 1 for a pitch, is read as absolute; where
		// it is true, the record is refused.
		const bool strict = !kind.fmOrSsg || rules.strictTypeCode;
		seq.hasType = true;
		if (code == TYPE_CODE_ABSOLUTE) seq.type = SequenceType::Absolute;
		else if (code == TYPE_CODE_RELATIVE) seq.type = SequenceType::Relative;
		else if (code == TYPE_CODE_FIXED && kind.unit == UnitKind::Arpeggio) seq.type = SequenceType::Fixed;
		else if (strict) r.check(false, r.position());
		else seq.type = SequenceType::Absolute;
	}
	else if (kind.unit != UnitKind::Pan && kind.unit != UnitKind::Arpeggio && kind.unit != UnitKind::Pitch) {
		// The kinds without a type close with an unused byte; the oldest files, whose
		// arpeggios and pitches had no type byte either, may lack it.
		if (rules.typeByte || r.remaining() > 0) r.readUint8();
	}
	return seq;
}

// A repeat count of 1 stands for a loop without end, the same value applySequence gives the loop
// it adds.
bool hasEndlessLoop(const InstrumentSequenceLoop& root)
{
	for (const InstrumentSequenceLoop& l : root.getAllInnerLoops()) {
		if (l.getTimes() == 1) return true;
	}
	return false;
}

// Puts a parsed sequence into the manager. Units go in first, because loops and release refer to
// their positions; the view then reads the result back for the old arpeggio rule.
template <class Unit>
void applySequence(const ParsedSequence<Unit>& seq, const SequenceSink<Unit>& sink, const SequenceView<Unit>& view,
				   const SequenceKindInfo& kind, const PropertyReadRules& rules)
{
	for (size_t i = 0; i < seq.units.size(); ++i) {
		// The first unit replaces the default one. Appending it would leave the default in front
		// and shift all positions by one.
		if (i == 0) sink.setFirst(seq.units[i]);
		else sink.add(seq.units[i]);
	}
	for (const ParsedLoop& l : seq.loops) sink.addLoop(InstrumentSequenceLoop(l.begin, l.end, l.times));
	sink.setRelease(seq.release);
	// The second test keeps an empty setter from being called for a kind without a type.
	if (seq.hasType && sink.setType) sink.setType(seq.type);

	// Old files played a fixed arpeggio's last note on after its end; keep that sound.
	if (kind.unit == UnitKind::Arpeggio && !rules.fixedArpeggioAsStored && view.type
		&& view.type() == SequenceType::Fixed && !hasEndlessLoop(view.loopRoot())) {
		const std::vector<Unit> units = view.units();
		// The old size is the index of the unit added next: three units at 0 to 2 get a copy of
		// the last at 3, and an endless loop from 3 to 3 holds it.
		const int last = static_cast<int>(units.size());
		sink.add(units.back());
		sink.addLoop(InstrumentSequenceLoop(last, last, 1));
	}
}

// Unpacks and checks all four operators before the first setter runs, so a value out of range is
// refused while the envelope in the manager is still as it was.
void readEnvelope(RecordReader& r, int n, InstrumentsManager& m)
{
	struct Operator
	{
		bool enabled;
		// Indexed by the value of FMOperatorParameter. The loop at the end casts 0 to 9 back, so a
		// new parameter means changing both figures.
		int values[10];
	};
	const size_t alAt = r.position();
	const uint8_t alfb = r.readUint8();
	const int al = alfb >> 4;
	const int fb = alfb & 0x0F;
	// A nibble can hold up to 15, but algorithm and feedback end at 7.
	r.check(al <= 7, alAt);
	r.check(fb <= 7, alAt);
	Operator ops[4];
	for (Operator& op : ops) {
		const uint8_t b0 = r.readUint8();
		const size_t b1At = r.position();
		const uint8_t b1 = r.readUint8();
		const uint8_t b2 = r.readUint8();
		const uint8_t b3 = r.readUint8();
		const size_t b4At = r.position();
		const uint8_t b4 = r.readUint8();
		const uint8_t b5 = r.readUint8();
		op.enabled = (b0 & 0x20) != 0;
		op.values[static_cast<int>(FMOperatorParameter::AR)] = b0 & 0x1F;
		op.values[static_cast<int>(FMOperatorParameter::KS)] = b1 >> 5;
		op.values[static_cast<int>(FMOperatorParameter::DR)] = b1 & 0x1F;
		op.values[static_cast<int>(FMOperatorParameter::DT)] = b2 >> 5;
		op.values[static_cast<int>(FMOperatorParameter::SR)] = b2 & 0x1F;
		op.values[static_cast<int>(FMOperatorParameter::SL)] = b3 >> 4;
		op.values[static_cast<int>(FMOperatorParameter::RR)] = b3 & 0x0F;
		op.values[static_cast<int>(FMOperatorParameter::TL)] = b4;
		// With bit 7 set the result is -1, whatever bits 4 to 6 hold.
		op.values[static_cast<int>(FMOperatorParameter::SSGEG)] = (b5 & 0x80) ? -1 : ((b5 >> 4) & 0x07);
		op.values[static_cast<int>(FMOperatorParameter::ML)] = b5 & 0x0F;
		// KS is stored in three bits but has only the values 0 to 3.
		r.check(op.values[static_cast<int>(FMOperatorParameter::KS)] <= 3, b1At);
		r.check(b4 <= 127, b4At);
	}
	m.setEnvelopeFMParameter(n, FMEnvelopeParameter::AL, al);
	m.setEnvelopeFMParameter(n, FMEnvelopeParameter::FB, fb);
	for (int k = 0; k < 4; ++k) {
		m.setEnvelopeFMOperatorEnabled(n, k, ops[k].enabled);
		for (int p = 0; p < 10; ++p) {
			// Each operator has its own table from the general parameter to the envelope parameter
			// the manager knows; writeEnvelope uses the same tables.
			m.setEnvelopeFMParameter(n, FM_OP_PARAMS[static_cast<size_t>(k)].at(static_cast<FMOperatorParameter>(p)),
									 ops[k].values[p]);
		}
	}
}

// Reads and checks the three bytes before setting anything, as readEnvelope does.
void readLfo(RecordReader& r, int n, InstrumentsManager& m)
{
	const size_t b1At = r.position();
	const uint8_t b1 = r.readUint8();
	const size_t b2At = r.position();
	const uint8_t b2 = r.readUint8();
	const uint8_t b3 = r.readUint8();
	// FREQ and PMS go up to 7 and AMS up to 3, although each has a nibble.
	r.check((b1 >> 4) <= 7, b1At);
	r.check((b1 & 0x0F) <= 7, b1At);
	r.check((b2 & 0x0F) <= 3, b2At);
	m.setLFOFMParameter(n, FMLFOParameter::FREQ, b1 >> 4);
	m.setLFOFMParameter(n, FMLFOParameter::PMS, b1 & 0x0F);
	m.setLFOFMParameter(n, FMLFOParameter::AMS, b2 & 0x0F);
	m.setLFOFMParameter(n, FMLFOParameter::AM1, (b2 >> 4) & 1);
	m.setLFOFMParameter(n, FMLFOParameter::AM2, (b2 >> 5) & 1);
	m.setLFOFMParameter(n, FMLFOParameter::AM3, (b2 >> 6) & 1);
	m.setLFOFMParameter(n, FMLFOParameter::AM4, (b2 >> 7) & 1);
	m.setLFOFMParameter(n, FMLFOParameter::COUNT, b3);
}

// Reads a sample record in writeSample's order and sets the manager only once the sizes and the
// range have passed.
void readSample(RecordReader& r, int n, InstrumentsManager& m, const PropertyReadRules& rules)
{
	const uint8_t rootKey = r.readUint8();
	const uint16_t deltaN = r.readUint16();
	const bool repeat = (r.readUint8() & 1) != 0;
	const size_t sizeAt = r.position();
	const uint32_t size = r.readUint32();
	// Compared with what is left of the record before the bytes are fetched, so a size of 4 GiB in
	// a short record is refused without taking memory for it.
	r.check(size <= r.remaining(), sizeAt);
	std::vector<uint8_t> raw = r.readBytes(size);
	SampleRepeatRange range;
	if (rules.sampleRepeatRange) {
		const size_t rangeAt = r.position();
		range.first = r.readUint16();
		range.last = r.readUint16();
		// A range may cover a single block, with first and last equal, but may not run backwards.
		r.check(range.last >= range.first, rangeAt);
	}
	else {
		range.first = 0;
		// Without a stored range the whole sample repeats, counted in blocks of 32 bytes with the
		// last one included: 64 bytes give 1, 65 bytes give 2.
		range.last = (static_cast<uint64_t>(size) - 1) >> 5;
	}
	m.setSampleADPCMRootKeyNumber(n, rootKey);
	m.setSampleADPCMRootDeltaN(n, deltaN);
	m.setSampleADPCMRepeatEnabled(n, repeat);
	m.storeSampleADPCMRawSample(n, std::move(raw));
	m.setSampleADPCMRepeatrange(n, range);
}
}

// Instrument files, modules and banks count their versions separately, so one format change has a
// different number in each: the sample repeat range came with 1.5.1 here, 1.6.1 in modules and
// 1.3.1 in banks. The BCD form lets versions be compared as plain numbers.
PropertyReadRules PropertyReadRules::forInstrumentFile(uint32_t v)
{
	PropertyReadRules r;
	r.typeByte = v > Version::toBCD(1, 0, 0);
	r.shortArpeggioUnits = v >= Version::toBCD(1, 2, 0);
	r.extendUnitsWithInt32 = v >= Version::toBCD(1, 2, 0);
	// Strictly later: a 1.2.0 instrument already has short arpeggio units but still long operator
	// sequence units.
	r.shortOperatorSequenceUnits = v > Version::toBCD(1, 2, 0);
	r.toneNoiseCurrentOrder = v >= Version::toBCD(1, 2, 2);
	r.strictTypeCode = v > Version::toBCD(1, 2, 2);
	r.shortAdpcmEnvelopeUnits = v >= Version::toBCD(1, 5, 0);
	r.sampleRepeatRange = v >= Version::toBCD(1, 5, 1);
	r.fixedArpeggioAsStored = v >= Version::toBCD(1, 5, 1);
	return r;
}

// Not a shifted copy of the instrument rules: short operator units start at 1.2.2 here, and the
// present tone/noise order only after 1.3.0.
PropertyReadRules PropertyReadRules::forModuleFile(uint32_t v)
{
	PropertyReadRules r;
	r.typeByte = v > Version::toBCD(1, 0, 0);
	r.shortArpeggioUnits = v >= Version::toBCD(1, 2, 0);
	r.extendUnitsWithInt32 = v >= Version::toBCD(1, 2, 0);
	r.shortOperatorSequenceUnits = v >= Version::toBCD(1, 2, 2);
	r.toneNoiseCurrentOrder = v > Version::toBCD(1, 3, 0);
	r.strictTypeCode = v >= Version::toBCD(1, 3, 2);
	r.shortAdpcmEnvelopeUnits = v >= Version::toBCD(1, 6, 0);
	r.sampleRepeatRange = v >= Version::toBCD(1, 6, 1);
	r.fixedArpeggioAsStored = v >= Version::toBCD(1, 6, 1);
	return r;
}

// Rules not set here keep the defaults of PropertyReadRules, among them the type byte and the
// widths of arpeggio and operator sequence units.
PropertyReadRules PropertyReadRules::forBankFile(uint32_t v)
{
	PropertyReadRules r;
	r.toneNoiseCurrentOrder = v >= Version::toBCD(1, 0, 1);
	r.strictTypeCode = v >= Version::toBCD(1, 0, 2);
	r.shortAdpcmEnvelopeUnits = v >= Version::toBCD(1, 3, 0);
	r.sampleRepeatRange = v >= Version::toBCD(1, 3, 1);
	r.fixedArpeggioAsStored = v >= Version::toBCD(1, 3, 1);
	return r;
}

// The kind filled into k is thrown away; only the answer matters. An FM envelope, an LFO and a
// sample are tested by hand because sequenceKind does not know them.
bool isPropertyCode(int code)
{
	SequenceKindInfo k;
	return code == PROPERTY_ENVELOPE_FM || code == PROPERTY_LFO_FM || code == PROPERTY_SAMPLE_ADPCM || sequenceKind(code, k);
}

// Bytes in the length field that opens a body. It must agree with the placeholder the writer of
// that kind appends: 8 bits for envelope and LFO, 32 for a sample, 16 for sequences.
size_t propertyLengthWidth(int code)
{
	if (code == PROPERTY_ENVELOPE_FM || code == PROPERTY_LFO_FM) return 1;
	if (code == PROPERTY_SAMPLE_ADPCM) return 4;
	return 2;
}

// Returns the stored length as it is. Use checkedPropertyBodyLength when it still has to be tested
// against the rest of a block.
size_t readPropertyBodyLength(const BinaryContainer& ctr, size_t pos, int code)
{
	switch (propertyLengthWidth(code)) {
	case 1: return ctr.readUint8(pos);
	case 4: return ctr.readUint32(pos);
	default: return ctr.readUint16(pos);
	}
}

// Tests that the length field itself fits before reading it, then that the body covers the field
// and stays inside the reader's block. The reader is not moved; the result includes the field's
// own width.
size_t checkedPropertyBodyLength(const BinaryContainer& ctr, const RecordReader& r, int code)
{
	const size_t at = r.position();
	const size_t width = propertyLengthWidth(code);
	r.check(width <= r.remaining(), at);
	const size_t length = readPropertyBodyLength(ctr, at, code);
	r.check(length >= width && length <= r.remaining(), at);
	return length;
}

// Reads one property into number n of the manager and returns the position behind its body. The
// length field counts itself, so pos plus length is where the next record starts.
size_t readPropertyBody(const BinaryContainer& ctr, size_t pos, int code, int n, InstrumentsManager& manager,
						const PropertyReadRules& rules, FileType type)
{
	if (!isPropertyCode(code)) throw std::invalid_argument("Invalid property code");
	if (n < 0 || static_cast<size_t>(n) >= PROPERTY_NUMBERS) throw std::out_of_range("Invalid property number");
	const size_t width = propertyLengthWidth(code);
	const size_t length = readPropertyBodyLength(ctr, pos, code);
	// The body starts with its own length field, which it must at least hold.
	if (length < width) throw FileCorruptionError(type, pos);
	// Limited to this body, so that a wrong count inside it cannot run on into the next record.
	RecordReader r(ctr, pos, length, type);
	r.skip(width);

	SequenceKindInfo kind;
	if (code == PROPERTY_ENVELOPE_FM) {
		readEnvelope(r, n, manager);
	}
	else if (code == PROPERTY_LFO_FM) {
		readLfo(r, n, manager);
	}
	else if (code == PROPERTY_SAMPLE_ADPCM) {
		readSample(r, n, manager, rules);
	}
	else if (sequenceKind(code, kind) && isExtended(kind)) {
		const auto seq = parseSequence<ExtUnit>(r, kind, rules);
		applySequence(seq, extSink(manager, code, n), extView(manager, code, n), kind, rules);
	}
	else {
		// The condition above has filled kind even though its second half failed, and
		// isPropertyCode at the top has made sure that the code is known.
		const auto seq = parseSequence<BaseUnit>(r, kind, rules);
		applySequence(seq, baseSink(manager, code, n), baseView(manager, code, n), kind, rules);
	}
	// Refuses bytes left over. This comes after the setters have run, so after an exception the
	// manager may already hold the property.
	r.expectEnd();
	return pos + length;
}

// Writes the body only, without code or number. An unknown code throws before anything is
// appended.
void writePropertyBody(BinaryContainer& ctr, int code, int n, const InstrumentsManager& manager)
{
	SequenceKindInfo kind;
	if (code == PROPERTY_ENVELOPE_FM) writeEnvelope(ctr, n, manager);
	else if (code == PROPERTY_LFO_FM) writeLfo(ctr, n, manager);
	else if (code == PROPERTY_SAMPLE_ADPCM) writeSample(ctr, n, manager);
	else if (!sequenceKind(code, kind)) throw std::invalid_argument("Invalid property code");
	else if (isExtended(kind)) writeSequence(ctr, extView(manager, code, n), kind);
	else writeSequence(ctr, baseView(manager, code, n), kind);
}

// Gives the property numbers of one kind for which records are to be written. Operator sequences
// again pass their parameter along; an unknown code throws.
std::vector<int> entriedPropertyNumbers(const InstrumentsManager& m, int code)
{
	if (code >= PROPERTY_OPERATOR_SEQUENCE_FM_FIRST && code <= PROPERTY_OPERATOR_SEQUENCE_FM_LAST) {
		return m.getOperatorSequenceFMEntriedIndices(static_cast<FMEnvelopeParameter>(code - PROPERTY_OPERATOR_SEQUENCE_FM_FIRST));
	}
	switch (code) {
	case PROPERTY_ENVELOPE_FM: return m.getEnvelopeFMEntriedIndices();
	case PROPERTY_LFO_FM: return m.getLFOFMEntriedIndices();
	case PROPERTY_ARPEGGIO_FM: return m.getArpeggioFMEntriedIndices();
	case PROPERTY_PITCH_FM: return m.getPitchFMEntriedIndices();
	case PROPERTY_PAN_FM: return m.getPanFMEntriedIndices();
	case PROPERTY_WAVEFORM_SSG: return m.getWaveformSSGEntriedIndices();
	case PROPERTY_TONE_NOISE_SSG: return m.getToneNoiseSSGEntriedIndices();
	case PROPERTY_ENVELOPE_SSG: return m.getEnvelopeSSGEntriedIndices();
	case PROPERTY_ARPEGGIO_SSG: return m.getArpeggioSSGEntriedIndices();
	case PROPERTY_PITCH_SSG: return m.getPitchSSGEntriedIndices();
	case PROPERTY_SAMPLE_ADPCM: return m.getSampleADPCMEntriedIndices();
	case PROPERTY_ENVELOPE_ADPCM: return m.getEnvelopeADPCMEntriedIndices();
	case PROPERTY_ARPEGGIO_ADPCM: return m.getArpeggioADPCMEntriedIndices();
	case PROPERTY_PITCH_ADPCM: return m.getPitchADPCMEntriedIndices();
	case PROPERTY_PAN_ADPCM: return m.getPanADPCMEntriedIndices();
	default: throw std::invalid_argument("Invalid property code");
	}
}

// Writes the code, the count and then number and body of each property. Two codes allow a file to
// mark a group with a number of its own, while bodyCode decides the layout and the manager
// functions used.
void appendPropertyGroup(BinaryContainer& ctr, int fileCode, int bodyCode, const std::vector<int>& numbers,
						 const InstrumentsManager& manager)
{
	// A kind without properties leaves no trace in the file, not even a count of 0.
	if (numbers.empty()) return;
	if (numbers.size() > PROPERTY_NUMBERS) throw std::length_error("Too many properties for one group");
	ctr.appendUint8(static_cast<uint8_t>(fileCode & 0xFF));
	ctr.appendUint8(static_cast<uint8_t>(numbers.size()));
	for (int n : numbers) {
		ctr.appendUint8(static_cast<uint8_t>(n & 0x7F));
		writePropertyBody(ctr, bodyCode, n, manager);
	}
}

// Goes through the codes in rising order and passes over gaps. The bound requires
// PROPERTY_PAN_ADPCM to stay the highest code; one above it would not be written.
void writeModulePropertySection(BinaryContainer& ctr, const InstrumentsManager& manager)
{
	const size_t lenPos = beginSection(ctr, "INSTPROP");
	for (int code = 0; code <= PROPERTY_PAN_ADPCM; ++code) {
		if (!isPropertyCode(code)) continue;
		appendPropertyGroup(ctr, code, code, entriedPropertyNumbers(manager, code), manager);
	}
	fillLength32(ctr, lenPos);
}

// Reads the groups until the section is used up, puts the properties straight into the manager and
// returns the position behind the section.
size_t loadPropertySection(std::weak_ptr<InstrumentsManager> manager, const BinaryContainer& ctr, size_t pos,
						   uint32_t version)
{
	std::shared_ptr<InstrumentsManager> m = manager.lock();
	if (!m) throw std::invalid_argument("No instruments manager");
	const FileType type = FileType::Module;
	const PropertyReadRules rules = PropertyReadRules::forModuleFile(version);
	RecordReader section = openBlock32(ctr, pos, type);
	// The writer gives each kind one group and each property of it one record.
	std::vector<bool> groupRead(UINT8_MAX + 1, false);
	while (section.remaining() > 0) {
		const size_t codeAt = section.position();
		const uint8_t code = section.readUint8();
		section.check(isPropertyCode(code), codeAt);
		section.checkFirstReading(groupRead, code, codeAt);
		const uint8_t count = section.readUint8();
		// Started afresh for each group, because a number is unique only within its kind: arpeggio
		// 5 and pitch 5 may both occur.
		std::vector<bool> read(PROPERTY_NUMBERS, false);
		for (int i = 0; i < count; ++i) {
			const size_t numberAt = section.position();
			const uint8_t n = section.readUint8();
			section.check(n < PROPERTY_NUMBERS, numberAt);
			section.checkFirstReading(read, n, numberAt);
			const size_t bodyAt = section.position();
			const size_t width = propertyLengthWidth(code);
			// The length field must lie inside the section before it is read, and the body it
			// announces before that is parsed.
			section.check(width <= section.remaining(), bodyAt);
			const size_t bodyLength = readPropertyBodyLength(ctr, bodyAt, code);
			section.check(bodyLength <= section.remaining(), bodyAt);
			readPropertyBody(ctr, bodyAt, code, n, *m, rules, type);
			// readPropertyBody works with a reader of its own, so the section has not moved yet.
			// The length is at least the field's width by now, which means each record moves it
			// on.
			section.skip(bodyLength);
		}
	}
	return section.end();
}

namespace
{
// Singular and plural of a kind for messages. The pointers refer to string literals, which live as
// long as the program.
struct KindNames
{
	const char* one;
	const char* many;
};

// Falls back to a general word for an unknown code instead of throwing, so that making an error
// message cannot itself fail on the code.
KindNames kindNames(int code)
{
	// All operator sequences share one name, whichever parameter they drive.
	if (code >= PROPERTY_OPERATOR_SEQUENCE_FM_FIRST && code <= PROPERTY_OPERATOR_SEQUENCE_FM_LAST) {
		return { "FM operator sequence", "FM operator sequences" };
	}
	switch (code) {
	case PROPERTY_ENVELOPE_FM: return { "FM envelope", "FM envelopes" };
	case PROPERTY_LFO_FM: return { "FM LFO", "FM LFOs" };
	case PROPERTY_ARPEGGIO_FM: return { "FM arpeggio", "FM arpeggios" };
	case PROPERTY_PITCH_FM: return { "FM pitch", "FM pitches" };
	case PROPERTY_PAN_FM: return { "FM pan", "FM pans" };
	case PROPERTY_WAVEFORM_SSG: return { "SSG waveform", "SSG waveforms" };
	case PROPERTY_TONE_NOISE_SSG: return { "SSG tone/noise", "SSG tone/noise sequences" };
	case PROPERTY_ENVELOPE_SSG: return { "SSG envelope", "SSG envelopes" };
	case PROPERTY_ARPEGGIO_SSG: return { "SSG arpeggio", "SSG arpeggios" };
	case PROPERTY_PITCH_SSG: return { "SSG pitch", "SSG pitches" };
	case PROPERTY_SAMPLE_ADPCM: return { "ADPCM sample", "ADPCM samples" };
	case PROPERTY_ENVELOPE_ADPCM: return { "ADPCM envelope", "ADPCM envelopes" };
	case PROPERTY_ARPEGGIO_ADPCM: return { "ADPCM arpeggio", "ADPCM arpeggios" };
	case PROPERTY_PITCH_ADPCM: return { "ADPCM pitch", "ADPCM pitches" };
	case PROPERTY_PAN_ADPCM: return { "ADPCM pan", "ADPCM pans" };
	default: return { "property", "properties" };
	}
}
}

std::string propertyKindName(int code) { return kindNames(code).one; }

std::string propertyKindPluralName(int code) { return kindNames(code).many; }

// Returns the error for the caller to throw, with both forms of the kind's name beside the needed
// and free numbers.
PropertyTableFullError propertyTableFull(FileType type, size_t position, int code, size_t needed, size_t free)
{
	return PropertyTableFullError(type, position, propertyKindName(code), propertyKindPluralName(code), needed, free);
}
}
