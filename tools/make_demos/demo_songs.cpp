#include "demo_songs.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <QSaveFile>
#include "chip/emu/ymb_codec.h"
#include "configuration/configuration.h"
#include "command/effect_display_control.h"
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
		pcm[i] = static_cast<int16_t>(std::lround(26000 * env * ((1 - noise) * std::sin(phase) + noise * n)));
	}
	std::vector<uint8_t> adpcm(pcm.size() / 2);
	codec::ymb_encode(pcm.data(), pcm.size(), adpcm.data());
	core.storeSampleADPCMRawSample(sample, adpcm);
	core.setSampleADPCMRootKeyNumber(sample, 60);
	core.setSampleADPCMRootDeltaN(sample, static_cast<int>(std::lround(rate * 65536.0 / 55555.0)));
}

// A plucked string drawn here at C-5 (523.25 Hz, in tune with the FM notes of that name): each
// harmonic fades faster than the one below it, as on a real string. 16 kHz ADPCM-B, played by key.
void addAdpcmPluck(OrrisComposer& core, int inst, const std::string& name)
{
	core.addInstrument(inst, InstrumentType::ADPCM, name);
	const int sample = static_cast<const InstrumentADPCM&>(*core.getInstrument(inst)).getSampleNumber();
	const int rate = 16000;
	const double f0 = 523.25;
	std::vector<int16_t> pcm(rate * 7 / 10);
	for (size_t i = 0; i < pcm.size(); ++i) {
		const double t = static_cast<double>(i) / rate;
		double v = 0;
		for (int h = 1; h <= 7; ++h) v += std::exp(-t * (3.0 + 2.5 * h)) * std::sin(2 * M_PI * f0 * h * t) / h;
		const double attack = std::min(1.0, t * 400);  // no click at the start
		pcm[i] = static_cast<int16_t>(std::lround(19000 * attack * v));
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

// Effect 08xx at the step: 01 right, 02 left, 03 centre; it holds until the next one.
void pan(OrrisComposer& core, int track, int step, int value)
{
	core.setStepEffectIDCharacter(0, track, 0, step, 0, "0", false, false);
	core.setStepEffectIDCharacter(0, track, 0, step, 0, "8", false, true);
	core.setStepEffectValueDigit(0, track, 0, step, 0, value >> 4, EffectDisplayControl::Unset, false);
	core.setStepEffectValueDigit(0, track, 0, step, 0, value & 15, EffectDisplayControl::Unset, true);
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

// A backbeat: kick on 1 and the "and" of 2, snare on 2 and 4, hi-hat in eighths (sixteenths when
// busy) with the off-beats softer; the last bar of the second order ends in a small fill.
void drums(OrrisComposer& core, int order, bool busy)
{
	for (int bar = 0; bar < 4; ++bar) {
		const int s = bar * 16;
		note(core, BD, order, s, 48, -1, 0x1f);
		note(core, BD, order, s + 6, 48, -1, 0x1a);
		if (busy && bar % 2) note(core, BD, order, s + 10, 48, -1, 0x1c);
		note(core, SD, order, s + 4, 48, -1, 0x1c);
		note(core, SD, order, s + 12, 48, -1, 0x1c);
	}
	if (order == 1) {
		note(core, SD, order, 62, 48, -1, 0x16);
		note(core, SD, order, 63, 48, -1, 0x1a);
	}
	for (int s = 0; s < 64; s += busy ? 1 : 2) {
		const int v = (s % 4 == 0) ? 0x18 : (s % 2 == 0) ? 0x12 : 0x0e;
		note(core, HH, order, s, 48, -1, v);
	}
}

struct Hit
{
	int step, value;
};

// A line of notes: each sounds until the next; a value below 0 is a key off.
void line(OrrisComposer& core, int track, int order, std::initializer_list<Hit> hits, int inst, int volume)
{
	for (const Hit& h : hits) {
		if (h.value < 0) keyOff(core, track, order, h.step);
		else note(core, track, order, h.step, h.value, inst, volume);
	}
}

// Chords by bar (root note for the bass, then four arpeggio notes), in note numbers (octave * 12 + semitone).
struct Chord
{
	int root;
	int arp[4];
};
const Chord C_MAJ = { 36, { 55, 60, 64, 67 } }, G_MAJ = { 31, { 55, 59, 62, 67 } }, A_MIN = { 33, { 57, 60, 64, 69 } },
			F_MAJ = { 29, { 57, 60, 65, 69 } }, E_MIN = { 28, { 55, 59, 64, 67 } };

// The demos carry their own mixer levels, so they play at a healthy level on every setup.
void mixer(OrrisComposer& core, double fmDb, double ssgDb)
{
	core.setModuleMixerType(MixerType::CUSTOM);
	core.setModuleCustomMixerFMLevel(fmDb);
	core.setModuleCustomMixerSSGLevel(ssgDb);
}

void composeFmSsg(OrrisComposer& core)
{
	mixer(core, 6, 6);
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

	// A four-bar tune over I-V-vi-IV, answered by a phrase over IV-V-I that comes home.
	line(core, FM1, 0, { { 0, 52 }, { 4, 55 }, { 8, 60 }, { 14, 59 }, { 16, 62 }, { 24, 59 }, { 28, 55 },
						 { 32, 57 }, { 36, 60 }, { 40, 64 }, { 46, 62 }, { 48, 60 }, { 52, 57 }, { 56, 53 }, { 60, 55 } },
		 0, 0x7c);
	line(core, FM1, 1, { { 0, 57 }, { 4, 60 }, { 8, 65 }, { 14, 64 }, { 16, 62 }, { 20, 59 }, { 24, 55 }, { 28, 62 },
						 { 32, 64 }, { 36, 62 }, { 40, 60 }, { 44, 55 }, { 48, 60 }, { 60, -1 } },
		 0, 0x7c);
	const Chord* bars[2][4] = { { &C_MAJ, &G_MAJ, &A_MIN, &F_MAJ }, { &F_MAJ, &G_MAJ, &C_MAJ, &C_MAJ } };
	for (int order = 0; order < 2; ++order) {
		for (int bar = 0; bar < 4; ++bar) {
			const Chord& c = *bars[order][bar];
			// Octave-bouncing eighths on the bass, a rising and falling arpeggio on the square.
			for (int e = 0; e < 8; ++e) {
				note(core, FM2, order, bar * 16 + e * 2, c.root + ((e % 2) ? 12 : 0), 1, (e % 2) ? 0x74 : 0x7f);
			}
			const int shape[] = { 0, 1, 2, 3, 2, 1, 2, 3 };
			for (int e = 0; e < 8; ++e) note(core, SSG1, order, bar * 16 + e * 2, c.arp[shape[e]], 2, 0x0d);
		}
		drums(core, order, order == 1);
	}
	pan(core, HH, 0, 0x01);
}

void composeAdpcm(OrrisComposer& core)
{
	mixer(core, 6, 6);
	core.setModuleTitle("Sampled Steps");
	core.setModuleAuthor("OrrisComposer demo");
	core.setModuleCopyright("Free to use and change");
	core.setSongTitle(0, "FM with a sampled string");
	core.setSongTempo(0, 140);
	core.setInstrumentName(0, "Electric piano");
	setFmVoice(core, 0, 5, 3,
			   { { 31, 7, 3, 5, 3, 22, 0, 7, 0 }, { 31, 9, 4, 5, 4, 6, 0, 2, 0 }, { 31, 9, 4, 5, 4, 8, 0, 4, 3 },
				 { 31, 9, 4, 5, 4, 6, 0, 1, 7 } });
	addFmBass(core, 1, "Deep bass");
	addAdpcmPluck(core, 2, "Plucked string");
	twoOrders(core);
	// vi-IV-I-V in A minor's colours, the piano on the beats, the sampled string singing over it.
	const int chords[][3] = { { 57, 60, 64 }, { 53, 57, 60 }, { 55, 60, 64 }, { 55, 59, 62 } };
	const int roots[] = { 33, 29, 36, 31 };
	for (int order = 0; order < 2; ++order) {
		for (int bar = 0; bar < 4; ++bar) {
			for (int v = 0; v < 3; ++v) {
				note(core, FM1 + v, order, bar * 16, chords[bar][v], 0, 0x74);
				note(core, FM1 + v, order, bar * 16 + 6, chords[bar][v], 0, 0x66);
				note(core, FM1 + v, order, bar * 16 + 10, chords[bar][v], 0, 0x6c);
			}
			note(core, FM5, order, bar * 16, roots[bar], 1, 0x7f);
			note(core, FM5, order, bar * 16 + 6, roots[bar] + 12, 1, 0x70);
			note(core, FM5, order, bar * 16 + 10, roots[bar], 1, 0x7a);
			keyOff(core, FM5, order, bar * 16 + 14);
		}
		drums(core, order, true);
	}
	// The piano's three voices spread left, centre and right.
	pan(core, FM1, 0, 0x02);
	pan(core, FM3, 0, 0x01);
	pan(core, HH, 0, 0x01);
	line(core, ADPCM, 0, { { 0, 64 }, { 4, 67 }, { 8, 69 }, { 12, 72 }, { 16, 69 }, { 22, 67 }, { 24, 65 },
						   { 32, 67 }, { 36, 64 }, { 40, 60 }, { 44, 64 }, { 48, 62 }, { 54, 59 }, { 56, 62 } },
		 2, 0x78);
	line(core, ADPCM, 1, { { 0, 72 }, { 4, 71 }, { 8, 69 }, { 12, 64 }, { 16, 65 }, { 20, 69 }, { 24, 72 },
						   { 32, 71 }, { 36, 67 }, { 40, 64 }, { 44, 67 }, { 48, 67 }, { 52, 71 }, { 56, 74 } },
		 2, 0x78);
}

// The third of the C major scale below a note of it (the harmony voice of a tune in that key).
int thirdBelow(int n)
{
	static const int fromSemitone[] = { 3, 0, 3, 0, 4, 3, 0, 3, 0, 4, 0, 4 };  // C D E F G A B; others unused
	return n - fromSemitone[n % 12];
}

void composeSsgMarch(OrrisComposer& core)
{
	mixer(core, 6, 6);
	core.setModuleTitle("Three Square March");
	core.setModuleAuthor("OrrisComposer demo");
	core.setModuleCopyright("Free to use and change");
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
	// The square channels sound an octave above the note names, so the tune is written an octave down.
	const int tune[] = { 55, 55, 60, 60, 64, 62, 60, 59, 57, 59, 60, 62, 64, 64, 62, 60 };
	// Oom-pah under it: root and fifth by beat.
	const int bass[] = { 24, 31, 24, 31, 24, 31, 31, 26, 29, 24, 31, 26, 24, 31, 24, 24 };
	for (int order = 0; order < 2; ++order) {
		const int lift = order ? 2 : 0;  // the second strain a tone higher
		for (int i = 0; i < 16; ++i) {
			note(core, SSG1, order, i * 4, tune[i] + lift, 1, 0x0f);
			note(core, SSG2, order, i * 4, thirdBelow(tune[i]) + lift, 1, 0x0d);
			keyOff(core, SSG1, order, i * 4 + 3);
			keyOff(core, SSG2, order, i * 4 + 3);
			note(core, SSG2 + 1, order, i * 4, bass[i] + lift, 2, 0x0e);
			keyOff(core, SSG2 + 1, order, i * 4 + 2);
		}
		for (int s = 0; s < 64; s += 16) note(core, FM3, order, s, 72 + lift, 0, 0x6c);
		for (int s = 4; s < 64; s += 8) note(core, ADPCM, order, s, 60, 3, 0x70);
		drums(core, order, false);
	}
	pan(core, FM3, 0, 0x02);
	pan(core, ADPCM, 4, 0x01);
}

// Through a temporary file, so a failed write keeps the file that was there.
void writeFile(const std::string& path, const io::BinaryContainer& container)
{
	QSaveFile out(QString::fromStdString(path));
	const std::vector<uint8_t> bytes = container.toVector();
	if (!out.open(QIODevice::WriteOnly)
		|| out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()))
			   != static_cast<qint64>(bytes.size())
		|| !out.commit()) {
		throw std::runtime_error("cannot write " + path);
	}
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
