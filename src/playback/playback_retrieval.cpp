/*
 * Builds the list of deferred calls that bring the sound controller and the song's speed settings
 * to the state they would hold at a start position. One loop steps backwards through the song and
 * hands each track's step to a visitor for its sound source, which marks found flags and queues
 * calls through a shared helper. Flags are marked from the first visited step on, while queuing is
 * switched on separately, so a setting can hide older ones without being replayed itself. Nothing
 * is sent to the controller here; the caller gets closures to run. These hold raw pointers to this
 * object and the controller, so both must outlive the plan.
 */
#include "playback/playback.h"

#include <stdexcept>
#include "instrument/instrument.h"
#include "instrument/instruments_manager.h"
#include "module/module.h"
#include "playback/opna_controller.h"
#include "playback/playback_value_digits.h"

namespace
{
// The kinds of channel state restored; one found flag per channel and kind.
enum Kind : unsigned
{
	// The enumerators are bit positions in a 32-bit flag word, so their values must stay distinct
	// and below 32.
	Instrument,
	Volume,
	Arpeggio,
	Portamento,
	Vibrato,
	Tremolo,
	Pan,
	VolumeSlide,
	Detune,
	FBControl,
	TLControl,
	MLControl,
	ARControl,
	DRControl,
	RRControl,
	Brightness,
	FineDetune,
	XVolumeSlide,
	ToneNoiseMix,
};

// The found-flag rule: the first (latest) setting of a kind is taken, older ones skipped.
bool take(uint32_t& flags, Kind k)
{
	// Volume has the value 1, so its mask is 0b10: with flags 0 the call sets that bit and returns
	// true, and a second call finds it set and returns false.
	const uint32_t b = 1u << k;
	if (flags & b) return false;
	flags |= b;
	return true;
}

// For settings that are shared by several channels or by the whole song, where a per-channel bit
// would let each channel restore its own copy.
bool take(bool& flag)
{
	if (flag) return false;
	flag = true;
	return true;
}

using namespace playback_digits;
}

// Walks back from the start position to order 0, step 0. The start position is only
// recorded (its own playing sets what it holds); from the step before it on, each kind's
// latest setting becomes a call. Tracks go from last to first and columns from the fourth to
// the first, so that the later one wins as in forward play.
PlaybackManager::RetrievalPlan PlaybackManager::planChannelStates(int order, int step)
{
	// Sizes the FM flag list and bounds the halt loop at the end, so both cover the same channels.
	// An unknown song type throws before anything is planned.
	size_t fmCount;
	switch (songStyle_.type) {
	case SongType::Standard:
		fmCount = 6;
		break;
	case SongType::FM3chExpanded:
		fmCount = 9;
		break;
	default:
		throw std::invalid_argument("Invalid SongType.");
	}

	RetrievalPlan plan;
	auto mod = mod_.lock();
	auto instMan = instMan_.lock();
	// If the module or the instrument manager is gone, the walk is skipped and the plan holds just
	// the halting calls. The locked pointers also keep the song reference below valid during the
	// walk.
	if (mod && instMan) {
		const Song& song = mod->getSong(curSongNum_);
		const int grooveCount = static_cast<int>(mod->getGrooveCount());

		std::vector<uint32_t> fmFound(fmCount, 0);
		std::array<uint32_t, 3> ssgFound{};
		std::array<uint32_t, 6> rhythmFound{};
		uint32_t adpcmFound = 0;
		bool noisePitchFound = false, hardEnvHighFound = false, hardEnvLowFound = false, autoEnvFound = false;
		bool masterVolumeFound = false;
		bool speedFound = false, tempoFound = false, grooveFound = false;
		bool isApplying = false;

		// Callers mark their flag before coming here, so on the recorded start step the call is
		// dropped but the flag stays set, and older settings of that kind are still skipped.
		auto add = [&](std::function<void()> f) {
			if (isApplying) plan.push_back(std::move(f));
		};

		// Speed, tempo and groove exclude each other by age. A groove met first blocks older
		// speeds and tempos, and a speed or tempo met first blocks older grooves, while speed and
		// tempo can both be restored. Values above 0x1F are tempos, so 0x1F sets speed 31 and 0x20
		// sets tempo 32.
		auto songWide = [&](const Effect& e) {
			const int v = e.value;
			if (e.type == EffectType::SpeedTempoChange && v >= 0 && !grooveFound) {
				if (v > 0x1F) {
					if (take(tempoFound)) add([this, v] { effTempoChange(v); });
				}
				else if (take(speedFound)) {
					add([this, v] { effSpeedChange(v); });
				}
			}
			else if (e.type == EffectType::Groove && v >= 0 && v < grooveCount && !speedFound && !tempoFound
					 && !grooveFound) {
				grooveFound = true;
				add([this, v] { effGrooveChange(v); });
			}
		};

		// The tonal effects FM, SSG and ADPCM restore alike; makeCall builds the source's call.
		auto tonal = [&](uint32_t& found, const Effect& e, const auto& makeCall) -> bool {
			const int v = e.value;
			switch (e.type) {
			case EffectType::Arpeggio:
				// Two-digit values are split here: 0x47 gives a = 4 and b = 7.
				if (take(found, Arpeggio)) add(makeCall(Arpeggio, hi(v), lo(v)));
				return true;
			case EffectType::PortamentoUp:
				// The three portamento effects share one flag because the latest of them replaces
				// the others. The sign of a carries the direction and b = 1 marks tone portamento,
				// so a downward 0x10 becomes (-16, 0).
				if (take(found, Portamento)) add(makeCall(Portamento, v, 0));
				return true;
			case EffectType::PortamentoDown:
				if (take(found, Portamento)) add(makeCall(Portamento, -v, 0));
				return true;
			case EffectType::TonePortamento:
				if (take(found, Portamento)) add(makeCall(Portamento, v, 1));
				return true;
			case EffectType::Vibrato:
				if (take(found, Vibrato)) add(makeCall(Vibrato, hi(v), lo(v)));
				return true;
			case EffectType::Tremolo:
				if (take(found, Tremolo)) add(makeCall(Tremolo, hi(v), lo(v)));
				return true;
			case EffectType::VolumeSlide:
				// The digit in use picks the direction flag: 0x05 gives (5, 0) and 0x30 gives (3,
				// 1).
				if (take(found, VolumeSlide)) {
					if (v <= 0x0F) add(makeCall(VolumeSlide, lo(v), 0));
					else if (lo(v) == 0 && hi(v) >= 1) add(makeCall(VolumeSlide, hi(v), 1));
				}
				return true;
			case EffectType::Detune:
				// The value is stored with an offset of 128: 0x80 means no detune, 0x7F gives -1
				// and 0x81 gives 1.
				if (take(found, Detune)) add(makeCall(Detune, v - 128, 0));
				return true;
			case EffectType::FineDetune:
				if (take(found, FineDetune)) add(makeCall(FineDetune, v - 128, 0));
				return true;
			case EffectType::ExtendedVolumeSlide:
				// The high digit counts up and the low digit down: 0x30 gives 3 and 0x02 gives -2.
				if (take(found, XVolumeSlide)) add(makeCall(XVolumeSlide, hi(v) - lo(v), 0));
				return true;
			default:
				// False tells the visitor to try the effect in its own switch.
				return false;
			}
		};

		OPNAController* c = opnaCtrl_.get();
		auto fmCall = [c](int ch) {
			// The explicit std::function return type is needed because every lambda below has a
			// type of its own. The default branch stands for XVolumeSlide, the one kind tonal
			// passes that has no case; a new kind added to tonal needs its own case in all three
			// call builders.
			return [c, ch](Kind k, int a, int b) -> std::function<void()> {
				switch (k) {
				case Arpeggio: return [c, ch, a, b] { c->setArpeggioEffectFM(ch, a, b); };
				case Portamento: return [c, ch, a, b] { c->setPortamentoEffectFM(ch, a, b != 0); };
				case Vibrato: return [c, ch, a, b] { c->setVibratoEffectFM(ch, a, b); };
				case Tremolo: return [c, ch, a, b] { c->setTremoloEffectFM(ch, a, b); };
				case VolumeSlide: return [c, ch, a, b] { c->setVolumeSlideFM(ch, a, b != 0); };
				case Detune: return [c, ch, a] { c->setDetuneFM(ch, a); };
				case FineDetune: return [c, ch, a] { c->setFineDetuneFM(ch, a); };
				default: return [c, ch, a] { c->setXVolumeSlideFM(ch, a); };
				}
			};
		};
		auto ssgCall = [c](int ch) {
			return [c, ch](Kind k, int a, int b) -> std::function<void()> {
				switch (k) {
				case Arpeggio: return [c, ch, a, b] { c->setArpeggioEffectSSG(ch, a, b); };
				case Portamento: return [c, ch, a, b] { c->setPortamentoEffectSSG(ch, a, b != 0); };
				case Vibrato: return [c, ch, a, b] { c->setVibratoEffectSSG(ch, a, b); };
				case Tremolo: return [c, ch, a, b] { c->setTremoloEffectSSG(ch, a, b); };
				case VolumeSlide: return [c, ch, a, b] { c->setVolumeSlideSSG(ch, a, b != 0); };
				case Detune: return [c, ch, a] { c->setDetuneSSG(ch, a); };
				case FineDetune: return [c, ch, a] { c->setFineDetuneSSG(ch, a); };
				default: return [c, ch, a] { c->setXVolumeSlideSSG(ch, a); };
				}
			};
		};
		// There is no channel to bind, so this is passed to tonal directly, without the outer step
		// the FM and SSG builders have.
		auto adpcmCall = [c](Kind k, int a, int b) -> std::function<void()> {
			switch (k) {
			case Arpeggio: return [c, a, b] { c->setArpeggioEffectADPCM(a, b); };
			case Portamento: return [c, a, b] { c->setPortamentoEffectADPCM(a, b != 0); };
			case Vibrato: return [c, a, b] { c->setVibratoEffectADPCM(a, b); };
			case Tremolo: return [c, a, b] { c->setTremoloEffectADPCM(a, b); };
			case VolumeSlide: return [c, a, b] { c->setVolumeSlideADPCM(a, b != 0); };
			case Detune: return [c, a] { c->setDetuneADPCM(a); };
			case FineDetune: return [c, a] { c->setFineDetuneADPCM(a); };
			default: return [c, a] { c->setXVolumeSlideADPCM(a); };
			}
		};

		auto visitFM = [&](const Step& st, int ch) {
			// at() throws if the track's channel does not fit the song type's FM channel count.
			uint32_t& found = fmFound.at(static_cast<size_t>(ch));
			const int vol = st.getVolume();
			// The range test comes before take, so a step without a usable volume leaves the flag
			// clear and the search goes on to older steps.
			if (0 <= vol && vol <= 0x7F && take(found, Volume)) add([c, ch, vol] { c->setVolumeFM(ch, vol); });
			auto inst = instMan->getInstrumentSharedPtr(st.getInstrumentNumber());
			// The type must match before the flag is taken, which also makes the static cast below
			// valid. The closure keeps a shared pointer, so the instrument stays alive until the
			// plan is dropped.
			if (inst && inst->getType() == InstrumentType::FM && take(found, Instrument)) {
				add([c, ch, p = std::static_pointer_cast<InstrumentFM>(inst)] { c->setInstrumentFM(ch, p); });
			}
			const auto call = fmCall(ch);
			for (int i = Step::N_EFFECT - 1; i >= 0; --i) {
				Effect e = effect_utils::validateEffect(SoundSource::FM, st.getEffectID(i), st.getEffectValue(i));
				const int v = e.value;
				if (tonal(found, e, call)) continue;
				switch (e.type) {
				case EffectType::Pan:
					if (0 <= v && v <= 3 && take(found, Pan)) add([c, ch, v] { c->setPanFM(ch, v); });
					break;
				case EffectType::FBControl:
					if (take(found, FBControl) && 0 <= v && v <= 7) add([c, ch, v] { c->setFBControlFM(ch, v); });
					break;
				case EffectType::TLControl:
					// The id digit counts operators from 1 and the controller call takes them from
					// 0: 0x23F gives op = 1 and x = 0x3F.
					if (take(found, TLControl) && 1 <= idDigit(v) && idDigit(v) <= 4 && low8(v) <= 0x7F) {
						add([c, ch, op = idDigit(v) - 1, x = low8(v)] { c->setTLControlFM(ch, op, x); });
					}
					break;
				case EffectType::MLControl:
					// Here the operator and its value share two digits: 0x3A gives op = 2 and x =
					// 10.
					if (take(found, MLControl) && 1 <= hi(v) && hi(v) <= 4) {
						add([c, ch, op = hi(v) - 1, x = lo(v)] { c->setMLControlFM(ch, op, x); });
					}
					break;
				case EffectType::ARControl:
					if (take(found, ARControl) && 1 <= idDigit(v) && idDigit(v) <= 4 && low8(v) <= 0x1F) {
						add([c, ch, op = idDigit(v) - 1, x = low8(v)] { c->setARControlFM(ch, op, x); });
					}
					break;
				case EffectType::DRControl:
					if (take(found, DRControl) && 1 <= idDigit(v) && idDigit(v) <= 4 && low8(v) <= 0x1F) {
						add([c, ch, op = idDigit(v) - 1, x = low8(v)] { c->setDRControlFM(ch, op, x); });
					}
					break;
				case EffectType::RRControl:
					if (take(found, RRControl) && 1 <= hi(v) && hi(v) <= 4) {
						add([c, ch, op = hi(v) - 1, x = lo(v)] { c->setRRControlFM(ch, op, x); });
					}
					break;
				case EffectType::Brightness:
					// Centred on 128 like detune, but 0 is refused, so the lowest amount passed on
					// is -127.
					if (take(found, Brightness) && v >= 1) add([c, ch, v] { c->setBrightnessFM(ch, v - 128); });
					break;
				default:
					songWide(e);
					break;
				}
			}
		};

		auto visitSSG = [&](const Step& st, int ch) {
			uint32_t& found = ssgFound.at(static_cast<size_t>(ch));
			const int vol = st.getVolume();
			if (0 <= vol && vol <= 0x0F && take(found, Volume)) add([c, ch, vol] { c->setVolumeSSG(ch, vol); });
			auto inst = instMan->getInstrumentSharedPtr(st.getInstrumentNumber());
			if (inst && inst->getType() == InstrumentType::SSG && take(found, Instrument)) {
				add([c, ch, p = std::static_pointer_cast<InstrumentSSG>(inst)] { c->setInstrumentSSG(ch, p); });
			}
			const auto call = ssgCall(ch);
			for (int i = Step::N_EFFECT - 1; i >= 0; --i) {
				Effect e = effect_utils::validateEffect(SoundSource::SSG, st.getEffectID(i), st.getEffectValue(i));
				const int v = e.value;
				if (tonal(found, e, call)) continue;
				switch (e.type) {
				case EffectType::ToneNoiseMix:
					if (0 <= v && v <= 3 && take(found, ToneNoiseMix)) add([c, ch, v] { c->setToneNoiseMixSSG(ch, v); });
					break;
				case EffectType::NoisePitch:
					// One flag serves all three SSG channels: the latest setting on any of them
					// wins, and its own channel is passed along.
					if (0 <= v && v <= 0x1F && take(noisePitchFound)) add([c, ch, v] { c->setNoisePitchSSG(ch, v); });
					break;
				case EffectType::HardEnvHighPeriod:
					// The high and low parts of the period have separate flags, so each comes from
					// its own latest step, possibly on different channels.
					if (take(hardEnvHighFound)) add([c, ch, v] { c->setHardEnvelopePeriod(ch, true, v); });
					break;
				case EffectType::HardEnvLowPeriod:
					if (take(hardEnvLowFound)) add([c, ch, v] { c->setHardEnvelopePeriod(ch, false, v); });
					break;
				case EffectType::AutoEnvelope:
					// The high digit is stored with an offset of 8: 0x93 gives s = 1 and y = 3.
					if (take(autoEnvFound)) add([c, ch, s = hi(v) - 8, y = lo(v)] { c->setAutoEnvelopeSSG(ch, s, y); });
					break;
				default:
					songWide(e);
					break;
				}
			}
		};

		auto visitRhythm = [&](const Step& st, int ch) {
			uint32_t& found = rhythmFound.at(static_cast<size_t>(ch));
			const int vol = st.getVolume();
			if (0 <= vol && vol <= 0x1F && take(found, Volume)) add([c, ch, vol] { c->setVolumeRhythm(ch, vol); });
			for (int i = Step::N_EFFECT - 1; i >= 0; --i) {
				Effect e = effect_utils::validateEffect(SoundSource::RHYTHM, st.getEffectID(i), st.getEffectValue(i));
				const int v = e.value;
				switch (e.type) {
				case EffectType::Pan:
					if (0 <= v && v <= 3 && take(found, Pan)) add([c, ch, v] { c->setPanRhythm(ch, v); });
					break;
				case EffectType::MasterVolume:
					// The master volume is common to the rhythm channels, so a single flag covers
					// them all.
					if (0 <= v && v <= 0x3F && take(masterVolumeFound)) add([c, v] { c->setMasterVolumeRhythm(v); });
					break;
				default:
					songWide(e);
					break;
				}
			}
		};

		auto visitADPCM = [&](const Step& st) {
			uint32_t& found = adpcmFound;
			const int vol = st.getVolume();
			if (0 <= vol && vol <= 0xFF && take(found, Volume)) add([c, vol] { c->setVolumeADPCM(vol); });
			auto inst = instMan->getInstrumentSharedPtr(st.getInstrumentNumber());
			// A sample instrument and a drumkit share the Instrument flag, so whichever was set
			// later is restored and the other is skipped.
			if (inst && inst->getType() == InstrumentType::ADPCM && take(found, Instrument)) {
				add([c, p = std::static_pointer_cast<InstrumentADPCM>(inst)] { c->setInstrumentADPCM(p); });
			}
			else if (inst && inst->getType() == InstrumentType::Drumkit && take(found, Instrument)) {
				add([c, p = std::static_pointer_cast<InstrumentDrumkit>(inst)] { c->setInstrumentDrumkit(p); });
			}
			for (int i = Step::N_EFFECT - 1; i >= 0; --i) {
				Effect e = effect_utils::validateEffect(SoundSource::ADPCM, st.getEffectID(i), st.getEffectValue(i));
				const int v = e.value;
				if (tonal(found, e, adpcmCall)) continue;
				if (e.type == EffectType::Pan) {
					if (0 <= v && v <= 3 && take(found, Pan)) add([c, v] { c->setPanADPCM(v); });
				}
				else {
					songWide(e);
				}
			}
		};

		const int orderCount = static_cast<int>(song.getOrderSize());
		int o = order;
		int s = step;
		// With -1 the loop below never runs, so a start beyond the last order restores no
		// settings.
		if (o >= orderCount) o = -1;
		else if (o >= 0) {
			// A start past the pattern's end has nothing of its own to record.
			const int size = static_cast<int>(song.getPatternSizeFromOrderNumber(o));
			// With 64 steps and a start at step 64, the walk begins at step 63 and queues its
			// settings at once, since that step counts as already played.
			if (s >= size) {
				s = size - 1;
				isApplying = true;
			}
		}
		// The walk follows the order list straight back and does not follow jumps or pattern
		// breaks.
		while (o >= 0) {
			// An empty pattern gives s = -1 and is passed over without a visit.
			if (s >= 0) {
				for (auto it = songStyle_.trackAttribs.rbegin(); it != songStyle_.trackAttribs.rend(); ++it) {
					const Step& st = song.getTrack(it->number).getPatternFromOrderNumber(o).getStep(s);
					switch (it->source) {
					case SoundSource::FM: visitFM(st, it->channelInSource); break;
					case SoundSource::SSG: visitSSG(st, it->channelInSource); break;
					case SoundSource::RHYTHM: visitRhythm(st, it->channelInSource); break;
					case SoundSource::ADPCM: visitADPCM(st); break;
					default: break;
					}
				}
				isApplying = true;
			}
			// After step 0 the walk moves to the last step of the order before, whose pattern may
			// have a different length.
			if (--s < 0) {
				--o;
				if (o >= 0) s = static_cast<int>(song.getPatternSizeFromOrderNumber(o)) - 1;
			}
		}
	}

	// Running sequences end; they start again at the next key-on.
	OPNAController* c = opnaCtrl_.get();
	// These are added whatever the walk found, and after its calls, so a plan run in order halts
	// the sequences last.
	for (size_t ch = 0; ch < fmCount; ++ch) plan.push_back([c, ch] { c->haltSequencesFM(static_cast<int>(ch)); });
	for (int ch = 0; ch < 3; ++ch) plan.push_back([c, ch] { c->haltSequencesSSG(ch); });
	plan.push_back([c] { c->haltSequencesADPCM(); });
	return plan;
}
