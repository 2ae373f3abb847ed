/*
 * Writes chosen instruments and the shared properties they use to a bank file, and reads such a
 * file in two stages. load checks the structure, cuts out each instrument's record and the
 * property section, and hands them to an OcBank. loadInstrument later decodes one record, while an
 * InstrumentBuilder finds free property numbers in the target manager and reads the stored
 * contents into them. The record layout is spelled out in writeRecord, in load's skips and in
 * loadInstrument's offsets, so a change to one needs the others changed too.
 */
#include "io/ocb_io.h"
#include <algorithm>
#include <functional>
#include <limits>
#include <set>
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
#include "io/instrument_records.h"
#include "io/native_file.h"
#include "io/oc_bank.h"
#include "io/oci_io.h"
#include "io/property_records.h"
#include "io/property_table_full_error.h"
#include "io/record_reader.h"
#include "io/version.h"

namespace io
{
namespace
{
// 1.3.1 in BCD: the version written to new banks and also the newest that load accepts. It lies
// above 1.3.0, from which records hold a pan byte.
const uint32_t BANK_VERSION = 0x010301;
const size_t NOT_FOUND = std::numeric_limits<size_t>::max();
// Banks file their ADPCM pan records under the SSG pitch code, in a group after the 0x43 one.
const int BANK_PAN_ADPCM_CODE = PROPERTY_PITCH_SSG;
const int KEY_COUNT = 128;
const int PAN_MAX = 3;
const std::array<FMOperatorType, 5> ALL_OP_TYPES = {
	FMOperatorType::All, FMOperatorType::Op1, FMOperatorType::Op2, FMOperatorType::Op3, FMOperatorType::Op4,
};

// Marked noreturn so that loadInstrument's default branch can end in it without returning a value.
[[noreturn]] void corrupt(size_t pos)
{
	throw FileCorruptionError(FileType::Bank, pos);
}

std::multiset<int> usersOf(const InstrumentsManager& m, int code, int n)
{
	// The operator sequence codes form one run, so the distance from the first code is the
	// parameter's index in FM_OPSEQ_PARAMS. loadInstrument goes the other way and adds the index
	// to the first code.
	if (code >= PROPERTY_OPERATOR_SEQUENCE_FM_FIRST && code <= PROPERTY_OPERATOR_SEQUENCE_FM_LAST) {
		return m.getOperatorSequenceFMUsers(FM_OPSEQ_PARAMS[static_cast<size_t>(code - PROPERTY_OPERATOR_SEQUENCE_FM_FIRST)], n);
	}
	switch (code) {
	case PROPERTY_ENVELOPE_FM: return m.getEnvelopeFMUsers(n);
	case PROPERTY_LFO_FM: return m.getLFOFMUsers(n);
	case PROPERTY_ARPEGGIO_FM: return m.getArpeggioFMUsers(n);
	case PROPERTY_PITCH_FM: return m.getPitchFMUsers(n);
	case PROPERTY_PAN_FM: return m.getPanFMUsers(n);
	case PROPERTY_WAVEFORM_SSG: return m.getWaveformSSGUsers(n);
	case PROPERTY_TONE_NOISE_SSG: return m.getToneNoiseSSGUsers(n);
	case PROPERTY_ENVELOPE_SSG: return m.getEnvelopeSSGUsers(n);
	case PROPERTY_ARPEGGIO_SSG: return m.getArpeggioSSGUsers(n);
	case PROPERTY_PITCH_SSG: return m.getPitchSSGUsers(n);
	case PROPERTY_SAMPLE_ADPCM: return m.getSampleADPCMUsers(n);
	case PROPERTY_ENVELOPE_ADPCM: return m.getEnvelopeADPCMUsers(n);
	case PROPERTY_ARPEGGIO_ADPCM: return m.getArpeggioADPCMUsers(n);
	case PROPERTY_PITCH_ADPCM: return m.getPitchADPCMUsers(n);
	case PROPERTY_PAN_ADPCM: return m.getPanADPCMUsers(n);
	// A property without users is left out of the bank, so a new kind of property needs a case
	// here to be exported.
	default: return {};
	}
}

// True when an instrument that uses the property is being exported; both lists ascending.
bool judgeRequiredProperty(const std::multiset<int>& users, const std::vector<int>& instNums)
{
	auto u = users.begin();
	auto i = instNums.begin();
	// Steps through both lists at once, moving on whichever has the smaller number. Users {2, 5,
	// 5} against instruments {3, 5}: 2 is passed, then 3, then 5 meets 5 and the property is
	// needed. Unsorted input could step past a match.
	while (u != users.end() && i != instNums.end()) {
		if (*u == *i) return true;
		if (*u < *i) ++u;
		else ++i;
	}
	return false;
}

// The first byte after the length field of the first record with this code and number in
// the property section, or NOT_FOUND. With lastMatch the last such record is taken: the
// ADPCM pan records share their code with the SSG pitch records and stand after them.
size_t getPropertyPosition(const BinaryContainer& propCtr, int code, int number, bool lastMatch = false)
{
	size_t found = NOT_FOUND;
	size_t pos = 0;
	// Walks groups of a code, a count and that many records, each a number, a length field and a
	// body. There is no bounds check here: the walk relies on load having found that the groups
	// fill the section exactly.
	while (pos < propCtr.size()) {
		const int c = propCtr.readUint8(pos);
		const int count = propCtr.readUint8(pos + 1);
		pos += 2;
		const size_t width = propertyLengthWidth(c);
		for (int k = 0; k < count; ++k) {
			if (c == code && propCtr.readUint8(pos) == number) {
				// With the record's number at 10 and a two-byte length field, the result is 13.
				found = pos + 1 + width;
				if (!lastMatch) return found;
			}
			// The stated length counts its own field, so a record numbered at 10 with length 20 is
			// followed by the next one at 31.
			pos += 1 + readPropertyBodyLength(propCtr, pos + 1, c);
		}
	}
	return found;
}

void writeRecord(BinaryContainer& ctr, const AbstractInstrument& inst)
{
	// loadInstrument relies on this start of the record: the number at 0, the record length at 1,
	// the name length at 5, the name at 9 and the kind right behind the name.
	ctr.appendUint8(static_cast<uint8_t>(inst.getNumber()));
	const size_t lenPos = appendLengthPlaceholder32(ctr);
	appendText(ctr, inst.getName());
	ctr.appendUint8(static_cast<uint8_t>(inst.getType()));
	switch (inst.getType()) {
	case InstrumentType::FM: {
		const auto& fm = static_cast<const InstrumentFM&>(inst);
		// Counted from the kind byte, the envelope is at 1, the LFO at 2, the operator sequences
		// from 3, arpeggio and pitch at 41 and 42, the resets at 43, the operators' arpeggios from
		// 44, their pitches from 48 and the pan at 52. loadInstrument uses these as fixed offsets,
		// so they hold only while FM_OPSEQ_PARAMS has 38 entries.
		ctr.appendUint8(static_cast<uint8_t>(fm.getEnvelopeNumber() & 0x7F));
		ctr.appendUint8(referenceByte(fm.getLFOEnabled(), fm.getLFONumber()));
		for (FMEnvelopeParameter p : FM_OPSEQ_PARAMS) {
			ctr.appendUint8(referenceByte(fm.getOperatorSequenceEnabled(p), fm.getOperatorSequenceNumber(p)));
		}
		ctr.appendUint8(referenceByte(fm.getArpeggioEnabled(FMOperatorType::All), fm.getArpeggioNumber(FMOperatorType::All)));
		ctr.appendUint8(referenceByte(fm.getPitchEnabled(FMOperatorType::All), fm.getPitchNumber(FMOperatorType::All)));
		uint8_t reset = 0;
		for (size_t k = 0; k < ALL_OP_TYPES.size(); ++k) {
			// The bit is the index in ALL_OP_TYPES: resets for all operators and for operator 2
			// give 0x05.
			if (fm.getEnvelopeResetEnabled(ALL_OP_TYPES[k])) reset |= static_cast<uint8_t>(1 << k);
		}
		ctr.appendUint8(reset);
		for (FMOperatorType op : FM_OP_TYPES) ctr.appendUint8(referenceByte(fm.getArpeggioEnabled(op), fm.getArpeggioNumber(op)));
		for (FMOperatorType op : FM_OP_TYPES) ctr.appendUint8(referenceByte(fm.getPitchEnabled(op), fm.getPitchNumber(op)));
		ctr.appendUint8(referenceByte(fm.getPanEnabled(), fm.getPanNumber()));
		break;
	}
	case InstrumentType::SSG: {
		const auto& ssg = static_cast<const InstrumentSSG&>(inst);
		ctr.appendUint8(referenceByte(ssg.getWaveformEnabled(), ssg.getWaveformNumber()));
		ctr.appendUint8(referenceByte(ssg.getToneNoiseEnabled(), ssg.getToneNoiseNumber()));
		ctr.appendUint8(referenceByte(ssg.getEnvelopeEnabled(), ssg.getEnvelopeNumber()));
		ctr.appendUint8(referenceByte(ssg.getArpeggioEnabled(), ssg.getArpeggioNumber()));
		ctr.appendUint8(referenceByte(ssg.getPitchEnabled(), ssg.getPitchNumber()));
		break;
	}
	case InstrumentType::ADPCM: {
		const auto& adpcm = static_cast<const InstrumentADPCM&>(inst);
		ctr.appendUint8(static_cast<uint8_t>(adpcm.getSampleNumber() & 0x7F));
		ctr.appendUint8(referenceByte(adpcm.getEnvelopeEnabled(), adpcm.getEnvelopeNumber()));
		ctr.appendUint8(referenceByte(adpcm.getArpeggioEnabled(), adpcm.getArpeggioNumber()));
		ctr.appendUint8(referenceByte(adpcm.getPitchEnabled(), adpcm.getPitchNumber()));
		ctr.appendUint8(referenceByte(adpcm.getPanEnabled(), adpcm.getPanNumber()));
		break;
	}
	case InstrumentType::Drumkit: {
		const auto& kit = static_cast<const InstrumentDrumkit&>(inst);
		// Ascending, not the kit's hash order, so that saving the same kit twice gives the same bytes.
		std::vector<int> keys = kit.getAssignedKeys();
		std::sort(keys.begin(), keys.end());
		ctr.appendUint8(static_cast<uint8_t>(keys.size()));
		for (int key : keys) {
			ctr.appendUint8(static_cast<uint8_t>(key & 0x7F));
			ctr.appendUint8(static_cast<uint8_t>(kit.getSampleNumber(key) & 0x7F));
			ctr.appendInt8(static_cast<int8_t>(kit.getPitch(key)));
			ctr.appendUint8(static_cast<uint8_t>(kit.getPan(key) & 0x03));
		}
		break;
	}
	}
	fillLength32(ctr, lenPos);
}

// Decodes one kept record: each switched-on reference takes a new number and, when the
// bank holds the stored property, that property's contents.
class InstrumentBuilder
{
public:
	// Stores references to the container and the manager, so a builder must not outlive either.
	// The version also fixes the rules by which property bodies are read.
	InstrumentBuilder(const BinaryContainer& propCtr, InstrumentsManager& m, unsigned int version)
		: prop_(propCtr), m_(m), version_(version), rules_(PropertyReadRules::forBankFile(version))
	{
	}

	// How many properties of the kind the instrument takes, when that may be more than one, so
	// that a refusal can say how many it needed.
	void expect(int bodyCode, size_t count) { expected_[bodyCode] = count; }

	// A new number for stored property `stored` of the kind, its contents read when the bank
	// holds them; failPos is reported when no number is free. Within one instrument, one
	// stored number of a kind always maps to one new number.
	int take(int fileCode, int bodyCode, int stored, size_t failPos)
	{
		// Keyed by the body code, not the file code, so that ADPCM pans and SSG pitches, which
		// share a file code, never share a mapping.
		auto& mapped = mapped_[bodyCode];
		const auto it = mapped.find(stored);
		// A property used twice stays shared: two drum keys on stored sample 7 both get the number
		// that the first of them was given.
		if (it != mapped.end()) return it->second;
		std::vector<int>& given = taken_[bodyCode];
		// given lists the numbers already handed to this instrument, so that the search can pass
		// over them even where the manager still counts them as free.
		const int n = findFreePropertyNumber(m_, bodyCode, given);
		if (n < 0) {
			const auto expected = expected_.find(bodyCode);
			// Reports the announced total if there is one, but at least one more than was given.
			// With 5 expected and 3 given it says 5; with nothing announced and none given it says
			// 1.
			const size_t needed = std::max(expected == expected_.end() ? 1 : expected->second, given.size() + 1);
			throw propertyTableFull(FileType::Bank, failPos, bodyCode, needed, given.size());
		}
		given.push_back(n);
		mapped[stored] = n;
		const bool adpcmPan = bodyCode == PROPERTY_PAN_ADPCM && fileCode == BANK_PAN_ADPCM_CODE;
		// The file code finds the record and the body code says how to decode it. They differ for
		// ADPCM pans, where the first match could be an SSG pitch of the same number, so the last
		// one is taken.
		const size_t at = getPropertyPosition(prop_, fileCode, stored, adpcmPan);
		if (at != NOT_FOUND) {
			// Steps back over the length field, because readPropertyBody starts at that field.
			// When the bank holds no such record, the new number is still returned and nothing is
			// read into it.
			readPropertyBody(prop_, at - propertyLengthWidth(fileCode), bodyCode, n, m_, rules_, FileType::Bank);
		}
		return n;
	}

	bool atLeast(unsigned major, unsigned minor, unsigned revision) const
	{
		return version_ >= Version::toBCD(major, minor, revision);
	}

private:
	const BinaryContainer& prop_;
	InstrumentsManager& m_;
	unsigned int version_;
	PropertyReadRules rules_;
	// Per body code, the new number given for each stored number.
	std::unordered_map<int, std::unordered_map<int, int>> mapped_;
	// Per body code, the new numbers in the order they were given.
	std::unordered_map<int, std::vector<int>> taken_;
	std::unordered_map<int, size_t> expected_;
};

// The distinct stored numbers among the switched-on reference bytes at the positions.
size_t distinctReferences(const BinaryContainer& ctr, const std::vector<size_t>& positions)
{
	std::vector<int> numbers;
	for (size_t pos : positions) {
		const uint8_t byte = ctr.readUint8(pos);
		if (!referenceEnabled(byte)) continue;
		// Numbers are compared without the flag: the bytes 0x03, 0x83, 0x05 and 0x03 count as two,
		// since 0x83 is off and 3 repeats.
		if (std::find(numbers.begin(), numbers.end(), referenceNumber(byte)) == numbers.end()) {
			numbers.push_back(referenceNumber(byte));
		}
	}
	return numbers.size();
}

// A reference byte at pos: off keeps the stored number; on takes a new one.
void reference(const BinaryContainer& ctr, size_t pos, InstrumentBuilder& b, int fileCode, int bodyCode,
			   size_t failPos, const std::function<void(bool, int)>& set)
{
	const uint8_t byte = ctr.readUint8(pos);
	// An off reference takes no number from the manager, so it cannot fail on a full table; its
	// number is only carried over.
	if (!referenceEnabled(byte)) set(false, referenceNumber(byte));
	else set(true, b.take(fileCode, bodyCode, referenceNumber(byte), failPos));
}
}

OcbIO::OcbIO() : AbstractBankIO("ocb", "OrrisComposer bank", true, true) {}

void OcbIO::save(BinaryContainer& ctr, std::weak_ptr<InstrumentsManager> instMan, const std::vector<int>& instNums) const
{
	std::shared_ptr<InstrumentsManager> m = instMan.lock();
	if (!m) throw std::invalid_argument("No instruments manager");
	std::vector<std::shared_ptr<AbstractInstrument>> insts;
	// All arguments are checked before the first byte is appended, so a refused call leaves the
	// container as it was.
	for (int n : instNums) {
		insts.push_back(m->getInstrumentSharedPtr(n));
		if (!insts.back()) throw std::invalid_argument("empty instrument slot " + std::to_string(n));
		// The reader refuses a bank that holds an instrument twice.
		if (std::count(instNums.begin(), instNums.end(), n) > 1) {
			throw std::invalid_argument("instrument " + std::to_string(n) + " given twice");
		}
	}
	// The property choice walks the numbers in step with the sorted users.
	std::vector<int> sorted = instNums;
	std::sort(sorted.begin(), sorted.end());

	appendNativeHeader(ctr, BANK_MAGIC, BANK_VERSION);
	const size_t instLen = beginSection(ctr, "INSTRMNT");
	ctr.appendUint8(static_cast<uint8_t>(insts.size()));
	// Records keep the order the caller gave; the sorted copy serves the property choice alone.
	for (const auto& inst : insts) writeRecord(ctr, *inst);
	fillLength32(ctr, instLen);

	const size_t propLen = beginSection(ctr, "INSTPROP");
	const auto group = [&](int fileCode, int bodyCode) {
		std::vector<int> kept;
		// Keeps the properties that at least one exported instrument uses, so the bank carries
		// nothing that belongs to other instruments alone.
		for (int n : entriedPropertyNumbers(*m, bodyCode)) {
			if (judgeRequiredProperty(usersOf(*m, bodyCode, n), sorted)) kept.push_back(n);
		}
		appendPropertyGroup(ctr, fileCode, bodyCode, kept, *m);
	};
	for (int code = PROPERTY_ENVELOPE_FM; code <= PROPERTY_PITCH_ADPCM; ++code) {
		// Not every value in this range is a property code, so the gaps are passed over.
		if (isPropertyCode(code)) group(code, code);
	}
	// Has to follow the loop, which has already written the SSG pitch group under the same code:
	// on loading, the last match is taken as the pan.
	group(BANK_PAN_ADPCM_CODE, PROPERTY_PAN_ADPCM);
	fillLength32(ctr, propLen);
	finishNativeFile(ctr);
}

AbstractBank* OcbIO::load(const BinaryContainer& ctr) const
{
	const NativeFileHeader header = readNativeHeader(ctr, BANK_MAGIC, BANK_VERSION, FileType::Bank);
	// The first tag stands right behind the 24-byte header, and its length field 8 bytes further
	// on, at 32. Unlike a walk over tagged sections, this expects the two sections in fixed order.
	if (ctr.readString(24, NATIVE_TAG_SIZE) != "INSTRMNT") corrupt(24);
	RecordReader section = openBlock32(ctr, 32, FileType::Bank);
	const size_t instEnd = section.end();
	const size_t count = section.readUint8();
	std::vector<int> ids;
	std::vector<std::string> names;
	std::vector<BinaryContainer> records;
	const bool withPan = header.version >= Version::toBCD(1, 3, 0);
	// No writer repeats a record: a second record of one instrument would be listed twice, a
	// key given twice would leave the kit with the second copy alone.
	std::vector<bool> instrumentRead(UINT8_MAX + 1, false);
	for (size_t i = 0; i < count; ++i) {
		// The record is cut out from its number byte on, as loadInstrument counts its offsets from
		// there.
		const size_t p = section.position();
		const int number = section.readUint8();
		section.checkFirstReading(instrumentRead, static_cast<size_t>(number), p);
		RecordReader r = section.block32();
		const std::string name = r.readText();
		// The fields of a known kind fill the record exactly; an unknown kind is refused when
		// the instrument is taken out.
		const uint8_t kind = r.readUint8();
		// Bytes that the pan adds: one to an FM or ADPCM record, and one to each key of a drum
		// kit.
		const size_t pan = withPan ? 1 : 0;
		switch (kind) {
		case static_cast<uint8_t>(InstrumentType::FM):
			// Envelope, LFO, the operator sequences, arpeggio, pitch, reset, 4 + 4 per operator.
			r.skip(2 + FM_OPSEQ_PARAMS.size() + 3 + 2 * FM_OP_TYPES.size() + pan);
			break;
		case static_cast<uint8_t>(InstrumentType::SSG): r.skip(5); break;
		case static_cast<uint8_t>(InstrumentType::ADPCM): r.skip(4 + pan); break;
		case static_cast<uint8_t>(InstrumentType::Drumkit): {
			const size_t keys = r.readUint8();
			std::vector<bool> keyRead(UINT8_MAX + 1, false);
			for (size_t k = 0; k < keys; ++k) {
				const size_t keyAt = r.position();
				r.checkFirstReading(keyRead, r.readUint8(), keyAt);
				// Passes over the sample and the pitch, and the pan where there is one. The range
				// of key and pan is tested later, in loadInstrument.
				r.skip(2 + pan);
			}
			break;
		}
		// Passing over the rest lets the other instruments of the bank still be listed and loaded.
		default: r.skip(r.remaining()); break;
		}
		r.expectEnd();
		ids.push_back(number);
		names.push_back(name);
		records.push_back(ctr.getSubcontainer(p, r.end() - p));
	}
	section.expectEnd();
	if (ctr.readString(instEnd, NATIVE_TAG_SIZE) != "INSTPROP") corrupt(instEnd);
	RecordReader props = openBlock32(ctr, instEnd + NATIVE_TAG_SIZE, FileType::Bank);
	// The property section is the last of the file, and its groups fill it exactly.
	if (props.end() != ctr.size()) corrupt(props.end());
	const size_t propStart = props.position();
	// One group a kind and one record a property, looked up by the first match: a copy would
	// be passed over. The ADPCM pans alone share a code, that of the SSG pitches, in a second
	// group of their own.
	std::vector<int> groupsRead(UINT8_MAX + 1, 0);
	while (props.remaining() > 0) {
		const size_t codeAt = props.position();
		const int code = props.readUint8();
		const int groups = ++groupsRead[static_cast<size_t>(code)];
		// The SSG pitch code may open two groups, any other code one. A third group under the
		// pitch code is refused as well.
		props.check(groups == 1 || (code == BANK_PAN_ADPCM_CODE && groups == 2), codeAt);
		const size_t n = props.readUint8();
		std::vector<bool> numberRead(UINT8_MAX + 1, false);
		for (size_t k = 0; k < n; ++k) {
			const size_t numberAt = props.position();
			// The list of numbers starts afresh with each group, so SSG pitch 4 and ADPCM pan 4
			// can stand side by side under their common code.
			props.checkFirstReading(numberRead, props.readUint8(), numberAt);
			props.skip(checkedPropertyBodyLength(ctr, props, code));
		}
	}
	// A section without groups gives an empty container, in which getPropertyPosition finds
	// nothing; no zero-length piece is cut out.
	const BinaryContainer propCtr = props.end() == propStart ? BinaryContainer() : ctr.getSubcontainer(propStart, props.end() - propStart);
	return new OcBank(ids, names, records, propCtr, header.version);
}

AbstractInstrument* OcbIO::loadInstrument(const BinaryContainer& instCtr, const BinaryContainer& propCtr,
										  std::weak_ptr<InstrumentsManager> instMan, int instNum, unsigned int bankVersion)
{
	std::shared_ptr<InstrumentsManager> m = instMan.lock();
	if (!m) throw std::invalid_argument("No instruments manager");
	// The stored instrument number at 0 is not used: the new instrument gets instNum.
	const size_t nameLen = instCtr.readUint32(5);
	const std::string name = nameLen ? instCtr.readString(9, nameLen) : std::string();
	// Offset of the kind byte, from which all later offsets count. For the four-byte name "Bass"
	// it is 13, so an FM envelope number stands at 14.
	const size_t k = 9 + nameLen;
	const uint8_t kind = instCtr.readUint8(k);
	// Made anew for each instrument, so two instruments that shared a property in the bank each
	// get their own copy of it when loaded one after the other.
	InstrumentBuilder b(propCtr, *m, bankVersion);
	const bool withPan = b.atLeast(1, 3, 0);

	switch (kind) {
	case static_cast<uint8_t>(InstrumentType::FM): {
		// Held by a unique_ptr until the final release(), so the half-built instrument is freed if
		// a later take() or read throws. The other kinds do the same.
		auto fm = std::make_unique<InstrumentFM>(instNum, name, m.get());
		// The envelope has no off flag, so it goes straight to take() and needs a free number in
		// every case.
		fm->setEnvelopeNumber(b.take(PROPERTY_ENVELOPE_FM, PROPERTY_ENVELOPE_FM, instCtr.readUint8(k + 1), k + 2));
		reference(instCtr, k + 2, b, PROPERTY_LFO_FM, PROPERTY_LFO_FM, k + 3, [&](bool on, int n) {
			fm->setLFOEnabled(on);
			fm->setLFONumber(n);
		});
		for (size_t i = 0; i < FM_OPSEQ_PARAMS.size(); ++i) {
			const FMEnvelopeParameter p = FM_OPSEQ_PARAMS[i];
			// Each parameter is a property kind of its own, so the same stored number under two
			// parameters gives two independent properties.
			const int code = PROPERTY_OPERATOR_SEQUENCE_FM_FIRST + static_cast<int>(i);
			reference(instCtr, k + 3 + i, b, code, code, k + 4 + i, [&](bool on, int n) {
				fm->setOperatorSequenceEnabled(p, on);
				fm->setOperatorSequenceNumber(p, n);
			});
		}
		// All operators first, then operators 1-4; every failure names the byte after the
		// all-operators reference of its kind.
		b.expect(PROPERTY_ARPEGGIO_FM, distinctReferences(instCtr, { k + 41, k + 44, k + 45, k + 46, k + 47 }));
		// Announced before the first take() of the kind, so that a full table can be reported with
		// the number the whole instrument needs.
		b.expect(PROPERTY_PITCH_FM, distinctReferences(instCtr, { k + 42, k + 48, k + 49, k + 50, k + 51 }));
		for (size_t t = 0; t < ALL_OP_TYPES.size(); ++t) {
			const FMOperatorType op = ALL_OP_TYPES[t];
			// The reference for all operators stands apart from the others: t = 0 reads k + 41,
			// while t = 1 to 4 read k + 44 to k + 47.
			reference(instCtr, t == 0 ? k + 41 : k + 43 + t, b, PROPERTY_ARPEGGIO_FM, PROPERTY_ARPEGGIO_FM, k + 42,
					  [&](bool on, int n) {
						  fm->setArpeggioEnabled(op, on);
						  fm->setArpeggioNumber(op, n);
					  });
		}
		for (size_t t = 0; t < ALL_OP_TYPES.size(); ++t) {
			const FMOperatorType op = ALL_OP_TYPES[t];
			// Likewise k + 42 for all operators, then k + 48 to k + 51.
			reference(instCtr, t == 0 ? k + 42 : k + 47 + t, b, PROPERTY_PITCH_FM, PROPERTY_PITCH_FM, k + 43,
					  [&](bool on, int n) {
						  fm->setPitchEnabled(op, on);
						  fm->setPitchNumber(op, n);
					  });
		}
		const uint8_t reset = instCtr.readUint8(k + 43);
		for (size_t t = 0; t < ALL_OP_TYPES.size(); ++t) fm->setEnvelopeResetEnabled(ALL_OP_TYPES[t], (reset >> t) & 1);
		// A record from before 1.3.0 ends at k + 51, so there is no byte to read and the pan stays
		// as constructed.
		if (withPan) {
			reference(instCtr, k + 52, b, PROPERTY_PAN_FM, PROPERTY_PAN_FM, k + 52, [&](bool on, int n) {
				fm->setPanEnabled(on);
				fm->setPanNumber(n);
			});
		}
		return fm.release();
	}
	case static_cast<uint8_t>(InstrumentType::SSG): {
		auto ssg = std::make_unique<InstrumentSSG>(instNum, name, m.get());
		reference(instCtr, k + 1, b, PROPERTY_WAVEFORM_SSG, PROPERTY_WAVEFORM_SSG, k + 2, [&](bool on, int n) {
			ssg->setWaveformEnabled(on);
			ssg->setWaveformNumber(n);
		});
		reference(instCtr, k + 2, b, PROPERTY_TONE_NOISE_SSG, PROPERTY_TONE_NOISE_SSG, k + 3, [&](bool on, int n) {
			ssg->setToneNoiseEnabled(on);
			ssg->setToneNoiseNumber(n);
		});
		reference(instCtr, k + 3, b, PROPERTY_ENVELOPE_SSG, PROPERTY_ENVELOPE_SSG, k + 4, [&](bool on, int n) {
			ssg->setEnvelopeEnabled(on);
			ssg->setEnvelopeNumber(n);
		});
		reference(instCtr, k + 4, b, PROPERTY_ARPEGGIO_SSG, PROPERTY_ARPEGGIO_SSG, k + 5, [&](bool on, int n) {
			ssg->setArpeggioEnabled(on);
			ssg->setArpeggioNumber(n);
		});
		reference(instCtr, k + 5, b, PROPERTY_PITCH_SSG, PROPERTY_PITCH_SSG, k + 6, [&](bool on, int n) {
			ssg->setPitchEnabled(on);
			ssg->setPitchNumber(n);
		});
		return ssg.release();
	}
	case static_cast<uint8_t>(InstrumentType::ADPCM): {
		auto adpcm = std::make_unique<InstrumentADPCM>(instNum, name, m.get());
		adpcm->setSampleNumber(b.take(PROPERTY_SAMPLE_ADPCM, PROPERTY_SAMPLE_ADPCM, instCtr.readUint8(k + 1), k + 2));
		reference(instCtr, k + 2, b, PROPERTY_ENVELOPE_ADPCM, PROPERTY_ENVELOPE_ADPCM, k + 3, [&](bool on, int n) {
			adpcm->setEnvelopeEnabled(on);
			adpcm->setEnvelopeNumber(n);
		});
		reference(instCtr, k + 3, b, PROPERTY_ARPEGGIO_ADPCM, PROPERTY_ARPEGGIO_ADPCM, k + 4, [&](bool on, int n) {
			adpcm->setArpeggioEnabled(on);
			adpcm->setArpeggioNumber(n);
		});
		reference(instCtr, k + 4, b, PROPERTY_PITCH_ADPCM, PROPERTY_PITCH_ADPCM, k + 5, [&](bool on, int n) {
			adpcm->setPitchEnabled(on);
			adpcm->setPitchNumber(n);
		});
		if (withPan) {
			// Looks the pan up under the SSG pitch code, where save filed it, but decodes and
			// numbers it as an ADPCM pan.
			reference(instCtr, k + 5, b, BANK_PAN_ADPCM_CODE, PROPERTY_PAN_ADPCM, k + 6, [&](bool on, int n) {
				adpcm->setPanEnabled(on);
				adpcm->setPanNumber(n);
			});
		}
		return adpcm.release();
	}
	case static_cast<uint8_t>(InstrumentType::Drumkit): {
		auto kit = std::make_unique<InstrumentDrumkit>(instNum, name, m.get());
		const int keys = instCtr.readUint8(k + 1);
		// Bytes per key: key, sample and pitch, then the pan from 1.3.0 on. The entries start at k
		// + 2, behind the count, so the sample of entry i is at k + 3 + entry * i.
		const size_t entry = withPan ? 4 : 3;
		std::vector<int> samples;
		for (int i = 0; i < keys; ++i) {
			const int stored = instCtr.readUint8(k + 3 + entry * static_cast<size_t>(i));
			if (std::find(samples.begin(), samples.end(), stored) == samples.end()) samples.push_back(stored);
		}
		// Counts distinct samples, not keys: three keys on samples 7, 7 and 9 need two free
		// numbers.
		b.expect(PROPERTY_SAMPLE_ADPCM, samples.size());
		for (int i = 0; i < keys; ++i) {
			const size_t at = k + 2 + entry * static_cast<size_t>(i);
			const int key = instCtr.readUint8(at);
			// load refused repeated keys but not keys above 127, so the range is tested here. The
			// reported offset counts from the start of the record, not of the file.
			if (key >= KEY_COUNT) corrupt(at);
			kit->setSampleEnabled(key, true);
			kit->setSampleNumber(key, b.take(PROPERTY_SAMPLE_ADPCM, PROPERTY_SAMPLE_ADPCM, instCtr.readUint8(at + 1), at + 2));
			kit->setPitch(key, instCtr.readInt8(at + 2));
			if (withPan) {
				const int pan = instCtr.readUint8(at + 3);
				if (pan > PAN_MAX) corrupt(at + 3);
				kit->setPan(key, pan);
			}
		}
		return kit.release();
	}
	default:
		// load lets an unknown kind through, so it is refused here, once that instrument is asked
		// for.
		corrupt(k + 1);
	}
}
}
