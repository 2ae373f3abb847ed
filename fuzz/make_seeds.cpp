// Writes the seed corpus of the file-reader fuzz targets: the native files come from our own
// writers, the foreign ones are built byte by byte from their layouts.
// Usage: fuzz_make_seeds <corpus dir>   (the fuzz build's bin; rerun after a format change)
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "instrument/instrument_sequence_extend_unit.h"
#include "instrument/instrument_sequence_loop.h"
#include "instrument/instrument_sequence_release.h"
#include "instrument/instrument_type.h"
#include "instrument/instruments_manager.h"
#include "io/bank_io.h"
#include "io/binary_container.h"
#include "io/instrument_io.h"
#include "io/module_io.h"
#include "io/native_file.h"
#include "module/module.h"

namespace
{
namespace fs = std::filesystem;

// Set by main before either group of seeds is written, since put joins each target directory to
// it.
fs::path root;

// The stream truncates a file that already exists, so a rerun replaces its own seeds. Two seeds
// with one name in the same target would leave just the later one, so names must differ within a
// target.
void put(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes)
{
	fs::create_directories(root / target);
	std::ofstream(root / target / name, std::ios::binary)
		.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void put(const std::string& target, const std::string& name, const io::BinaryContainer& c)
{
	put(target, name, c.toVector());
}

// A growing byte image with the writes the foreign layouts need.
struct Bytes
{
	std::vector<uint8_t> b;

	// Keeps the low eight bits, so patterned data wraps: 9 * 29 = 261 is stored as 5. Like the
	// other writers it returns the object itself, which lets a layout be written as one chain in
	// file order.
	Bytes& u8(int v) { b.push_back(static_cast<uint8_t>(v)); return *this; }
	Bytes& u8s(std::initializer_list<int> vs) { for (int v : vs) u8(v); return *this; }
	Bytes& fill(size_t n, int v = 0) { b.insert(b.end(), n, static_cast<uint8_t>(v)); return *this; }
	// Low byte first: 0x4000 goes out as 00 40. u16be puts the high byte first; the WOPN layouts
	// below need both orders within one file.
	Bytes& u16(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
	Bytes& u16be(unsigned v) { return u8((v >> 8) & 0xFF).u8(v & 0xFF); }
	Bytes& u24(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF).u8((v >> 16) & 0xFF); }
	Bytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
	Bytes& str(const std::string& s) { b.insert(b.end(), s.begin(), s.end()); return *this; }
	// Overwrites at an absolute offset, and extends the image with zeros if the values run past
	// its end. Appending still goes on from the end, so a table can be reserved with fill, patched
	// here and followed by its sample data.
	Bytes& at(size_t pos, std::initializer_list<int> vs)
	{
		if (b.size() < pos + vs.size()) b.resize(pos + vs.size(), 0);
		for (int v : vs) b[pos++] = static_cast<uint8_t>(v);
		return *this;
	}
	// The casts are required: a braced list of int does not accept a non-constant unsigned value.
	Bytes& at16(size_t pos, unsigned v) { return at(pos, { int(v & 0xFF), int((v >> 8) & 0xFF) }); }
	Bytes& at24(size_t pos, unsigned v) { return at(pos, { int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF) }); }
	Bytes& at32(size_t pos, uint32_t v) { return at16(pos, v & 0xFFFF).at16(pos + 2, v >> 16); }
};

// One instrument of each kind, with sequences, loops, releases and samples in use.
void fillInstruments(InstrumentsManager& m)
{
	// In the calls below, the setInstrument functions take the instrument's number, while the
	// others take the number of the shared property. The two differ from the second instrument on:
	// instrument 1 uses sequences numbered 0.
	m.addInstrument(0, InstrumentType::FM, "lead");
	m.setEnvelopeFMParameter(0, FMEnvelopeParameter::AL, 4);
	m.setEnvelopeFMParameter(0, FMEnvelopeParameter::FB, 5);
	m.setEnvelopeFMParameter(0, FMEnvelopeParameter::TL1, 30);
	m.setEnvelopeFMParameter(0, FMEnvelopeParameter::DT2, 6);
	m.setInstrumentFMLFOEnabled(0, true);
	m.setLFOFMParameter(0, FMLFOParameter::FREQ, 3);
	m.setInstrumentFMArpeggioEnabled(0, FMOperatorType::All, true);
	m.addArpeggioFMSequenceData(0, 60);
	m.addArpeggioFMSequenceData(0, 55);
	m.addArpeggioFMLoop(0, InstrumentSequenceLoop(0, 1, 3));
	m.setArpeggioFMRelease(0, InstrumentSequenceRelease(InstrumentSequenceRelease::FixedRelease, 2));
	m.setInstrumentFMArpeggioEnabled(0, FMOperatorType::Op2, true);
	// Points Op2 at arpeggio 1 while the other reference stays on arpeggio 0, so the instrument
	// refers to two different arpeggio sequences.
	m.setInstrumentFMArpeggio(0, FMOperatorType::Op2, 1);
	m.addArpeggioFMSequenceData(1, 70);
	m.setInstrumentFMPitchEnabled(0, FMOperatorType::Op1, true);
	m.addPitchFMSequenceData(0, 130);
	m.setInstrumentFMOperatorSequenceEnabled(0, FMEnvelopeParameter::TL1, true);
	m.setInstrumentFMPanEnabled(0, true);

	m.addInstrument(1, InstrumentType::SSG, "square");
	m.setInstrumentSSGWaveformEnabled(1, true);
	m.addWaveformSSGSequenceData(0, InstrumentSequenceExtendUnit::makeRatioUnit(5, 1, 2));
	m.setInstrumentSSGToneNoiseEnabled(1, true);
	m.setInstrumentSSGEnvelopeEnabled(1, true);
	m.addEnvelopeSSGSequenceData(0, InstrumentSequenceExtendUnit::makeOnlyDataUnit(12));
	m.setInstrumentSSGArpeggioEnabled(1, true);
	m.setInstrumentSSGPitchEnabled(1, true);

	m.addInstrument(2, InstrumentType::ADPCM, "sample");
	std::vector<uint8_t> adpcm(96);
	for (size_t i = 0; i < adpcm.size(); ++i) adpcm[i] = static_cast<uint8_t>(i * 37);
	m.storeSampleADPCMRawSample(0, adpcm);
	m.setSampleADPCMRepeatEnabled(0, true);
	m.setSampleADPCMRepeatrange(0, SampleRepeatRange{ 1, 2 });
	m.setInstrumentADPCMEnvelopeEnabled(2, true);
	m.addEnvelopeADPCMSequenceData(0, 200);
	m.setInstrumentADPCMPanEnabled(2, true);

	m.addInstrument(3, InstrumentType::Drumkit, "kit");
	m.storeSampleADPCMRawSample(1, std::vector<uint8_t>(64, 0x17));
	m.setInstrumentDrumkitSamplesEnabled(3, 10, true);
	// Key 10 reuses sample 0, stored for the ADPCM instrument above, and key 20 takes sample 1, so
	// the kit covers both a shared sample and one of its own.
	m.setInstrumentDrumkitSamples(3, 10, 0);
	m.setInstrumentDrumkitSamplesEnabled(3, 20, true);
	m.setInstrumentDrumkitSamples(3, 20, 1);
	m.setInstrumentDrumkitPitch(3, 20, 5);
	m.setInstrumentDrumkitPan(3, 20, 1);
}

// Native files in the layouts of older versions, written field by field with only what each
// version stored, so that the fuzzer starts inside the readers' conversions of older files.
namespace old
{
constexpr int OFF = 0x80;  // a switched-off property reference

// For example, 0x010200 with "fm.oci" gives "v010200-fm.oci". The version in front keeps seeds of
// several versions apart in one directory.
std::string versionName(uint32_t v, const std::string& name)
{
	char hex[16];
	std::snprintf(hex, sizeof(hex), "%06x", static_cast<unsigned>(v));
	return "v" + std::string(hex) + "-" + name;
}

void envelope(io::BinaryContainer& c)
{
	// The length is not known yet, so its place is reserved and filled in after the body. Each
	// placeholder must be closed by the fill function of the same width, with the value the
	// placeholder returned.
	const size_t len = io::appendLengthPlaceholder8(c);
	c.appendUint8((4 << 4) | 5);  // AL 4, FB 5
	for (int op = 0; op < 4; ++op) {
		c.appendUint8((1 << 5) | 31);      // on, AR 31
		c.appendUint8((1 << 5) | 10);      // KS 1, DR 10
		c.appendUint8((3 << 5) | 5);       // DT 3, SR 5
		c.appendUint8((7 << 4) | 8);       // SL 7, RR 8
		c.appendUint8(static_cast<uint8_t>(20 + op));  // TL
		c.appendUint8(OFF | 1);            // SSG-EG off, ML 1
	}
	io::fillLength8(c, len);
}

void lfo(io::BinaryContainer& c)
{
	const size_t len = io::appendLengthPlaceholder8(c);
	c.appendUint8((3 << 4) | 2);
	c.appendUint8(0x10 | 1);
	c.appendUint8(5);
	io::fillLength8(c, len);
}

// A plain sequence: each unit's value, padded by the given bytes as older files stored it, one
// loop, a fixed release, and the trailing type byte where the version has one.
void sequence(io::BinaryContainer& c, const std::vector<int>& units, size_t padding, bool trailing)
{
	const size_t len = io::appendLengthPlaceholder16(c);
	c.appendUint16(static_cast<uint16_t>(units.size()));
	for (const int u : units) {
		c.appendUint16(static_cast<uint16_t>(u));
		for (size_t k = 0; k < padding; ++k) c.appendUint8(0);
	}
	// The number of loops, then the loop's first and last unit: three units give 0 and 2, so the
	// loop spans the whole sequence.
	c.appendUint16(1);
	c.appendUint16(0);
	c.appendUint16(static_cast<uint16_t>(units.size() - 1));
	c.appendUint8(2);
	c.appendUint8(1);  // fixed release at unit 1
	c.appendUint16(1);
	if (trailing) c.appendUint8(0);
	io::fillLength16(c, len);
}

void sample(io::BinaryContainer& c, bool repeatRange)
{
	const size_t len = io::appendLengthPlaceholder32(c);
	c.appendUint8(60);
	c.appendUint16(0x49BA);
	c.appendUint8(1);
	// The byte count of the data that follows; it has to change together with the loop below.
	c.appendUint32(64);
	for (int k = 0; k < 64; ++k) c.appendUint8(static_cast<uint8_t>(k * 29));
	if (repeatRange) {
		c.appendUint16(0);
		c.appendUint16(1);
	}
	io::fillLength32(c, len);
}

// A module's or bank's group of one property record, number 0.
void group(io::BinaryContainer& c, int code, const std::function<void()>& body)
{
	c.appendUint8(static_cast<uint8_t>(code));
	c.appendUint8(1);
	c.appendUint8(0);
	body();
}

// The FM record body shared by the module and bank files: envelope 0, arpeggio 0 on for all
// operators, everything else off.
void fmReferences(io::BinaryContainer& c, bool perOperator, bool pan)
{
	c.appendUint8(0);
	c.appendUint8(OFF);
	for (int k = 0; k < 38; ++k) c.appendUint8(OFF);
	c.appendUint8(0);
	c.appendUint8(OFF);
	c.appendUint8(0x01);  // envelope reset for all operators
	if (perOperator) {
		for (int k = 0; k < 8; ++k) c.appendUint8(OFF);
	}
	if (pan) c.appendUint8(OFF);
}

// The version packs one part per byte, so 0x010300 is 1.3.0. Some limits are written as "later
// than": v > 0x0100FF means from 1.1.0 on, and v > 0x010002 means from 1.0.3 on.
io::BinaryContainer module(uint32_t v)
{
	io::BinaryContainer c;
	io::appendNativeHeader(c, io::MODULE_MAGIC, v);
	// This variable is reused for each section, so a section's length must be filled in before the
	// next one begins. Records inside a section keep their own variables and are closed first.
	size_t s = io::beginSection(c, "MODULE");
	io::appendText(c, "old");
	for (int k = 0; k < 3; ++k) io::appendText(c, "");
	c.appendUint32(60);
	c.appendUint32(4);
	if (v > 0x010002) c.appendUint32(16);
	if (v >= 0x010300) c.appendUint8(2);
	io::fillLength32(c, s);

	s = io::beginSection(c, "INSTRMNT");
	c.appendUint8(1);
	c.appendUint8(0);
	const size_t rec = io::appendLengthPlaceholder32(c);
	io::appendText(c, "lead");
	c.appendUint8(0);
	fmReferences(c, v > 0x0100FF, v >= 0x010600);
	io::fillLength32(c, rec);
	io::fillLength32(c, s);

	s = io::beginSection(c, "INSTPROP");
	group(c, 0x00, [&] { envelope(c); });
	// The two conditions change at different versions: 1.0.1 still pads its units but already has
	// the trailing byte, while 1.3.0 has the byte and no padding.
	group(c, 0x28, [&] { sequence(c, { 60, 55, 62 }, v >= 0x010200 ? 0 : 2, v > 0x010000); });
	io::fillLength32(c, s);

	s = io::beginSection(c, "GROOVE");
	// Two grooves follow, so this byte is the count less one. The length of each groove below is
	// the plain count: the first is written as 0, 2, 6, 6.
	c.appendUint8(1);
	const std::vector<std::vector<uint8_t>> grooves = { { 6, 6 }, { 3 } };
	for (size_t g = 0; g < grooves.size(); ++g) {
		c.appendUint8(static_cast<uint8_t>(g));
		c.appendUint8(static_cast<uint8_t>(grooves[g].size()));
		for (const uint8_t speed : grooves[g]) c.appendUint8(speed);
	}
	io::fillLength32(c, s);

	s = io::beginSection(c, "SONG");
	c.appendUint8(1);
	c.appendUint8(0);
	const size_t song = io::appendLengthPlaceholder32(c);
	io::appendText(c, "");
	c.appendUint32(150);
	c.appendUint8(0x80);
	c.appendUint32(6);
	c.appendUint8(63);
	c.appendUint8(0);
	if (v >= 0x010600) c.appendUint8(0);
	// One bookmark, with the name and position that nativeSeeds gives the current module. Of the
	// versions seeded there, 1.5.0 alone is late enough to have it.
	if (v > 0x010400) {
		c.appendUint8(1);
		io::appendText(c, "b");
		c.appendUint8(1);
		c.appendUint8(3);
	}
	if (v >= 0x010600) c.appendUint8(0);
	// Before 1.4.0 the ADPCM track (the last) was not stored.
	const int tracks = v < 0x010400 ? 15 : 16;
	for (int t = 0; t < tracks; ++t) {
		c.appendUint8(static_cast<uint8_t>(t));
		const size_t track = io::appendLengthPlaceholder32(c);
		// Again the count less one, followed by the pattern number of each order: pattern 0, then
		// pattern 1.
		c.appendUint8(1);  // two orders
		c.appendUint8(0);
		c.appendUint8(1);
		if (v > 0x010200) c.appendUint8(1);
		c.appendUint8(1);
		const size_t pattern = io::appendLengthPlaceholder32(c);
		// The step's position, spread over the tracks: track 9 has its step at position 1.
		c.appendUint8(static_cast<uint8_t>(t % 8));
		// One bit for each field written below. Five bits are set and five fields follow, so the
		// mask and the fields must be changed together.
		c.appendUint16(0x1F);  // note, instrument, volume, effect 1 id and value
		c.appendUint8(static_cast<uint8_t>(48 + t));
		c.appendUint8(0);
		c.appendUint8(10);
		c.appendString(t == 6 ? "0W" : "0A");  // the noise pitch on an SSG track
		c.appendUint8(5);
		io::fillLength32(c, pattern);
		io::fillLength32(c, track);
	}
	io::fillLength32(c, song);
	io::fillLength32(c, s);
	io::finishNativeFile(c);
	return c;
}

// Two drum keys, on stored samples 0 and the given one, with their pans where the version has them.
void drumKeys(io::BinaryContainer& c, int secondSample, bool pan)
{
	c.appendUint8(2);
	// Each row is key, sample, pitch and pan. The pan comes last so that older versions can be
	// written by stopping after three values.
	for (const auto& key : std::vector<std::vector<int>>{ { 10, 0, 0, 2 }, { 20, secondSample, 5, 1 } }) {
		for (size_t k = 0; k < (pan ? 4u : 3u); ++k) c.appendUint8(static_cast<uint8_t>(key[k]));
	}
}

// An instrument file: the name and kind, the kind's fields, then the property records.
io::BinaryContainer instrumentFile(uint32_t v, const char* name, int kind, const std::function<void(io::BinaryContainer&)>& fields,
								   const std::function<void(io::BinaryContainer&)>& records)
{
	io::BinaryContainer c;
	io::appendNativeHeader(c, io::INSTRUMENT_MAGIC, v);
	size_t s = io::beginSection(c, "INSTRMNT");
	io::appendText(c, name);
	c.appendUint8(static_cast<uint8_t>(kind));
	fields(c);
	io::fillLength32(c, s);
	s = io::beginSection(c, "INSTPROP");
	records(c);
	io::fillLength32(c, s);
	io::finishNativeFile(c);
	return c;
}

io::BinaryContainer fmInstrument(uint32_t v)
{
	// Before 1.1.0 the file has no such references, and the second arpeggio and the pitch sequence
	// below are left out with them.
	const bool indices = v >= 0x010100;
	const size_t arpPadding = v >= 0x010200 ? 0 : 2;
	const bool typed = v > 0x010000;
	return instrumentFile(v, "lead", 0, [&](io::BinaryContainer& c) {
		c.appendUint8(0x01);
		if (indices) {
			// The first reference is for all operators, the rest for one operator each. Instrument
			// records carry no numbers, so reference 1 means the second 0x28 record below, and the
			// order of those records matters.
			for (const int i : { 0, OFF, 1, OFF, OFF }) c.appendUint8(static_cast<uint8_t>(i));  // arpeggios
			for (const int i : { OFF, 0, OFF, OFF, OFF }) c.appendUint8(static_cast<uint8_t>(i));  // pitches
		}
	}, [&](io::BinaryContainer& c) {
		c.appendUint8(0x00);
		envelope(c);
		c.appendUint8(0x01);
		lfo(c);
		c.appendUint8(0x02);  // an operator sequence, whose units stayed 4 bytes until after 1.2.0
		sequence(c, { 4, 5, 6 }, v > 0x010200 ? 0 : 2, true);
		c.appendUint8(0x28);
		sequence(c, { 60, 55, 62 }, arpPadding, typed);
		if (indices) {
			c.appendUint8(0x28);
			sequence(c, { 48 }, arpPadding, typed);
			c.appendUint8(0x29);
			sequence(c, { 130, 120 }, arpPadding, typed);
		}
	});
}

io::BinaryContainer drumkitInstrument(uint32_t v)
{
	return instrumentFile(v, "kit", 3, [&](io::BinaryContainer& c) { drumKeys(c, 1, v >= 0x010500); },
						  [&](io::BinaryContainer& c) {
							  // Two records, because the kit's keys refer to samples 0 and 1.
							  for (int n = 0; n < 2; ++n) {
								  c.appendUint8(0x40);
								  sample(c, v >= 0x010501);
							  }
						  });
}

io::BinaryContainer bank(uint32_t v)
{
	// Each file type counts its versions separately: the pan reference starts at 1.3.0 in banks,
	// 1.5.0 in instrument files and 1.6.0 in modules. A limit cannot be copied from one builder to
	// another.
	const bool pan = v >= 0x010300;
	io::BinaryContainer c;
	io::appendNativeHeader(c, io::BANK_MAGIC, v);
	size_t s = io::beginSection(c, "INSTRMNT");
	// Must equal the number of record calls below. The instruments are numbered 0, 1 and 3, so the
	// gap makes the stored number differ from the position.
	c.appendUint8(3);
	const auto record = [&](int number, const char* name, int kind, const std::function<void()>& body) {
		c.appendUint8(static_cast<uint8_t>(number));
		const size_t len = io::appendLengthPlaceholder32(c);
		io::appendText(c, name);
		c.appendUint8(static_cast<uint8_t>(kind));
		body();
		io::fillLength32(c, len);
	};
	record(0, "lead", 0, [&] { fmReferences(c, true, pan); });
	record(1, "sample", 2, [&] {
		for (const int b : { 0, 0, OFF, OFF }) c.appendUint8(static_cast<uint8_t>(b));
		if (pan) c.appendUint8(OFF);
	});
	// Both keys use sample 0, the one sample record this bank holds.
	record(3, "kit", 3, [&] { drumKeys(c, 0, pan); });
	io::fillLength32(c, s);
	s = io::beginSection(c, "INSTPROP");
	group(c, 0x00, [&] { envelope(c); });
	group(c, 0x28, [&] { sequence(c, { 60, 55, 62 }, 0, true); });
	group(c, 0x40, [&] { sample(c, v >= 0x010301); });
	// Two bytes of value and four of padding make the old unit. The arpeggio above is unpadded at
	// every bank version.
	group(c, 0x41, [&] { sequence(c, { 200, 100 }, v >= 0x010300 ? 0 : 4, true); });  // 6-byte units before 1.3.0
	io::fillLength32(c, s);
	io::finishNativeFile(c);
	return c;
}
}

void nativeSeeds()
{
	auto man = std::make_shared<InstrumentsManager>(true);
	fillInstruments(*man);
	// In the order of the instrument numbers given by fillInstruments, since the number indexes
	// this array.
	const char* kinds[] = { "fm", "ssg", "adpcm", "drumkit" };
	for (int n = 0; n < 4; ++n) {
		io::BinaryContainer c;
		io::InstrumentIO::getInstance()->saveInstrument(c, man, n);
		put("oci", std::string(kinds[n]) + ".oci", c);
	}
	// Chosen to fall on different sides of the limits in fmInstrument: 1.0.0 has no per-operator
	// references, 1.2.0 has them but still pads the operator sequence, and 1.4.0 pads nothing.
	for (const uint32_t v : { 0x010000u, 0x010200u, 0x010400u }) {
		put("oci", old::versionName(v, "fm.oci"), old::fmInstrument(v));
		put("oci", old::versionName(v, "drumkit.oci"), old::drumkitInstrument(v));
	}
	io::BinaryContainer bank;
	io::BankIO::getInstance()->saveBank(bank, man, { 0, 1, 2, 3 });
	put("ocb", "four.ocb", bank);
	for (const uint32_t v : { 0x010000u, 0x010200u }) put("ocb", old::versionName(v, "three.ocb"), old::bank(v));

	auto mod = std::make_shared<Module>();
	mod->setTitle("seed");
	mod->addGroove();
	Song& song = mod->getSong(0);
	// Creates order 1, which the bookmark and the pattern registered for each track below refer
	// to.
	song.insertOrderBelow(0);
	song.addBookmark("b", 1, 3);
	for (int t = 0; t < static_cast<int>(song.getTrackCount()); ++t) {
		Track& track = song.getTrack(t);
		track.registerPatternToOrder(1, 1);
		Step& s = track.getPattern(1).getStep(t % 8);
		s.setNoteNumber(48 + t);
		// Stays within 0 to 3, the four instruments made above, so that each step refers to an
		// instrument the module contains.
		s.setInstrumentNumber(t % 4);
		s.setVolume(10);
		s.setEffectID(0, "0A");
		s.setEffectValue(0, 0x21);
	}
	io::BinaryContainer module;
	io::ModuleIO::getInstance()->saveModule(module, mod, man);
	put("ocm", "small.ocm", module);
	for (const uint32_t v : { 0x010001u, 0x010300u, 0x010400u, 0x010500u }) put("ocm", old::versionName(v, "small.ocm"), old::module(v));
	auto empty = std::make_shared<Module>();
	auto none = std::make_shared<InstrumentsManager>(true);
	io::BinaryContainer bare;
	io::ModuleIO::getInstance()->saveModule(bare, empty, none);
	put("ocm", "empty.ocm", bare);
}

void foreignSeeds()
{
	Bytes dmpFm;
	// The third byte is 1 for FM here and 0 in the SSG file below. Four operators of 11 bytes
	// follow, 51 bytes in all; the version 0 file has two header bytes fewer, which makes 49.
	dmpFm.u8s({ 11, 2, 1, 3, 4, 5, 2 });
	for (int k = 0; k < 4; ++k) dmpFm.u8s({ 1, 20, 31, 5, 3, 4, 1, 2, 3, 6, 0x09 });
	put("dmp", "fm.dmp", dmpFm.b);
	Bytes dmpSsg;
	// Each sequence starts with its count, and that many 32-bit values follow: 3 with 15, 10 and
	// 5, then 2 with 12 and 0.
	dmpSsg.u8s({ 11, 2, 0, 3 }).u32(15).u32(10).u32(5).u8(1).u8(2).u32(12).u32(0).u8(0).u8(1);
	put("dmp", "ssg.dmp", dmpSsg.b);
	Bytes dmpOld;
	dmpOld.u8s({ 0, 3, 4, 5, 2 });
	for (int k = 0; k < 4; ++k) dmpOld.u8s({ 1, 20, 31, 5, 3, 4, 1, 2, 3, 6, 0x09 });
	put("dmp", "v0.dmp", dmpOld.b);

	Bytes tfi;
	tfi.u8s({ 4, 5 });
	for (int k = 0; k < 4; ++k) tfi.u8s({ 1, 3, 20, 31, 5, 4, 3, 2, 6, 0x09 });
	put("tfi", "voice.tfi", tfi.b);
	Bytes vgi;
	vgi.u8s({ 4, 5, 0x33 });
	for (int k = 0; k < 4; ++k) vgi.u8s({ 1, 3, 20, 31, 5, 4, 3, 2, 6, 0x09 });
	put("vgi", "voice.vgi", vgi.b);
	Bytes y12;
	// Each operator is 7 bytes filled up to 16, and the two bytes after them are filled up to 64,
	// so the file is 128 bytes long.
	for (int k = 0; k < 4; ++k) y12.u8s({ 0x31, 20, 0x5F, 0x85, 4, 0x26, 0x09 }).fill(9);
	y12.u8s({ 4, 5 }).fill(62);
	put("y12", "voice.y12", y12.b);
	Bytes ins;
	ins.str("MVSI1Bass").u8(0).fill(25, 0x9F);
	put("ins", "bass.ins", ins.b);
	Bytes spb;
	for (int i = 0; i < 64; ++i) spb.u8(i * 29);
	put("spb", "short.spb", spb.b);

	Bytes opni;
	// The explicit length keeps the zero byte that ends the signature; without it the string would
	// stop before that byte and all later fields would move. 0xFFF4 is -12 as a signed 16-bit
	// value.
	opni.str(std::string("WOPN2-IN2T\0", 11)).u16(2).u8(0).str(std::string(32, 'n')).u16be(0xFFF4).u8(0).u8(0x3C).u8(0x21);
	for (int k = 0; k < 4; ++k) opni.u8s({ 0x31, 20, 0x5F, 0x85, 4, 0x26, 0x09 });
	put("opni", "voice.opni", opni.b);

	// One melodic bank of 128 instruments is the smallest whole WOPN bank.
	Bytes wopn;
	wopn.str(std::string("WOPN2-B2NK\0", 11)).u16(2).u16be(1).u16be(0).u8(0).str(std::string(32, 'b')).u8(0).u8(0);
	for (int i = 0; i < 128; ++i) {
		// An unnamed instrument still takes 32 zero bytes of name. Each instrument is 69 bytes,
		// and with the 52-byte head the file comes to 52 + 128 * 69 = 8884 bytes.
		wopn.str(std::string(32, i < 4 ? 'x' : '\0')).u16be(0).u8(0).u8(i < 4 ? 0x34 : 0).u8(0);
		for (int k = 0; k < 4; ++k) wopn.u8s({ 0x31, 20 + i % 8, 0x5F, 0x85, 4, 0x26, 0x09 });
		wopn.u16be(0).u16be(0);
	}
	put("wopn", "melodic.wopn", wopn.b);

	Bytes ff;
	for (int i = 0; i < 4; ++i) {
		// Values are grouped by parameter here, four operators at a time, not operator by operator
		// as in the voices above. Six groups, one byte, a 6-byte name and its zero make 32 bytes a
		// voice.
		for (int k = 0; k < 4; ++k) ff.u8(0x31 + k);
		for (int k = 0; k < 4; ++k) ff.u8(20 + k);
		for (int k = 0; k < 4; ++k) ff.u8(0x1F);
		for (int k = 0; k < 4; ++k) ff.u8(5);
		for (int k = 0; k < 4; ++k) ff.u8(3);
		for (int k = 0; k < 4; ++k) ff.u8(0x26);
		ff.u8(0x2C).str("\x83\x78\x81\x5B\x83\x58").u8(0);
	}
	put("ff", "four.ff", ff.b);
	// 8192 bytes: a 32-byte head, then voices of 32 bytes each.
	Bytes dat;
	dat.fill(32);
	// Starts at 1 because the 32-byte head takes the place of voice 0: 32 + 255 * 32 = 8192. The
	// name must stay at six bytes, padded with spaces, to complete the 26 parameter bytes.
	for (int i = 1; i < 256; ++i) {
		for (int k = 0; k < 26; ++k) dat.u8((i * 7 + k * 13) & 0x7F);
		dat.str(i < 3 ? "VO\x83\x78  " : "      ");
	}
	put("dat", "voices.dat", dat.b);

	Bytes ppc;
	ppc.str("ADPCM DATA for  PMD ver.4.4-  ").fill(2 + 1024);
	ppc.at16(32, 0x10).at16(34, 0x11).at16(36, 0x12).at16(38, 0x13).fill(128, 0x77);
	// Patched last, once the size is final: 1184 bytes are 37 blocks of 32, so 42 is stored.
	ppc.at16(30, static_cast<unsigned>(ppc.b.size() / 32 + 5));
	put("ppc", "two.ppc", ppc.b);
	Bytes p86;
	p86.str("PCM86 DATA").u8(0x0A).u8(0).u8(0).u24(0).fill(256 * 6);
	// Table entries are a 3-byte start and a 3-byte length. The second starts at 0x128, where the
	// first ends (0x100 + 40), and the two lengths add up to the 60 data bytes.
	p86.at24(16, 0x100).at24(19, 40).at24(22, 0x128).at24(25, 20).fill(60, 0x81);
	p86.at24(13, static_cast<unsigned>(p86.b.size()));
	put("p86", "two.p86", p86.b);
	Bytes pps;
	// Entries lie 6 bytes apart. The first sample covers offsets 84 to 103 and the second 94 to
	// 103, so both end exactly at the end of the 104-byte file.
	pps.fill(84).at16(0, 84).at16(2, 20).at16(6, 94).at16(8, 10).fill(20, 0xF0);
	put("pps", "two.pps", pps.b);
	Bytes pvi;
	pvi.str("PVI2").fill(4).u16(0x4000).u8(0).u8(2).fill(4).fill(512).fill(96, 0x77);
	pvi.at16(16, 1).at16(18, 2).at16(20, 3).at16(22, 4);
	put("pvi", "two.pvi", pvi.b);
	Bytes pzi;
	pzi.str("PZI1").fill(28).fill(128 * 18).fill(64, 0xFF);
	// Entries are 18 bytes, from offset 32 and offset 50, each with its rate 16 bytes in. The data
	// runs from 0 for 40 bytes and from 40 for 24, which uses up the 64 bytes.
	pzi.at32(32, 0).at32(36, 40).at32(40, 0).at32(44, 40).at16(48, 16000).at32(50, 40).at32(54, 24).at16(66, 8000);
	put("pzi", "one.pzi", pzi.b);
	Bytes pmb;
	pmb.fill(4104);
	// The 32-bit 16 is the size of the data closing each 48-byte record, so it must match the last
	// fill. The data byte differs by record, which tells the samples apart.
	for (int i = 0; i < 3; ++i) pmb.str("SAMPLE__").fill(4).u32(16).fill(16).fill(16, 0x90 + i);
	put("pmb", "three.pmb", pmb.b);
}
}

int main(int argc, char** argv)
{
	// Exactly one argument is accepted; otherwise nothing is written and the exit code is 2. The
	// directory need not exist, as put creates it.
	if (argc != 2) {
		std::fprintf(stderr, "usage: %s <corpus dir>\n", argv[0]);
		return 2;
	}
	root = argv[1];
	nativeSeeds();
	foreignSeeds();
	return 0;
}
