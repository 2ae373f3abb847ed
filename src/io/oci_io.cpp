/*
 * Writes one instrument, together with the property records it uses, to a native instrument file
 * and builds one back from such a file. Saving fills an instrument section first, noting which
 * arpeggio, pitch or sample numbers it met, then writes the property section in that same order,
 * so that an index in the first section is a record's position in the second. Loading goes the
 * other way in stages: parse the instrument, check every record, give each a free number in the
 * manager, then read the bodies and connect them. The number search is shared through
 * findFreePropertyNumber, which relies on the caller to remember the numbers already given out.
 */
#include "io/oci_io.h"
#include <algorithm>
#include <array>
#include <stdexcept>
#include <unordered_map>
#include <vector>
#include "instrument/instrument_adpcm.h"
#include "instrument/instrument_drumkit.h"
#include "instrument/instrument_fm.h"
#include "instrument/instrument_ssg.h"
#include "instrument/instruments_manager.h"
#include "io/file_corruption_error.h"
#include "io/fm_io_tables.h"
#include "io/native_file.h"
#include "io/property_records.h"
#include "io/property_table_full_error.h"
#include "io/record_reader.h"
#include "io/version.h"

namespace io
{
namespace
{
// Goes into the header of saved files and is passed to readNativeHeader on loading. The branches
// in load compare the version found in the file, not this one.
const uint32_t INSTRUMENT_VERSION = 0x010501;
// The top bit alone means "off": save writes exactly this byte, load tests just the bit. Real
// indices stay between 0 and 4, so they cannot collide with it.
const uint8_t NO_INDEX = 0x80;
// Serves two limits: drum-kit keys must lie below it, and the search for free property numbers
// stops at it.
const int KEY_COUNT = 128;
// Highest pan value load accepts for a drum-kit key.
const int PAN_MAX = 3;

const std::array<FMOperatorType, 5> ALL_OP_TYPES = {
	FMOperatorType::All, FMOperatorType::Op1, FMOperatorType::Op2, FMOperatorType::Op3, FMOperatorType::Op4,
};

bool inSequence(int code, int first, int last) { return code >= first && code <= last; }

// Which instrument kinds a record code belongs to; an ADPCM sample may stand in any file.
bool codeFitsKind(int code, InstrumentType kind)
{
	// The ranges lean on the numeric order of the PROPERTY_ codes. A new code placed between two
	// ends is accepted for that kind without any change here.
	switch (kind) {
	case InstrumentType::FM: return inSequence(code, PROPERTY_ENVELOPE_FM, PROPERTY_PAN_FM) || code == PROPERTY_SAMPLE_ADPCM;
	case InstrumentType::SSG: return inSequence(code, PROPERTY_WAVEFORM_SSG, PROPERTY_PITCH_SSG) || code == PROPERTY_SAMPLE_ADPCM;
	case InstrumentType::ADPCM: return inSequence(code, PROPERTY_SAMPLE_ADPCM, PROPERTY_PAN_ADPCM);
	case InstrumentType::Drumkit: return code == PROPERTY_SAMPLE_ADPCM;
	}
	return false;
}

// Asks the manager for the first assignable number of the kind that code stands for; sampleStart
// matters for samples alone. A code without a case gives -1, which callers see as "no room".
int assignable(InstrumentsManager& m, int code, int sampleStart)
{
	// Operator sequence codes run in step with FM_OPSEQ_PARAMS: the first code plus k is entry k.
	// save and load use the same mapping, so the table's order must not change.
	if (inSequence(code, PROPERTY_OPERATOR_SEQUENCE_FM_FIRST, PROPERTY_OPERATOR_SEQUENCE_FM_LAST)) {
		return m.findFirstAssignableOperatorSequenceFM(FM_OPSEQ_PARAMS[static_cast<size_t>(code - PROPERTY_OPERATOR_SEQUENCE_FM_FIRST)]);
	}
	switch (code) {
	case PROPERTY_ENVELOPE_FM: return m.findFirstAssignableEnvelopeFM();
	case PROPERTY_LFO_FM: return m.findFirstAssignableLFOFM();
	case PROPERTY_ARPEGGIO_FM: return m.findFirstAssignableArpeggioFM();
	case PROPERTY_PITCH_FM: return m.findFirstAssignablePitchFM();
	case PROPERTY_PAN_FM: return m.findFirstAssignablePanFM();
	case PROPERTY_WAVEFORM_SSG: return m.findFirstAssignableWaveformSSG();
	case PROPERTY_TONE_NOISE_SSG: return m.findFirstAssignableToneNoiseSSG();
	case PROPERTY_ENVELOPE_SSG: return m.findFirstAssignableEnvelopeSSG();
	case PROPERTY_ARPEGGIO_SSG: return m.findFirstAssignableArpeggioSSG();
	case PROPERTY_PITCH_SSG: return m.findFirstAssignablePitchSSG();
	case PROPERTY_SAMPLE_ADPCM: return m.findFirstAssignableSampleADPCM(sampleStart);
	case PROPERTY_ENVELOPE_ADPCM: return m.findFirstAssignableEnvelopeADPCM();
	case PROPERTY_ARPEGGIO_ADPCM: return m.findFirstAssignableArpeggioADPCM();
	case PROPERTY_PITCH_ADPCM: return m.findFirstAssignablePitchADPCM();
	case PROPERTY_PAN_ADPCM: return m.findFirstAssignablePanADPCM();
	default: return -1;
	}
}

// The distinct numbers of the switched-on references, in order of first use, and per
// operator type its position in that list (NO_INDEX when off).
struct IndexedReferences
{
	std::vector<int> numbers;
	std::array<uint8_t, 5> index;
};

// Turns property numbers of the manager into file indices. With All on 7, Op2 on 3, Op3 on 7 and
// the others off, numbers becomes {7, 3} and index {0, 0x80, 1, 0, 0x80}. The member pointers let
// arpeggios and pitches share the code.
IndexedReferences indexReferences(const InstrumentFM& fm, bool (InstrumentFM::*enabled)(FMOperatorType) const,
								  int (InstrumentFM::*number)(FMOperatorType) const)
{
	IndexedReferences out;
	for (size_t k = 0; k < ALL_OP_TYPES.size(); ++k) {
		const FMOperatorType op = ALL_OP_TYPES[k];
		if (!(fm.*enabled)(op)) {
			out.index[k] = NO_INDEX;
			continue;
		}
		const int n = (fm.*number)(op);
		auto it = std::find(out.numbers.begin(), out.numbers.end(), n);
		// insert may reallocate the vector and so invalidate the old iterator; the one it returns
		// points to the new entry, which the subtraction below needs.
		if (it == out.numbers.end()) it = out.numbers.insert(out.numbers.end(), n);
		out.index[k] = static_cast<uint8_t>(it - out.numbers.begin());
	}
	return out;
}

// A record is one code byte followed by its body, which is what the first pass in load expects to
// find.
void appendRecord(BinaryContainer& ctr, int code, int n, const InstrumentsManager& m)
{
	ctr.appendUint8(static_cast<uint8_t>(code));
	writePropertyBody(ctr, code, n, m);
}

// Gives nullptr for a value outside the enumeration, so load checks the kind byte before it casts
// and calls this.
std::unique_ptr<AbstractInstrument> makeInstrument(InstrumentType kind, int n, const std::string& name,
												   InstrumentsManager* m)
{
	switch (kind) {
	case InstrumentType::FM: return std::make_unique<InstrumentFM>(n, name, m);
	case InstrumentType::SSG: return std::make_unique<InstrumentSSG>(n, name, m);
	case InstrumentType::ADPCM: return std::make_unique<InstrumentADPCM>(n, name, m);
	case InstrumentType::Drumkit: return std::make_unique<InstrumentDrumkit>(n, name, m);
	}
	return nullptr;
}
}

// Returns a free number for a property of this code, or -1 when there is none. taken holds the
// numbers already given to the same instrument for the same code, in the order they were given;
// nothing is reserved here, so the caller must append each result before asking again.
int findFreePropertyNumber(InstrumentsManager& manager, int code, const std::vector<int>& taken)
{
	if (code == PROPERTY_SAMPLE_ADPCM) {
		// Looks at the last number alone, which works because samples are handed out in ascending
		// order. After {4, 9} the search starts at 10; after 127 the start would be 128, so the
		// table counts as full.
		const int start = taken.empty() ? 0 : taken.back() + 1;
		return start >= KEY_COUNT ? -1 : manager.findFirstAssignableSampleADPCM(start);
	}
	// Only FM arpeggios and pitches come more than once in an instrument. For the second and
	// later ones the manager's search must not run: it knows nothing of the numbers given out
	// for this instrument, which no instrument uses yet, and with unused entries cleared it
	// would reset the first one's contents, which a bank has already read into it. Pass over
	// those numbers, and over anything that holds an edit.
	if (taken.empty() || (code != PROPERTY_ARPEGGIO_FM && code != PROPERTY_PITCH_FM)) return assignable(manager, code, 0);
	const std::vector<int> entried = entriedPropertyNumbers(manager, code);
	for (int n = 0; n < KEY_COUNT; ++n) {
		if (std::find(taken.begin(), taken.end(), n) != taken.end()) continue;
		if (std::find(entried.begin(), entried.end(), n) != entried.end()) continue;
		// A number with users is passed over even if it holds no edit, since reading a record into
		// it would change the instruments that refer to it. With 0 taken, 1 and 2 edited and 3 in
		// use, the result is 4.
		const auto users = code == PROPERTY_ARPEGGIO_FM ? manager.getArpeggioFMUsers(n) : manager.getPitchFMUsers(n);
		if (users.empty()) return n;
	}
	return -1;
}

OciIO::OciIO() : AbstractInstrumentIO("oci", "OrrisComposer instrument", true, true) {}

// Both exceptions come before the first append, so a missing manager or an empty slot leaves the
// container as it was.
void OciIO::save(BinaryContainer& ctr, std::weak_ptr<InstrumentsManager> instMan, int instNum) const
{
	std::shared_ptr<InstrumentsManager> m = instMan.lock();
	if (!m) throw std::invalid_argument("No instruments manager");
	std::shared_ptr<AbstractInstrument> inst = m->getInstrumentSharedPtr(instNum);
	if (!inst) throw std::invalid_argument("empty instrument slot");

	appendNativeHeader(ctr, INSTRUMENT_MAGIC, INSTRUMENT_VERSION);
	// The section's length is not known yet; fillLength32 sets it from this returned value, and
	// must run after the section's last byte and before the next section begins.
	const size_t instLen = beginSection(ctr, "INSTRMNT");
	appendText(ctr, inst->getName());
	ctr.appendUint8(static_cast<uint8_t>(inst->getType()));

	// Filled while the instrument section is written and used again for the property section.
	// Their order ties the two together: the n-th number here must become the n-th record of its
	// code.
	IndexedReferences arps, pitches;
	std::vector<int> samples;
	switch (inst->getType()) {
	case InstrumentType::FM: {
		const auto& fm = static_cast<const InstrumentFM&>(*inst);
		uint8_t reset = 0;
		for (size_t k = 0; k < ALL_OP_TYPES.size(); ++k) {
			// Bit k stands for ALL_OP_TYPES[k]: reset enabled for All and Op2 gives 1 + 4 = 0x05.
			if (fm.getEnvelopeResetEnabled(ALL_OP_TYPES[k])) reset |= static_cast<uint8_t>(1 << k);
		}
		ctr.appendUint8(reset);
		arps = indexReferences(fm, &InstrumentFM::getArpeggioEnabled, &InstrumentFM::getArpeggioNumber);
		pitches = indexReferences(fm, &InstrumentFM::getPitchEnabled, &InstrumentFM::getPitchNumber);
		// Five arpeggio bytes, then five pitch bytes, with no count before them; load reads them
		// in the same fixed order.
		for (uint8_t i : arps.index) ctr.appendUint8(i);
		for (uint8_t i : pitches.index) ctr.appendUint8(i);
		break;
	}
	case InstrumentType::Drumkit: {
		const auto& kit = static_cast<const InstrumentDrumkit&>(*inst);
		// Ascending, not the kit's hash order, so that saving the same kit twice gives the same bytes.
		std::vector<int> keys = kit.getAssignedKeys();
		std::sort(keys.begin(), keys.end());
		// One byte is enough for what load accepts: distinct keys below 128, hence 128 entries at
		// most.
		ctr.appendUint8(static_cast<uint8_t>(keys.size()));
		for (int key : keys) {
			const int sample = kit.getSampleNumber(key);
			// A sample shared by several keys is stored once. If keys 36, 38 and 40 use samples 5,
			// 2 and 5, samples becomes {5, 2} and the keys get indices 0, 1 and 0.
			auto it = std::find(samples.begin(), samples.end(), sample);
			if (it == samples.end()) it = samples.insert(samples.end(), sample);
			ctr.appendUint8(static_cast<uint8_t>(key));
			ctr.appendUint8(static_cast<uint8_t>(it - samples.begin()));
			ctr.appendInt8(static_cast<int8_t>(kit.getPitch(key)));
			ctr.appendUint8(static_cast<uint8_t>(kit.getPan(key)));
		}
		break;
	}
	// SSG and ADPCM instruments add nothing after the kind byte; what they use shows from the
	// records in the property section.
	default:
		break;
	}
	fillLength32(ctr, instLen);

	const size_t propLen = beginSection(ctr, "INSTPROP");
	switch (inst->getType()) {
	case InstrumentType::FM: {
		const auto& fm = static_cast<const InstrumentFM&>(*inst);
		// The envelope has no on/off state, so it is written unconditionally. For the optional
		// properties the presence of a record is itself the "on" flag, which load turns back into
		// a set...Enabled call.
		appendRecord(ctr, PROPERTY_ENVELOPE_FM, fm.getEnvelopeNumber(), *m);
		if (fm.getLFOEnabled()) appendRecord(ctr, PROPERTY_LFO_FM, fm.getLFONumber(), *m);
		for (size_t k = 0; k < FM_OPSEQ_PARAMS.size(); ++k) {
			const FMEnvelopeParameter p = FM_OPSEQ_PARAMS[k];
			if (fm.getOperatorSequenceEnabled(p)) {
				appendRecord(ctr, PROPERTY_OPERATOR_SEQUENCE_FM_FIRST + static_cast<int>(k), fm.getOperatorSequenceNumber(p), *m);
			}
		}
		// Must follow the order of numbers, because the index bytes already written count the
		// records of this code from 0.
		for (int n : arps.numbers) appendRecord(ctr, PROPERTY_ARPEGGIO_FM, n, *m);
		for (int n : pitches.numbers) appendRecord(ctr, PROPERTY_PITCH_FM, n, *m);
		if (fm.getPanEnabled()) appendRecord(ctr, PROPERTY_PAN_FM, fm.getPanNumber(), *m);
		break;
	}
	case InstrumentType::SSG: {
		const auto& ssg = static_cast<const InstrumentSSG&>(*inst);
		if (ssg.getWaveformEnabled()) appendRecord(ctr, PROPERTY_WAVEFORM_SSG, ssg.getWaveformNumber(), *m);
		if (ssg.getToneNoiseEnabled()) appendRecord(ctr, PROPERTY_TONE_NOISE_SSG, ssg.getToneNoiseNumber(), *m);
		if (ssg.getEnvelopeEnabled()) appendRecord(ctr, PROPERTY_ENVELOPE_SSG, ssg.getEnvelopeNumber(), *m);
		if (ssg.getArpeggioEnabled()) appendRecord(ctr, PROPERTY_ARPEGGIO_SSG, ssg.getArpeggioNumber(), *m);
		if (ssg.getPitchEnabled()) appendRecord(ctr, PROPERTY_PITCH_SSG, ssg.getPitchNumber(), *m);
		break;
	}
	case InstrumentType::ADPCM: {
		const auto& adpcm = static_cast<const InstrumentADPCM&>(*inst);
		// Like the FM envelope, the sample is written without a condition; the other four depend
		// on their flags.
		appendRecord(ctr, PROPERTY_SAMPLE_ADPCM, adpcm.getSampleNumber(), *m);
		if (adpcm.getEnvelopeEnabled()) appendRecord(ctr, PROPERTY_ENVELOPE_ADPCM, adpcm.getEnvelopeNumber(), *m);
		if (adpcm.getArpeggioEnabled()) appendRecord(ctr, PROPERTY_ARPEGGIO_ADPCM, adpcm.getArpeggioNumber(), *m);
		if (adpcm.getPitchEnabled()) appendRecord(ctr, PROPERTY_PITCH_ADPCM, adpcm.getPitchNumber(), *m);
		if (adpcm.getPanEnabled()) appendRecord(ctr, PROPERTY_PAN_ADPCM, adpcm.getPanNumber(), *m);
		break;
	}
	case InstrumentType::Drumkit:
		// In order of first use, to match the indices stored with the keys. A kit without keys
		// leaves this section empty, and load accepts that.
		for (int n : samples) appendRecord(ctr, PROPERTY_SAMPLE_ADPCM, n, *m);
		break;
	}
	fillLength32(ctr, propLen);
	finishNativeFile(ctr);
}

// Returns a new instrument that the caller owns and that has not been added to the manager. The
// file's structure is checked and all numbers are found before the first body is read into the
// manager, so keep new checks ahead of the second pass.
AbstractInstrument* OciIO::load(const BinaryContainer& ctr, const std::string&,
								std::weak_ptr<InstrumentsManager> instMan, int instNum) const
{
	std::shared_ptr<InstrumentsManager> m = instMan.lock();
	if (!m) throw std::invalid_argument("No instruments manager");
	const NativeFileHeader header = readNativeHeader(ctr, INSTRUMENT_MAGIC, INSTRUMENT_VERSION, FileType::Instrument);
	const uint32_t version = header.version;
	if (ctr.readString(24, NATIVE_TAG_SIZE) != "INSTRMNT") throw FileCorruptionError(FileType::Instrument, 24);

	RecordReader ir = openBlock32(ctr, 32, FileType::Instrument);
	// Counted from the length field at 32, so that 32 + instLen further down is the end of this
	// block and the place of the next tag.
	const size_t instLen = ir.end() - 32;
	const std::string name = ir.readText();
	const size_t kindAt = ir.position();
	const uint8_t kindByte = ir.readUint8();
	// Has to precede the cast: makeInstrument knows the enumerators alone, and the code below uses
	// its result without a null test. The test takes Drumkit to be the highest enumerator.
	ir.check(kindByte <= static_cast<uint8_t>(InstrumentType::Drumkit), kindAt + 1);
	const auto kind = static_cast<InstrumentType>(kindByte);
	// Held by a unique_ptr so that an exception from any later check frees the half-built
	// instrument.
	std::unique_ptr<AbstractInstrument> inst = makeInstrument(kind, instNum, name, m.get());

	// Per operator type (all, 1-4) the stored arpeggio and pitch record index, if any.
	std::array<int, 5> arpIndex, pitchIndex;
	// -1 equals no record position, as those count from 0, so an operator type left at it stays
	// switched off.
	arpIndex.fill(-1);
	pitchIndex.fill(-1);
	// Sample index in the file to the keys that name it. It first serves to refuse records no key
	// names, and at the end to give those keys the sample's final number.
	std::unordered_map<int, std::vector<int>> keysOfSample;
	std::unordered_map<int, size_t> firstKeyOfSample;  // where the first key naming a sample stands
	if (kind == InstrumentType::FM) {
		auto& fm = static_cast<InstrumentFM&>(*inst);
		const uint8_t reset = ir.readUint8();
		for (size_t k = 0; k < ALL_OP_TYPES.size(); ++k) fm.setEnvelopeResetEnabled(ALL_OP_TYPES[k], (reset >> k) & 1);
		// Older files have no index bytes here; their single arpeggio and pitch go to All in the
		// second pass.
		if (version >= Version::toBCD(1, 1, 0)) {
			for (auto* list : { &arpIndex, &pitchIndex }) {
				for (int& idx : *list) {
					const uint8_t b = ir.readUint8();
					if (!(b & NO_INDEX)) idx = b;
				}
			}
		}
	}
	else if (kind == InstrumentType::Drumkit) {
		auto& kit = static_cast<InstrumentDrumkit&>(*inst);
		const int count = ir.readUint8();
		std::vector<bool> keyRead(KEY_COUNT, false);
		for (int k = 0; k < count; ++k) {
			const size_t keyAt = ir.position();
			const int key = ir.readUint8();
			// The bound comes first because key is then used as an index into keyRead, which has
			// 128 entries while the byte can reach 255.
			ir.check(key < KEY_COUNT, keyAt);
			ir.checkFirstReading(keyRead, static_cast<size_t>(key), keyAt);
			const int sampleIndex = ir.readUint8();
			const int pitch = ir.readInt8();
			kit.setSampleEnabled(key, true);
			kit.setPitch(key, pitch);
			// Before 1.5.0 a key's entry ends after the pitch, so reading a pan byte would take
			// the next key's first byte.
			if (version >= Version::toBCD(1, 5, 0)) {
				const size_t panAt = ir.position();
				const int pan = ir.readUint8();
				ir.check(pan <= PAN_MAX, panAt);
				kit.setPan(key, pan);
			}
			keysOfSample[sampleIndex].push_back(key);
			// emplace leaves an existing entry alone, which is what keeps the position of the
			// first key rather than the last.
			firstKeyOfSample.emplace(sampleIndex, keyAt);
		}
	}

	ir.expectEnd();

	const size_t propTag = 32 + instLen;
	if (ctr.readString(propTag, NATIVE_TAG_SIZE) != "INSTPROP") throw FileCorruptionError(FileType::Instrument, propTag);
	RecordReader pr = openBlock32(ctr, propTag + 8, FileType::Instrument);
	// The property section is the last of the file.
	if (pr.end() != ctr.size()) throw FileCorruptionError(FileType::Instrument, pr.end());

	// First pass: every record is checked, then every record gets its number before any is read.
	struct Record { size_t bodyAt; int code; int number; };
	std::vector<Record> records;
	// Records seen so far per code. During the first pass the count before the increment is a
	// record's index; afterwards the total tells how many entries the instrument needs.
	std::unordered_map<int, int> recordsOfCode;
	int sampleRecords = 0;
	while (pr.remaining() > 0) {
		const size_t codeAt = pr.position();
		const uint8_t code = pr.readUint8();
		const size_t bodyAt = pr.position();
		pr.check(isPropertyCode(code) && codeFitsKind(code, kind), codeAt);
		const size_t len = checkedPropertyBodyLength(ctr, pr, code);
		// The increment happens for drum kits alone, because && stops early for other kinds. A
		// kit's records are all samples, so this count is also the record's index.
		if (kind == InstrumentType::Drumkit && keysOfSample.count(sampleRecords++) == 0) {
			throw FileCorruptionError(FileType::Instrument, codeAt);
		}
		// Every record is one the instrument uses. A kind has one, but for the FM arpeggios and
		// pitches that operators name by their index and the samples that drum-kit keys name:
		// a second one, or one that nothing names, is a copy, which would merge into the first
		// record's property or stay in the module unused.
		const int index = recordsOfCode[code]++;
		// With arpIndex {0, -1, 1, 0, -1} the first two arpeggio records pass and a third, index
		// 2, is refused.
		const auto named = [index](const std::array<int, 5>& indices) {
			return std::find(indices.begin(), indices.end(), index) != indices.end();
		};
		if (kind == InstrumentType::FM && version >= Version::toBCD(1, 1, 0) && code == PROPERTY_ARPEGGIO_FM) {
			pr.check(named(arpIndex), codeAt);
		}
		else if (kind == InstrumentType::FM && version >= Version::toBCD(1, 1, 0) && code == PROPERTY_PITCH_FM) {
			pr.check(named(pitchIndex), codeAt);
		}
		else if (kind != InstrumentType::Drumkit) {
			// Also covers arpeggios and pitches of files before 1.1.0, which have no indices to
			// name a second one.
			pr.check(index == 0, codeAt);
		}
		// The body's position is kept so that the second pass can go straight to it; the number
		// stays -1 until the next loop sets it.
		records.push_back({ bodyAt, code, -1 });
		pr.skip(len);
	}

	// A key naming a sample record the file does not hold would play whatever sample has that
	// number in the module.
	for (const auto& [sampleIndex, keyAt] : firstKeyOfSample) {
		// Record indices run from 0 to sampleRecords - 1, so with two records an index of 2 is
		// refused, at the first key that uses it.
		if (sampleIndex >= sampleRecords) throw FileCorruptionError(FileType::Instrument, keyAt);
	}

	// The numbers, once the file is known to hold what it says: a kind without room enough is
	// told with how many entries of it the instrument needs and how many were free.
	std::unordered_map<int, std::vector<int>> taken;
	for (Record& r : records) {
		// Kept per code, since each kind of property has its own numbering.
		std::vector<int>& given = taken[r.code];
		r.number = findFreePropertyNumber(*m, r.code, given);
		if (r.number < 0) {
			// given.size() is the count found before the search failed: if the third of three
			// samples finds no room, the error tells 3 needed and 2 free.
			throw propertyTableFull(FileType::Instrument, r.bodyAt, r.code, static_cast<size_t>(recordsOfCode[r.code]),
									given.size());
		}
		given.push_back(r.number);
	}

	// Second pass: read each record into its number and connect it to the instrument.
	const PropertyReadRules rules = PropertyReadRules::forInstrumentFile(version);
	// These count the records of each kind in file order, the same order as in the first pass, and
	// so reproduce the indices checked there.
	int arpRecord = 0, pitchRecord = 0, sampleRecord = 0;
	for (const Record& r : records) {
		readPropertyBody(ctr, r.bodyAt, r.code, r.number, *m, rules, FileType::Instrument);
		const int n = r.number;
		switch (kind) {
		case InstrumentType::FM: {
			auto& fm = static_cast<InstrumentFM&>(*inst);
			if (r.code == PROPERTY_ENVELOPE_FM) {
				fm.setEnvelopeNumber(n);
			}
			else if (r.code == PROPERTY_LFO_FM) {
				fm.setLFOEnabled(true);
				fm.setLFONumber(n);
			}
			else if (inSequence(r.code, PROPERTY_OPERATOR_SEQUENCE_FM_FIRST, PROPERTY_OPERATOR_SEQUENCE_FM_LAST)) {
				const FMEnvelopeParameter p = FM_OPSEQ_PARAMS[static_cast<size_t>(r.code - PROPERTY_OPERATOR_SEQUENCE_FM_FIRST)];
				fm.setOperatorSequenceEnabled(p, true);
				fm.setOperatorSequenceNumber(p, n);
			}
			else if (r.code == PROPERTY_ARPEGGIO_FM || r.code == PROPERTY_PITCH_FM) {
				const bool arp = r.code == PROPERTY_ARPEGGIO_FM;
				const int position = arp ? arpRecord++ : pitchRecord++;
				for (size_t k = 0; k < ALL_OP_TYPES.size(); ++k) {
					const int idx = (arp ? arpIndex : pitchIndex)[k];
					// One record may serve several operator types. With arpIndex {0, -1, 1, 0,
					// -1}, record 0 goes to All and Op3 and record 1 to Op2; before 1.1.0 the
					// record goes to All whatever the indices say.
					const bool applies = version < Version::toBCD(1, 1, 0) ? k == 0 : idx == position;
					if (!applies) continue;
					if (arp) {
						fm.setArpeggioEnabled(ALL_OP_TYPES[k], true);
						fm.setArpeggioNumber(ALL_OP_TYPES[k], n);
					}
					else {
						fm.setPitchEnabled(ALL_OP_TYPES[k], true);
						fm.setPitchNumber(ALL_OP_TYPES[k], n);
					}
				}
			}
			else if (r.code == PROPERTY_PAN_FM) {
				fm.setPanEnabled(true);
				fm.setPanNumber(n);
			}
			break;
		}
		case InstrumentType::SSG: {
			auto& ssg = static_cast<InstrumentSSG&>(*inst);
			// Setting the number alone would leave the property off, so each case also switches it
			// on.
			switch (r.code) {
			case PROPERTY_WAVEFORM_SSG: ssg.setWaveformEnabled(true); ssg.setWaveformNumber(n); break;
			case PROPERTY_TONE_NOISE_SSG: ssg.setToneNoiseEnabled(true); ssg.setToneNoiseNumber(n); break;
			case PROPERTY_ENVELOPE_SSG: ssg.setEnvelopeEnabled(true); ssg.setEnvelopeNumber(n); break;
			case PROPERTY_ARPEGGIO_SSG: ssg.setArpeggioEnabled(true); ssg.setArpeggioNumber(n); break;
			case PROPERTY_PITCH_SSG: ssg.setPitchEnabled(true); ssg.setPitchNumber(n); break;
			default: break;
			}
			break;
		}
		case InstrumentType::ADPCM: {
			auto& adpcm = static_cast<InstrumentADPCM&>(*inst);
			switch (r.code) {
			// A sample has no switch, hence the number alone.
			case PROPERTY_SAMPLE_ADPCM: adpcm.setSampleNumber(n); break;
			case PROPERTY_ENVELOPE_ADPCM: adpcm.setEnvelopeEnabled(true); adpcm.setEnvelopeNumber(n); break;
			case PROPERTY_ARPEGGIO_ADPCM: adpcm.setArpeggioEnabled(true); adpcm.setArpeggioNumber(n); break;
			case PROPERTY_PITCH_ADPCM: adpcm.setPitchEnabled(true); adpcm.setPitchNumber(n); break;
			case PROPERTY_PAN_ADPCM: adpcm.setPanEnabled(true); adpcm.setPanNumber(n); break;
			default: break;
			}
			break;
		}
		case InstrumentType::Drumkit: {
			auto& kit = static_cast<InstrumentDrumkit&>(*inst);
			// at() finds an entry for each record because the first pass refused those without a
			// key. If keys 36 and 40 name index 0, both get the number given to the first record.
			for (int key : keysOfSample.at(sampleRecord++)) kit.setSampleNumber(key, n);
			break;
		}
		}
	}
	// Gives up ownership only after everything has succeeded; from here the caller must add the
	// instrument or delete it.
	return inst.release();
}
}
