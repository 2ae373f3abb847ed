/*
 * Turns values parsed from foreign files into instruments backed by entries of the manager's
 * property tables. A reader fills an FmVoice, through decode, readTfiVgiOperators or its own
 * parsing, and hands it to buildFmInstrument, which clamps it before writing anything. Samples
 * reach buildAdpcmInstrument as ADPCM bytes. For banks, keep leaves out blank records and stores
 * the others undecoded until an instrument is wanted. Both builders throw PropertyTableFullError
 * when a table they need has no free entry.
 */
#include "io/foreign_import.h"
#include <algorithm>
#include <stdexcept>
#include <QByteArray>
#include <QString>
#include <QTextCodec>
#include "chip/emu/ymb_codec.h"
#include "instrument/instrument_adpcm.h"
#include "instrument/instrument_fm.h"
#include "instrument/instruments_manager.h"
#include "io/dmp_io.h"
#include "io/file_corruption_error.h"
#include "io/property_records.h"
#include "io/property_table_full_error.h"

namespace io
{
namespace foreign
{
// op indexes the table unchecked, so it must be 0-3.
FMEnvelopeParameter opParam(int op, FMOperatorParameter field)
{
	return FM_OP_PARAMS[op].at(field);
}

void clampVoice(FmVoice& voice)
{
	voice.al = clampTo(voice.al, 7);
	voice.fb = clampTo(voice.fb, 7);
	for (FmOperator& op : voice.ops) {
		op.ar = clampTo(op.ar, 31);
		op.dr = clampTo(op.dr, 31);
		op.sr = clampTo(op.sr, 31);
		op.rr = clampTo(op.rr, 15);
		op.sl = clampTo(op.sl, 15);
		op.tl = clampTo(op.tl, 127);
		op.ks = clampTo(op.ks, 3);
		op.ml = clampTo(op.ml, 15);
		op.dt = clampTo(op.dt, 7);
		// -1 means off and must bypass the clamp, which would turn it into 0, a valid shape that
		// is switched on.
		if (op.ssgeg != -1) op.ssgeg = clampTo(op.ssgeg, 7);
	}
	voice.pms = clampTo(voice.pms, 7);
	voice.ams = clampTo(voice.ams, 3);
	// Absolute arpeggio units are notes 0-95 (48 is the voice's own pitch).
	voice.arpeggioUnit = clampTo(voice.arpeggioUnit, 95);
}

InstrumentFM* buildFmInstrument(InstrumentsManager& manager, int instNum, const std::string& name,
								FmVoice voice, FileType type, FmErrorPositions pos)
{
	// voice is a by-value copy, so clamping leaves the caller's values alone.
	clampVoice(voice);
	const int env = manager.findFirstAssignableEnvelopeFM();
	if (env < 0) throw PropertyTableFullError(type, pos.envelope, propertyKindName(PROPERTY_ENVELOPE_FM));
	// Held by a unique_ptr so that a throw for a full LFO or arpeggio table below still frees the
	// instrument.
	auto inst = std::make_unique<InstrumentFM>(instNum, name, &manager);
	inst->setEnvelopeNumber(env);

	manager.setEnvelopeFMParameter(env, FMEnvelopeParameter::AL, voice.al);
	manager.setEnvelopeFMParameter(env, FMEnvelopeParameter::FB, voice.fb);
	for (int n = 0; n < 4; ++n) {
		const FmOperator& op = voice.ops[n];
		manager.setEnvelopeFMParameter(env, opParam(n, FMOperatorParameter::AR), op.ar);
		manager.setEnvelopeFMParameter(env, opParam(n, FMOperatorParameter::DR), op.dr);
		manager.setEnvelopeFMParameter(env, opParam(n, FMOperatorParameter::SR), op.sr);
		manager.setEnvelopeFMParameter(env, opParam(n, FMOperatorParameter::RR), op.rr);
		manager.setEnvelopeFMParameter(env, opParam(n, FMOperatorParameter::SL), op.sl);
		manager.setEnvelopeFMParameter(env, opParam(n, FMOperatorParameter::TL), op.tl);
		manager.setEnvelopeFMParameter(env, opParam(n, FMOperatorParameter::KS), op.ks);
		manager.setEnvelopeFMParameter(env, opParam(n, FMOperatorParameter::ML), op.ml);
		manager.setEnvelopeFMParameter(env, opParam(n, FMOperatorParameter::DT), op.dt);
		manager.setEnvelopeFMParameter(env, opParam(n, FMOperatorParameter::SSGEG), op.ssgeg);
	}

	if (voice.hasLfo) {
		const int lfo = manager.findFirstAssignableLFOFM();
		// The envelope has already been written when this throws; InstrumentIO::loadInstrument
		// puts the table contents back for instrument files.
		if (lfo < 0) throw PropertyTableFullError(type, pos.lfo, propertyKindName(PROPERTY_LFO_FM));
		inst->setLFOEnabled(true);
		inst->setLFONumber(lfo);
		manager.setLFOFMParameter(lfo, FMLFOParameter::PMS, voice.pms);
		manager.setLFOFMParameter(lfo, FMLFOParameter::AMS, voice.ams);
		manager.setLFOFMParameter(lfo, FMLFOParameter::AM1, voice.ops[0].am);
		manager.setLFOFMParameter(lfo, FMLFOParameter::AM2, voice.ops[1].am);
		manager.setLFOFMParameter(lfo, FMLFOParameter::AM3, voice.ops[2].am);
		manager.setLFOFMParameter(lfo, FMLFOParameter::AM4, voice.ops[3].am);
	}

	if (voice.hasArpeggio) {
		const int arp = manager.findFirstAssignableArpeggioFM();
		if (arp < 0) throw PropertyTableFullError(type, pos.arpeggio, propertyKindName(PROPERTY_ARPEGGIO_FM));
		inst->setArpeggioEnabled(FMOperatorType::All, true);
		inst->setArpeggioNumber(FMOperatorType::All, arp);
		// A one-step sequence: unit 60, for example, plays 12 semitones above the voice's own
		// pitch at 48.
		manager.setArpeggioFMSequenceData(arp, 0, voice.arpeggioUnit);
		manager.setArpeggioFMType(arp, SequenceType::Absolute);
	}
	return inst.release();
}

InstrumentADPCM* buildAdpcmInstrument(InstrumentsManager& manager, int instNum, const std::string& name,
									  const std::vector<uint8_t>& adpcm, const SampleSettings& settings,
									  FileType type)
{
	const int n = manager.findFirstAssignableSampleADPCM(0);
	if (n < 0) throw PropertyTableFullError(type, 0, propertyKindName(PROPERTY_SAMPLE_ADPCM));
	auto inst = std::make_unique<InstrumentADPCM>(instNum, name, &manager);
	inst->setSampleNumber(n);
	manager.storeSampleADPCMRawSample(n, adpcm);
	manager.setSampleADPCMRootKeyNumber(n, settings.rootKey);
	manager.setSampleADPCMRootDeltaN(n, settings.rootDeltaN);
	if (settings.setRepeat) {
		manager.setSampleADPCMRepeatEnabled(n, settings.repeat);
		// With no bytes, size() - 1 would wrap around to a huge block number, so the range is left
		// unset.
		if (!adpcm.empty()) {
			SampleRepeatRange range;
			range.first = 0;
			// The range counts 32-byte blocks and last is inclusive: 100 bytes give 99 / 32 = 3,
			// blocks 0 to 3.
			range.last = (adpcm.size() - 1) / 32;
			manager.setSampleADPCMRepeatrange(n, range);
		}
	}
	return inst.release();
}

std::vector<uint8_t> encodePcm(const std::vector<int16_t>& pcm)
{
	// Two samples share a byte, rounded up: 5 samples give 3 bytes. The zero fill supplies the
	// value of the last byte when the count is odd.
	std::vector<uint8_t> out((pcm.size() + 1) / 2, 0);
	if (!pcm.empty()) codec::ymb_encode(pcm.data(), pcm.size(), out.data());
	return out;
}

std::string fromShiftJis(const std::string& bytes)
{
	// Without a zero byte find returns npos, and substr then takes the whole string.
	const std::string text = bytes.substr(0, bytes.find('\0'));
	// Looked up once: a bank decodes hundreds of names, and each lookup walks every codec.
	static QTextCodec* const codec = QTextCodec::codecForName("Shift-JIS");
	// Without the codec the name stays readable where it is plain ASCII.
	if (!codec) return QString::fromLatin1(text.data(), static_cast<int>(text.size())).toStdString();
	return codec->toUnicode(text.data(), static_cast<int>(text.size())).toStdString();
}

void readTfiVgiOperators(const BinaryContainer& c, size_t first, FileType type, bool amInDr, FmVoice& voice)
{
	for (int k = 0; k < 4; ++k) {
		const size_t b = first + 10 * k;
		// Block 1, at first + 10, therefore fills ops[2], the program's operator 3.
		FmOperator& op = voice.ops[FILE_OP_ORDER[k]];
		op.ml = c.readUint8(b);
		const int dt = c.readUint8(b + 1);
		// DT is checked here because it goes through a conversion next; the other oversized values
		// are left for clampVoice to limit.
		if (dt > 7) throw FileCorruptionError(type, b + 1);
		op.dt = convertDtFromDmpTfiVgi(dt);
		op.tl = c.readUint8(b + 2);
		op.ks = c.readUint8(b + 3);
		op.ar = c.readUint8(b + 4);
		const uint8_t dr = c.readUint8(b + 5);
		// With amInDr, 0x9F gives AM on and rate 31, and bits 5-6 are dropped. Otherwise the whole
		// byte is kept as the rate and op.am is not touched.
		op.dr = amInDr ? (dr & 0x1F) : dr;
		if (amInDr) op.am = (dr & 0x80) != 0;
		op.sr = c.readUint8(b + 6);
		op.rr = c.readUint8(b + 7);
		op.sl = c.readUint8(b + 8);
		op.ssgeg = ssgegFromByte(c.readUint8(b + 9));
	}
}

void readBlockAddressTable(const BinaryContainer& c, size_t table, size_t data, int slotCount, FileType type,
						   std::vector<int>& ids, std::vector<std::vector<uint8_t>>& samples)
{
	// -1 marks that no used slot has been seen yet; empty slots must not set the base.
	int64_t base = -1;
	for (int slot = 0; slot < slotCount; ++slot) {
		// For example, a first used slot of 4 to 7 sets base 4 and takes 4 * 32 = 128 bytes at
		// data. A following slot of 8 to 9 starts at data + 128 and takes 64 bytes.
		const size_t entry = table + 4 * slot;
		const int64_t start = c.readUint16(entry);
		const int64_t stop = c.readUint16(entry + 2);
		if (start >= stop) continue;
		// Signed 64-bit arithmetic lets a start below base give an offset below data, which the
		// check catches, instead of wrapping.
		if (base < 0) base = start;
		// Addresses come from the file: the data must lie inside it.
		const int64_t offset = static_cast<int64_t>(data) + (start - base) * 32;
		// A start before the first slot's lies in the header: that is no sample data.
		if (offset < static_cast<int64_t>(data) || offset >= static_cast<int64_t>(c.size())) {
			throw FileCorruptionError(type, entry);
		}
		// The check above leaves at least one byte here, so a stored sample is never empty.
		const int64_t left = static_cast<int64_t>(c.size()) - offset;
		const int64_t length = std::min((stop - start + 1) * 32, left);
		// The slot number is kept because skipped slots make it differ from the position in
		// samples.
		ids.push_back(slot);
		samples.push_back(c.getSubcontainer(static_cast<size_t>(offset), static_cast<size_t>(length)).toVector());
	}
}

std::shared_ptr<InstrumentsManager> lockManager(const std::weak_ptr<InstrumentsManager>& manager)
{
	std::shared_ptr<InstrumentsManager> locked = manager.lock();
	// This is a logic_error, so inside asFileError it reaches the user as a corruption error at
	// position 0. The returned shared_ptr keeps the manager alive while the reader works.
	if (!locked) throw std::invalid_argument("instruments manager is gone");
	return locked;
}
}
}

namespace io
{
namespace voice_records
{
bool holdsAnything(const BinaryContainer& c, size_t voiceAt, size_t nameAt, size_t maxName, std::string& name)
{
	name.clear();
	for (size_t i = 0; i < maxName; ++i) {
		const char ch = c.readChar(nameAt + i);
		if (ch == '\0') break;
		name += ch;
	}
	// A name alone is enough, even one of spaces, so a named record with all-zero voice bytes is
	// kept.
	if (!name.empty()) return true;
	for (size_t i = 0; i < 25; ++i) {
		if (c.readUint8(voiceAt + i)) return true;
	}
	return false;
}

void keep(const BinaryContainer& c, size_t id, size_t voiceAt, size_t nameAt, size_t maxName, Lists& lists)
{
	std::string name;
	if (!holdsAnything(c, voiceAt, nameAt, maxName, name)) return;
	// The three lists grow together, so one index reaches the same record in each. If record 1 is
	// blank, the ids run 0, 2 and so on. Names stay as raw bytes here, without Shift-JIS decoding.
	lists.ids.push_back(static_cast<int>(id));
	lists.names.push_back(std::move(name));
	lists.voices.push_back(c.getSubcontainer(voiceAt, 25));
}

foreign::FmVoice decode(const BinaryContainer& voice)
{
	// The fixed offsets below rely on this exact size.
	if (voice.size() != 25) throw FileCorruptionError(FileType::Bank, 0);
	foreign::FmVoice v;
	for (int k = 0; k < 4; ++k) {
		foreign::FmOperator& op = v.ops[foreign::FILE_OP_ORDER[k]];
		// 0x35 gives ML 5 and DT 3. Bit 7 is masked off here; FfIO reads it again from the record
		// for its SSG-EG switch, as it does the spare TL and DR bits.
		const uint8_t dtml = voice.readUint8(k);
		op.ml = dtml & 0x0F;
		op.dt = (dtml >> 4) & 0x07;
		op.tl = voice.readUint8(4 + k) & 0x7F;
		// 0xDF gives AR 31 and KS 3; bit 5 is ignored.
		const uint8_t ksar = voice.readUint8(8 + k);
		op.ar = ksar & 0x1F;
		op.ks = ksar >> 6;
		op.dr = voice.readUint8(12 + k) & 0x1F;
		op.sr = voice.readUint8(16 + k) & 0x1F;
		const uint8_t slrr = voice.readUint8(20 + k);
		op.rr = slrr & 0x0F;
		op.sl = slrr >> 4;
	}
	// 0x3C gives AL 4 and FB 7.
	const uint8_t fbal = voice.readUint8(24);
	v.al = fbal & 0x07;
	v.fb = (fbal >> 3) & 0x07;
	return v;
}
}
}
