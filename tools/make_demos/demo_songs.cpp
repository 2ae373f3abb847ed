#include "demo_songs.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <stdexcept>
#include "chip/emu/ymb_codec.h"
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "instrument/abstract_instrument.h"
#include "instrument/instrument_adpcm.h"
#include "instrument/instrument_fm.h"
#include "instrument/instrument_ssg.h"
#include "instrument/instrument_sequence_extend_unit.h"
#include "io/binary_container.h"
#include "module/note.h"

namespace demo_songs
{
namespace
{
using P = FMEnvelopeParameter;

// Track numbers of a standard song.
constexpr int FM1 = 0, FM2 = 1, FM3 = 2, FM5 = 4, SSG1 = 6, SSG2 = 7, BD = 9, SD = 10, HH = 12, ADPCM = 15;

struct Op
{
	int ar, dr, sr, rr, sl, tl, ks, ml, dt;
};

void setFmVoice(OrrisComposer& core, int inst, int al, int fb, const Op (&ops)[4])
{
	const int env = static_cast<const InstrumentFM&>(*core.getInstrument(inst)).getEnvelopeNumber();
	core.setEnvelopeFMParameter(env, P::AL, al);
	core.setEnvelopeFMParameter(env, P::FB, fb);
	for (int i = 0; i < 4; ++i) {
		const int base = static_cast<int>(P::AR1) + 9 * i;
		const int values[] = { ops[i].ar, ops[i].dr, ops[i].sr, ops[i].rr, ops[i].sl,
							   ops[i].tl, ops[i].ks, ops[i].ml, ops[i].dt };
		for (int k = 0; k < 9; ++k) core.setEnvelopeFMParameter(env, static_cast<P>(base + k), values[k]);
	}
}

void addFmLead(OrrisComposer& core, int inst, const std::string& name)
{
	core.addInstrument(inst, InstrumentType::FM, name);
	setFmVoice(core, inst, 4, 5,
			   { { 31, 6, 0, 6, 2, 28, 0, 1, 3 }, { 31, 4, 2, 7, 2, 2, 0, 1, 3 }, { 31, 8, 0, 6, 3, 34, 0, 3, 7 },
				 { 31, 5, 2, 7, 2, 4, 0, 1, 7 } });
}

void addFmBass(OrrisComposer& core, int inst, const std::string& name)
{
	core.addInstrument(inst, InstrumentType::FM, name);
	setFmVoice(core, inst, 0, 6,
			   { { 31, 12, 0, 8, 5, 24, 1, 0, 0 }, { 31, 10, 0, 8, 4, 38, 1, 1, 0 }, { 31, 12, 0, 8, 5, 30, 1, 0, 0 },
				 { 31, 9, 3, 9, 3, 0, 1, 1, 0 } });
}

void addFmBell(OrrisComposer& core, int inst, const std::string& name)
{
	core.addInstrument(inst, InstrumentType::FM, name);
	setFmVoice(core, inst, 5, 3,
			   { { 31, 7, 3, 5, 3, 22, 0, 7, 0 }, { 31, 9, 4, 5, 4, 6, 0, 2, 0 }, { 31, 9, 4, 5, 4, 8, 0, 4, 3 },
				 { 31, 9, 4, 5, 4, 6, 0, 1, 7 } });
}

// An SSG square with a falling volume envelope.
void addSsgPluck(OrrisComposer& core, int inst, const std::string& name)
{
	core.addInstrument(inst, InstrumentType::SSG, name);
	const int env = static_cast<const InstrumentSSG&>(*core.getInstrument(inst)).getEnvelopeNumber();
	core.setInstrumentSSGEnvelopeEnabled(inst, true);
	core.setEnvelopeSSGSequenceData(env, 0, InstrumentSequenceExtendUnit::makeOnlyDataUnit(15));
	for (int v : { 14, 13, 12, 12, 11, 11, 10, 10, 9 }) {
		core.addEnvelopeSSGSequenceData(env, InstrumentSequenceExtendUnit::makeOnlyDataUnit(v));
	}
}

// A drum sample drawn here: a falling sine with a noise burst, 16 kHz, as ADPCM-B.
void addAdpcmDrum(OrrisComposer& core, int inst, const std::string& name, double startHz, double noise)
{
	core.addInstrument(inst, InstrumentType::ADPCM, name);
	const int sample = static_cast<const InstrumentADPCM&>(*core.getInstrument(inst)).getSampleNumber();
	const int rate = 16000;
	std::vector<int16_t> pcm(rate / 4);
	double phase = 0;
	unsigned seed = 12345;
	for (size_t i = 0; i < pcm.size(); ++i) {
		const double t = static_cast<double>(i) / rate;
		const double env = std::exp(-t * 18);
		phase += 2 * M_PI * (startHz * std::exp(-t * 12) + 40) / rate;
		seed = seed * 1103515245 + 12345;
		const double n = ((seed >> 16) & 0x7fff) / 16384.0 - 1.0;
		pcm[i] = static_cast<int16_t>(std::lround(20000 * env * ((1 - noise) * std::sin(phase) + noise * n)));
	}
	std::vector<uint8_t> adpcm(pcm.size() / 2);
	codec::ymb_encode(pcm.data(), pcm.size(), adpcm.data());
	core.storeSampleADPCMRawSample(sample, adpcm);
	core.setSampleADPCMRootKeyNumber(sample, 60);
	core.setSampleADPCMRootDeltaN(sample, static_cast<int>(std::lround(rate * 65536.0 / 55555.0)));
}

void note(OrrisComposer& core, int track, int order, int step, int value, int inst = -1, int volume = -1)
{
	core.setStepNote(0, track, order, step, Note(value));
	if (inst >= 0) core.setStepInstrumentDigit(0, track, order, step, inst, false);
	if (volume >= 0) {
		core.setStepVolumeDigit(0, track, order, step, volume >> 4, false);
		core.setStepVolumeDigit(0, track, order, step, volume & 15, true);
	}
}

void keyOff(OrrisComposer& core, int track, int order, int step)
{
	core.setStepKeyOff(0, track, order, step);
}

// Two orders; the second plays pattern 1 on every track.
void twoOrders(OrrisComposer& core)
{
	core.insertOrderBelow(0, 0);
	const SongStyle style = core.getSongStyle(0);
	for (size_t t = 0; t < style.trackAttribs.size(); ++t) core.setOrderPatternDigit(0, static_cast<int>(t), 1, 1, false);
}

void drums(OrrisComposer& core, int order, bool busy)
{
	for (int s = 0; s < 64; s += 16) {
		note(core, BD, order, s, 48, -1, 0x1c);
		note(core, BD, order, s + 10, 48, -1, 0x18);
		note(core, SD, order, s + 8, 48, -1, 0x1a);
	}
	for (int s = 0; s < 64; s += busy ? 2 : 4) note(core, HH, order, s, 48, -1, (s % 4) ? 0x10 : 0x16);
}

// C major pentatonic phrase, in note numbers (octave * 12 + semitone).
const int MELODY_A[] = { 60, 62, 64, 67, 69, 67, 64, 62, 60, 64, 67, 72, 69, 67, 64, 62 };
const int MELODY_B[] = { 69, 67, 64, 67, 69, 72, 74, 72, 69, 67, 64, 62, 64, 60, 62, 60 };
const int BASS[] = { 36, 36, 43, 43, 45, 45, 41, 43 };

void composeFmSsg(OrrisComposer& core)
{
	core.setModuleTitle("Morning Orris");
	core.setModuleAuthor("OrrisComposer demo");
	core.setModuleCopyright("Free to use and change");
	core.setSongTitle(0, "FM, SSG and rhythm");
	core.setSongTempo(0, 150);
	core.setSongSpeed(0, 6);
	core.setInstrumentName(0, "Brass lead");
	setFmVoice(core, 0, 4, 5,
			   { { 31, 6, 0, 6, 2, 28, 0, 1, 3 }, { 31, 4, 2, 7, 2, 2, 0, 1, 3 }, { 31, 8, 0, 6, 3, 34, 0, 3, 7 },
				 { 31, 5, 2, 7, 2, 4, 0, 1, 7 } });
	addFmBass(core, 1, "Slap bass");
	addSsgPluck(core, 2, "Square pluck");
	twoOrders(core);
	for (int order = 0; order < 2; ++order) {
		const int* melody = order ? MELODY_B : MELODY_A;
		for (int i = 0; i < 16; ++i) note(core, FM1, order, i * 4, melody[i], 0, 0x70);
		keyOff(core, FM1, order, 62);
		for (int i = 0; i < 8; ++i) {
			note(core, FM2, order, i * 8, BASS[i], 1, 0x7f);
			note(core, FM2, order, i * 8 + 4, BASS[i] + 12, 1, 0x60);
		}
		const int chord[] = { 72, 76, 79, 84 };
		for (int s = 0; s < 64; s += 2) note(core, SSG1, order, s, chord[(s / 2) % 4] - (order ? 3 : 0), 2, 0x0c);
		drums(core, order, order == 1);
	}
}

void composeAdpcm(OrrisComposer& core)
{
	core.setModuleTitle("Sampled Steps");
	core.setModuleAuthor("OrrisComposer demo");
	core.setSongTitle(0, "ADPCM drums with FM");
	core.setSongTempo(0, 140);
	core.setInstrumentName(0, "Electric piano");
	setFmVoice(core, 0, 5, 3,
			   { { 31, 7, 3, 5, 3, 22, 0, 7, 0 }, { 31, 9, 4, 5, 4, 6, 0, 2, 0 }, { 31, 9, 4, 5, 4, 8, 0, 4, 3 },
				 { 31, 9, 4, 5, 4, 6, 0, 1, 7 } });
	addFmBass(core, 1, "Deep bass");
	addAdpcmDrum(core, 2, "Sampled kick", 120, 0.1);
	twoOrders(core);
	const int chords[][3] = { { 60, 64, 67 }, { 57, 60, 64 }, { 53, 57, 60 }, { 55, 59, 62 } };
	for (int order = 0; order < 2; ++order) {
		for (int bar = 0; bar < 4; ++bar) {
			for (int v = 0; v < 3; ++v) note(core, FM1 + v, order, bar * 16, chords[bar][v], 0, 0x60);
			note(core, FM1, order, bar * 16 + 10, chords[bar][0] + 12, 0, 0x50);
			note(core, FM5, order, bar * 16, chords[bar][0] - 24, 1, 0x7f);
			note(core, FM5, order, bar * 16 + 8, chords[bar][0] - 12, 1, 0x70);
		}
		for (int s = 0; s < 64; s += 8) note(core, ADPCM, order, s, 60, 2, 0xf0);
		if (order == 1) {
			for (int s = 4; s < 64; s += 16) note(core, ADPCM, order, s + 2, 67, 2, 0x90);
		}
		drums(core, order, true);
	}
}

void composeSsgMarch(OrrisComposer& core)
{
	core.setModuleTitle("Three Square March");
	core.setModuleAuthor("OrrisComposer demo");
	core.setSongTitle(0, "SSG trio with rhythm");
	core.setSongTempo(0, 120);
	core.setSongSpeed(0, 5);
	core.setInstrumentName(0, "Bell");
	setFmVoice(core, 0, 5, 3,
			   { { 31, 7, 3, 5, 3, 22, 0, 7, 0 }, { 31, 9, 4, 5, 4, 6, 0, 2, 0 }, { 31, 9, 4, 5, 4, 8, 0, 4, 3 },
				 { 31, 9, 4, 5, 4, 6, 0, 1, 7 } });
	addSsgPluck(core, 1, "Square pluck");
	core.addInstrument(2, InstrumentType::SSG, "Square hold");
	addAdpcmDrum(core, 3, "Sampled snare", 220, 0.7);
	twoOrders(core);
	const int tune[] = { 67, 67, 72, 72, 76, 74, 72, 71, 69, 71, 72, 74, 76, 76, 74, 72 };
	for (int order = 0; order < 2; ++order) {
		for (int i = 0; i < 16; ++i) {
			note(core, SSG1, order, i * 4, tune[i] + (order ? 2 : 0), 1, 0x0f);
			note(core, SSG2, order, i * 4, tune[i] - 5 + (order ? 2 : 0), 1, 0x0b);
		}
		for (int i = 0; i < 8; ++i) note(core, SSG2 + 1, order, i * 8, (i % 2 ? 48 : 43) + (order ? 2 : 0), 2, 0x0a);
		for (int s = 0; s < 64; s += 16) note(core, FM3, order, s, 84, 0, 0x40);
		for (int s = 8; s < 64; s += 16) note(core, ADPCM, order, s, 60, 3, 0xc0);
		drums(core, order, false);
	}
}

void writeFile(const std::string& path, const io::BinaryContainer& container)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	for (uint8_t b : container) out.put(static_cast<char>(b));
	if (!out) throw std::runtime_error("cannot write " + path);
}
}

const std::vector<DemoModule>& modules()
{
	static const std::vector<DemoModule> list = {
		{ "morning_orris.ocm", &composeFmSsg },
		{ "sampled_steps.ocm", &composeAdpcm },
		{ "three_square_march.ocm", &composeSsgMarch },
	};
	return list;
}

std::vector<std::string> writeAll(const std::string& folder)
{
	std::vector<std::string> written;
	auto config = std::make_shared<Configuration>();
	for (const DemoModule& demo : modules()) {
		OrrisComposer core(config);
		demo.compose(core);
		io::BinaryContainer container;
		core.saveModule(container);
		const std::string path = folder + "/" + demo.fileName;
		writeFile(path, container);
		written.push_back(path);
	}
	// A handful of instruments, one of each kind.
	OrrisComposer core(config);
	core.clearAllInstrument();
	addFmLead(core, 0, "Brass lead");
	addFmBass(core, 1, "Slap bass");
	addFmBell(core, 2, "Bell");
	addSsgPluck(core, 3, "Square pluck");
	addAdpcmDrum(core, 4, "Sampled kick", 120, 0.1);
	const char* files[] = { "brass_lead.oci", "slap_bass.oci", "bell.oci", "square_pluck.oci", "sampled_kick.oci" };
	for (int i = 0; i < 5; ++i) {
		io::BinaryContainer container;
		core.saveInstrument(container, i);
		const std::string path = folder + "/instruments/" + files[i];
		writeFile(path, container);
		written.push_back(path);
	}
	return written;
}
}
