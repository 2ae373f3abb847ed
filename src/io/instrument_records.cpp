/*
 * Turns each instrument into a length-prefixed record of one-byte references to shared properties,
 * and builds instruments back from such records. Saving picks a write helper by the instrument's
 * type, loading a read helper by the kind byte. The two helpers of a kind must keep the same field
 * order, since the bytes carry no field names. The reference functions near the end define the
 * byte both directions share. Fields that older file versions lack are read only when the version
 * has them. An instrument goes to the manager once its record has been read to its exact end.
 */
#include "io/instrument_records.h"
#include <stdexcept>
#include <vector>
#include "instrument/instrument.h"
#include "instrument/instruments_manager.h"
#include "io/fm_io_tables.h"
#include "io/native_file.h"
#include "io/record_reader.h"
#include "io/version.h"

namespace io
{
namespace
{
// Numbers of instruments and of shared properties run from 0 to 127, so they fit in the seven bits
// that a reference byte leaves beside its off flag.
constexpr int SLOTS = 128;
constexpr int KEYS = 128;
constexpr int PAN_MAX = 3;
constexpr uint8_t REFERENCE_OFF = 0x80;
// Every 1.0.x version word lies at or below this one.
constexpr uint32_t LAST_1_0_VERSION = 0x0100FF;
constexpr uint8_t NUMBER_MASK = 0x7F;
constexpr FMOperatorType ALL_OPERATOR_TYPES[] = { FMOperatorType::All, FMOperatorType::Op1, FMOperatorType::Op2,
												  FMOperatorType::Op3, FMOperatorType::Op4 };

void writeFM(BinaryContainer& ctr, const InstrumentFM& fm)
{
	// The FM envelope is always in use, so its byte has no off flag: the mask keeps bit 7 clear,
	// and readPlainNumber refuses a byte that has it set.
	ctr.appendUint8(static_cast<uint8_t>(fm.getEnvelopeNumber() & NUMBER_MASK));
	ctr.appendUint8(referenceByte(fm.getLFOEnabled(), fm.getLFONumber()));
	for (FMEnvelopeParameter p : FM_OPSEQ_PARAMS) {
		ctr.appendUint8(referenceByte(fm.getOperatorSequenceEnabled(p), fm.getOperatorSequenceNumber(p)));
	}
	ctr.appendUint8(referenceByte(fm.getArpeggioEnabled(FMOperatorType::All), fm.getArpeggioNumber(FMOperatorType::All)));
	ctr.appendUint8(referenceByte(fm.getPitchEnabled(FMOperatorType::All), fm.getPitchNumber(FMOperatorType::All)));
	// Packs the envelope reset switches into one byte, each at the bit given by its operator
	// type's enum value. readFM shifts by the same value, so renumbering the enum would change
	// what stored files mean. Switches at values 0 and 2, for instance, give 0x05.
	uint8_t reset = 0;
	for (FMOperatorType t : ALL_OPERATOR_TYPES) {
		if (fm.getEnvelopeResetEnabled(t)) reset |= static_cast<uint8_t>(1 << static_cast<int>(t));
	}
	ctr.appendUint8(reset);
	// The operators' own references follow as a run of arpeggios and then a run of pitches, not in
	// pairs; readFM takes them in the same order.
	for (FMOperatorType t : FM_OP_TYPES) ctr.appendUint8(referenceByte(fm.getArpeggioEnabled(t), fm.getArpeggioNumber(t)));
	for (FMOperatorType t : FM_OP_TYPES) ctr.appendUint8(referenceByte(fm.getPitchEnabled(t), fm.getPitchNumber(t)));
	// Written whatever the version, so the file header must state 1.6.0 or later. Under an older
	// version readFM would leave this byte unread and the record would fail its end check.
	ctr.appendUint8(referenceByte(fm.getPanEnabled(), fm.getPanNumber()));
}

void writeSSG(BinaryContainer& ctr, const InstrumentSSG& ssg)
{
	ctr.appendUint8(referenceByte(ssg.getWaveformEnabled(), ssg.getWaveformNumber()));
	ctr.appendUint8(referenceByte(ssg.getToneNoiseEnabled(), ssg.getToneNoiseNumber()));
	ctr.appendUint8(referenceByte(ssg.getEnvelopeEnabled(), ssg.getEnvelopeNumber()));
	ctr.appendUint8(referenceByte(ssg.getArpeggioEnabled(), ssg.getArpeggioNumber()));
	ctr.appendUint8(referenceByte(ssg.getPitchEnabled(), ssg.getPitchNumber()));
}

void writeADPCM(BinaryContainer& ctr, const InstrumentADPCM& adpcm)
{
	// The sample is always in use, so its number is stored plain. With the pan as the last field,
	// a record from before 1.6.0 is this layout minus its final byte.
	ctr.appendUint8(static_cast<uint8_t>(adpcm.getSampleNumber() & NUMBER_MASK));
	ctr.appendUint8(referenceByte(adpcm.getEnvelopeEnabled(), adpcm.getEnvelopeNumber()));
	ctr.appendUint8(referenceByte(adpcm.getArpeggioEnabled(), adpcm.getArpeggioNumber()));
	ctr.appendUint8(referenceByte(adpcm.getPitchEnabled(), adpcm.getPitchNumber()));
	ctr.appendUint8(referenceByte(adpcm.getPanEnabled(), adpcm.getPanNumber()));
}

void writeDrumkit(BinaryContainer& ctr, const InstrumentDrumkit& kit)
{
	const std::vector<int> keys = kit.getAssignedKeys();
	// The reader accepts at most 128 keys, so a longer list is refused before the count is cut to
	// a byte: 256 keys would otherwise be stored as 0.
	if (keys.size() > static_cast<size_t>(KEYS)) throw std::length_error("Too many drum-kit keys");
	ctr.appendUint8(static_cast<uint8_t>(keys.size()));
	for (int key : keys) {
		ctr.appendUint8(static_cast<uint8_t>(key & 0x7F));
		ctr.appendUint8(static_cast<uint8_t>(kit.getSampleNumber(key) & NUMBER_MASK));
		ctr.appendInt8(static_cast<int8_t>(kit.getPitch(key)));
		// The mask keeps the pan within 0-3, the range that readDrumkit accepts.
		ctr.appendUint8(static_cast<uint8_t>(kit.getPan(key) & 0x03));
	}
}

// A plain (always used) property number.
int readPlainNumber(RecordReader& r)
{
	// The offset is taken before the read moves the reader on, so that the error names the byte
	// itself. 0-127 pass; 0x80, which elsewhere means a switched-off reference, is refused.
	const size_t at = r.position();
	const uint8_t n = r.readUint8();
	r.check(n < SLOTS, at);
	return n;
}

void readFM(RecordReader& r, InstrumentFM& fm, uint32_t version)
{
	// Mirrors writeFM byte by byte. For fields that the version lacks no setter is called, so the
	// instrument keeps what its constructor gave it.
	fm.setEnvelopeNumber(readPlainNumber(r));
	uint8_t b = r.readUint8();
	fm.setLFOEnabled(referenceEnabled(b));
	fm.setLFONumber(referenceNumber(b));
	for (FMEnvelopeParameter p : FM_OPSEQ_PARAMS) {
		b = r.readUint8();
		fm.setOperatorSequenceEnabled(p, referenceEnabled(b));
		fm.setOperatorSequenceNumber(p, referenceNumber(b));
	}
	b = r.readUint8();
	fm.setArpeggioEnabled(FMOperatorType::All, referenceEnabled(b));
	fm.setArpeggioNumber(FMOperatorType::All, referenceNumber(b));
	b = r.readUint8();
	fm.setPitchEnabled(FMOperatorType::All, referenceEnabled(b));
	fm.setPitchNumber(FMOperatorType::All, referenceNumber(b));
	const uint8_t reset = r.readUint8();
	for (FMOperatorType t : ALL_OPERATOR_TYPES) fm.setEnvelopeResetEnabled(t, (reset >> static_cast<int>(t)) & 1);
	// Files of 1.0.x hold no arpeggio or pitch per operator: 0x010003 skips this block, 0x010100
	// reads it. Reading it for the older file would ask for bytes that the record does not have.
	if (version > LAST_1_0_VERSION) {
		for (FMOperatorType t : FM_OP_TYPES) {
			b = r.readUint8();
			fm.setArpeggioEnabled(t, referenceEnabled(b));
			fm.setArpeggioNumber(t, referenceNumber(b));
		}
		for (FMOperatorType t : FM_OP_TYPES) {
			b = r.readUint8();
			fm.setPitchEnabled(t, referenceEnabled(b));
			fm.setPitchNumber(t, referenceNumber(b));
		}
	}
	// Tested apart from the block above, because versions between 1.1 and 1.6.0 hold the
	// operators' references but no pan.
	if (version >= Version::toBCD(1, 6, 0)) {
		b = r.readUint8();
		fm.setPanEnabled(referenceEnabled(b));
		fm.setPanNumber(referenceNumber(b));
	}
}

void readSSG(RecordReader& r, InstrumentSSG& ssg)
{
	// Each byte gives both the switch and the number. The number is set even when the reference is
	// off, so 0x85 becomes "off, number 5" and is saved as 0x85 again.
	uint8_t b = r.readUint8();
	ssg.setWaveformEnabled(referenceEnabled(b));
	ssg.setWaveformNumber(referenceNumber(b));
	b = r.readUint8();
	ssg.setToneNoiseEnabled(referenceEnabled(b));
	ssg.setToneNoiseNumber(referenceNumber(b));
	b = r.readUint8();
	ssg.setEnvelopeEnabled(referenceEnabled(b));
	ssg.setEnvelopeNumber(referenceNumber(b));
	b = r.readUint8();
	ssg.setArpeggioEnabled(referenceEnabled(b));
	ssg.setArpeggioNumber(referenceNumber(b));
	b = r.readUint8();
	ssg.setPitchEnabled(referenceEnabled(b));
	ssg.setPitchNumber(referenceNumber(b));
}

void readADPCM(RecordReader& r, InstrumentADPCM& adpcm, uint32_t version)
{
	adpcm.setSampleNumber(readPlainNumber(r));
	uint8_t b = r.readUint8();
	adpcm.setEnvelopeEnabled(referenceEnabled(b));
	adpcm.setEnvelopeNumber(referenceNumber(b));
	b = r.readUint8();
	adpcm.setArpeggioEnabled(referenceEnabled(b));
	adpcm.setArpeggioNumber(referenceNumber(b));
	b = r.readUint8();
	adpcm.setPitchEnabled(referenceEnabled(b));
	adpcm.setPitchNumber(referenceNumber(b));
	if (version >= Version::toBCD(1, 6, 0)) {
		b = r.readUint8();
		adpcm.setPanEnabled(referenceEnabled(b));
		adpcm.setPanNumber(referenceNumber(b));
	}
}

void readDrumkit(RecordReader& r, InstrumentDrumkit& kit, uint32_t version)
{
	// Decides the width of every entry: three bytes without the pan and four with it, so ten keys
	// take 30 or 40 bytes after the count.
	const bool hasPan = version >= Version::toBCD(1, 6, 0);
	const size_t countAt = r.position();
	const uint8_t count = r.readUint8();
	r.check(count <= KEYS, countAt);
	std::vector<bool> read(KEYS, false);
	for (int i = 0; i < count; ++i) {
		const size_t keyAt = r.position();
		const uint8_t key = r.readUint8();
		// Must come before checkFirstReading, which looks the key up in a list of 128 entries.
		r.check(key < KEYS, keyAt);
		r.checkFirstReading(read, key, keyAt);
		const int sample = readPlainNumber(r);
		const int pitch = r.readInt8();
		kit.setSampleEnabled(key, true);
		kit.setSampleNumber(key, sample);
		kit.setPitch(key, pitch);
		if (hasPan) {
			const size_t panAt = r.position();
			const uint8_t pan = r.readUint8();
			r.check(pan <= PAN_MAX, panAt);
			kit.setPan(key, pan);
		}
	}
}
}

uint8_t referenceByte(bool enabled, int number)
{
	// A reference in use is its plain number: 5 gives 0x05 when on and 0x85 when off. The mask
	// keeps a number above 127 from touching the flag but drops its upper bits, so callers should
	// pass 0-127.
	return static_cast<uint8_t>((enabled ? 0 : REFERENCE_OFF) | (number & NUMBER_MASK));
}

bool referenceEnabled(uint8_t byte)
{
	return (byte & REFERENCE_OFF) == 0;
}

int referenceNumber(uint8_t byte)
{
	return byte & NUMBER_MASK;
}

void writeInstrumentSection(BinaryContainer& ctr, const InstrumentsManager& manager)
{
	const size_t sectionPos = beginSection(ctr, "INSTRMNT");
	const std::vector<int> numbers = manager.getInstrumentIndices();
	ctr.appendUint8(static_cast<uint8_t>(numbers.size()));
	for (int n : numbers) {
		std::shared_ptr<AbstractInstrument> inst = manager.getInstrumentSharedPtr(n);
		ctr.appendUint8(static_cast<uint8_t>(n & NUMBER_MASK));
		// The length is measured up to the container's current end, so each record is closed
		// before the next one starts, and the section after the last record.
		const size_t recordPos = appendLengthPlaceholder32(ctr);
		appendText(ctr, inst->getName());
		ctr.appendUint8(static_cast<uint8_t>(inst->getType()));
		switch (inst->getType()) {
		// The casts are unchecked: getType has to agree with the object's real class.
		case InstrumentType::FM: writeFM(ctr, static_cast<const InstrumentFM&>(*inst)); break;
		case InstrumentType::SSG: writeSSG(ctr, static_cast<const InstrumentSSG&>(*inst)); break;
		case InstrumentType::ADPCM: writeADPCM(ctr, static_cast<const InstrumentADPCM&>(*inst)); break;
		case InstrumentType::Drumkit: writeDrumkit(ctr, static_cast<const InstrumentDrumkit&>(*inst)); break;
		}
		fillLength32(ctr, recordPos);
	}
	fillLength32(ctr, sectionPos);
}

size_t loadInstrumentSection(std::weak_ptr<InstrumentsManager> manager, const BinaryContainer& ctr, size_t pos,
							 uint32_t version)
{
	// Holding the lock keeps the manager alive for the whole load, as the instruments are built
	// with its raw pointer.
	std::shared_ptr<InstrumentsManager> m = manager.lock();
	if (!m) throw std::invalid_argument("No instruments manager");
	const FileType type = FileType::Module;
	RecordReader section = openBlock32(ctr, pos, type);
	const size_t countAt = section.position();
	const uint8_t count = section.readUint8();
	section.check(count <= SLOTS, countAt);
	std::vector<bool> read(SLOTS, false);
	for (int i = 0; i < count; ++i) {
		const size_t numberAt = section.position();
		const uint8_t number = section.readUint8();
		section.check(number < SLOTS, numberAt);
		section.checkFirstReading(read, number, numberAt);
		// This reader ends where the record's stated length ends, so a field cannot stray into the
		// next record.
		RecordReader r = section.block32();
		const std::string name = r.readText();
		const uint8_t kind = r.readUint8();
		std::unique_ptr<AbstractInstrument> inst;
		switch (kind) {
		case static_cast<uint8_t>(InstrumentType::FM): {
			auto fm = std::make_unique<InstrumentFM>(number, name, m.get());
			readFM(r, *fm, version);
			inst = std::move(fm);
			break;
		}
		case static_cast<uint8_t>(InstrumentType::SSG): {
			auto ssg = std::make_unique<InstrumentSSG>(number, name, m.get());
			readSSG(r, *ssg);
			inst = std::move(ssg);
			break;
		}
		case static_cast<uint8_t>(InstrumentType::ADPCM): {
			auto adpcm = std::make_unique<InstrumentADPCM>(number, name, m.get());
			readADPCM(r, *adpcm, version);
			inst = std::move(adpcm);
			break;
		}
		case static_cast<uint8_t>(InstrumentType::Drumkit): {
			auto kit = std::make_unique<InstrumentDrumkit>(number, name, m.get());
			readDrumkit(r, *kit, version);
			inst = std::move(kit);
			break;
		}
		default:
			// Throws, so the code below never meets an empty inst.
			r.check(false, r.position());
		}
		r.expectEnd();
		// The manager takes the instrument over through the raw pointer. release() then gives up
		// ownership here without deleting; without it, the instrument would be destroyed while the
		// manager still holds it.
		m->addInstrument(inst.get());
		inst.release();
	}
	section.expectEnd();
	return section.end();
}
}
