/*
 * Sorts a step's effects into pending stores, later carries them out, and plays the step's volume,
 * instrument and note through the controller. storeEffect fills the song-wide memories, the
 * channel memories and the register queues. executeStoredEffectsGlobal drains the song-wide ones
 * into the tick counter and the next read position, while executeStoredEffects drains one
 * channel's into delayed-event counters, controller calls and raw register writes. The step-event
 * methods call the latter between setting the instrument and handling the note. The stores,
 * counters and position are shared with the sequencing code, so all of this runs under mutex_ with
 * modLocked_ and tcLocked_ held.
 */
#include "playback/playback.h"

#include <cstdint>
#include <stdexcept>
#include "instrument/instrument.h"
#include "instrument/instruments_manager.h"
#include "module/module.h"
#include "playback/opna_controller.h"
#include "playback/playback_value_digits.h"
#include "playback/tick_counter.h"

namespace
{
// Gives a kind its own bit in a 64-bit mask, so the enum value must stay within 0 to 63; a larger
// or negative shift is undefined.
constexpr uint64_t bit(EffectType t)
{
	return uint64_t{ 1 } << static_cast<int>(t);
}

// Covers both ends: values 3 to 5 give bits 3, 4 and 5, or 0x38. The result depends on the
// declaration order of EffectType, so inserting or moving an enumerator changes which kinds the
// masks below accept.
constexpr uint64_t range(EffectType first, EffectType last)
{
	uint64_t m = 0;
	for (int t = static_cast<int>(first); t <= static_cast<int>(last); ++t) m |= uint64_t{ 1 } << t;
	return m;
}

using T = EffectType;

// The kinds each source keeps in its channel memory; the rest of the routed kinds go to the
// song-wide, delay and register stores, and anything else is dropped.
constexpr uint64_t CHANNEL_KINDS_FM = range(T::Arpeggio, T::VolumeSlide) | range(T::Detune, T::TransposeDelay)
									  | bit(T::VolumeDelay) | range(T::FBControl, T::RRControl)
									  | range(T::Brightness, T::ExtendedVolumeSlide);
// Stops the first run at Tremolo and adds VolumeSlide by itself, so kinds declared between the
// two, which the FM run takes in, are dropped for SSG.
constexpr uint64_t CHANNEL_KINDS_SSG = range(T::Arpeggio, T::Tremolo) | bit(T::VolumeSlide)
									   | range(T::Detune, T::TransposeDelay) | bit(T::VolumeDelay)
									   | range(T::ToneNoiseMix, T::AutoEnvelope)
									   | range(T::FineDetune, T::ExtendedVolumeSlide);
// Counter effects need their bit here as well as those handled in executeChannelEffectRhythm: a
// kind without one is dropped in storeEffect and never reaches either switch.
constexpr uint64_t CHANNEL_KINDS_RHYTHM = bit(T::Pan) | bit(T::NoteRelease) | bit(T::MasterVolume)
										  | bit(T::VolumeDelay) | bit(T::NoteCut) | bit(T::Retrigger);
constexpr uint64_t CHANNEL_KINDS_ADPCM = range(T::Arpeggio, T::VolumeSlide) | range(T::Detune, T::TransposeDelay)
										 | bit(T::VolumeDelay) | range(T::FineDetune, T::ExtendedVolumeSlide);

// An unknown source throws instead of returning an empty mask, which would silently drop its
// effects.
uint64_t channelKinds(SoundSource src)
{
	switch (src) {
	case SoundSource::FM:
		return CHANNEL_KINDS_FM;
	case SoundSource::SSG:
		return CHANNEL_KINDS_SSG;
	case SoundSource::RHYTHM:
		return CHANNEL_KINDS_RHYTHM;
	case SoundSource::ADPCM:
		return CHANNEL_KINDS_ADPCM;
	default:
		throw std::out_of_range("Invalid sound source");
	}
}

using namespace playback_digits;

// Up (x0), down (0y); both digits set means nothing.
template <class F>
void volumeSlide(int v, F slide)
{
	// 03 slides down by 3 and 30 slides up by 3, while 35 makes no call and leaves the current
	// slide alone. 00 takes the first branch and sets a depth of 0.
	if (v <= 0x0F) slide(lo(v), false);
	else if (lo(v) == 0 && hi(v) >= 1) slide(hi(v), true);
}
}

// ---- Routing ----------------------------------------------------------------------------

void PlaybackManager::storeEffect(SoundSource src, int ch, const Effect& eff)
{
	// Effect values are 00-FF; a negative one (only a damaged file holds it) would set counters
	// that never reach their event.
	if (eff.value < 0) return;
	// Position and speed effects go to one song-wide memory whichever channel they came from. Note
	// delays are kept apart from the other channel effects because executeStoredEffects must know
	// about a delay before it runs any of them.
	switch (eff.type) {
	case EffectType::PositionJump:
	case EffectType::SongEnd:
	case EffectType::PatternBreak:
		positionEffects_.enqueue(eff);
		return;
	case EffectType::SpeedTempoChange:
	case EffectType::Groove:
		speedEffects_.enqueue(eff);
		return;
	case EffectType::NoteDelay:
		store(src).delayEffects.at(static_cast<size_t>(ch)).enqueue(eff);
		return;
	case EffectType::RegisterAddress0:
	case EffectType::RegisterAddress1:
	case EffectType::RegisterValue:
		storeDirectRegisterSetEffectToQueue(src, ch, eff);
		return;
	default:
		// NoEffect is ruled out first, so its value is never used as a shift count. Kinds the
		// source does not support end here without an error.
		if (eff.type != EffectType::NoEffect && (channelKinds(src) & bit(eff.type))) {
			store(src).stepEffects.at(static_cast<size_t>(ch)).enqueue(eff);
		}
		return;
	}
}

// Pairs address and value effects in the order they arrive. RegisterAddress1 with 30 followed by
// RegisterValue with 7F becomes one entry with address 0x130 and value 0x7F. Addresses above 0x6B
// open no entry, so a value after one goes to the entry before it, if there is one.
void PlaybackManager::storeDirectRegisterSetEffectToQueue(SoundSource src, int ch, const Effect& eff)
{
	std::vector<RegisterUnit>& queue = store(src).directRegisterSets.at(static_cast<size_t>(ch));
	switch (eff.type) {
	case EffectType::RegisterAddress0:
		if (0 <= eff.value && eff.value <= 0x6B) queue.push_back({ eff.value, 0, false });
		break;
	case EffectType::RegisterAddress1:
		if (0 <= eff.value && eff.value <= 0x6B) queue.push_back({ eff.value | 0x100, 0, false });
		break;
	case EffectType::RegisterValue:
		// A value with no address before it is dropped. A second value for the same address
		// overwrites the first, so an entry yields at most one write.
		if (!queue.empty() && eff.value >= 0) {
			queue.back().value = eff.value;
			queue.back().enabled = true;
		}
		break;
	default:
		break;
	}
}

// ---- Song-wide effects ------------------------------------------------------------------

bool PlaybackManager::executeStoredEffectsGlobal()
{
	// Tells the caller whether an effect has already settled the next position. It stays false if
	// there was no position effect or if the targets were all rejected.
	bool isNextSet = false;
	// While a single pattern is played, jumps, breaks and song ends are ignored, but the memory is
	// still emptied below so that they cannot take effect in a later step.
	if (!(playState_ & PLAY_PATTERN)) {
		// Each accepted effect overwrites the next position, so the last accepted one in the
		// memory wins; a rejected one leaves an earlier result in place.
		for (const Effect& e : positionEffects_) {
			switch (e.type) {
			case EffectType::SongEnd:
				effSongEnd();
				isNextSet = true;
				break;
			case EffectType::PatternBreak:
				isNextSet |= effPatternBreak(e.value);
				break;
			case EffectType::PositionJump:
				isNextSet |= effPositionJump(e.value);
				break;
			default:
				break;
			}
		}
	}
	positionEffects_.clear();

	for (const Effect& e : speedEffects_) {
		if (e.type == EffectType::SpeedTempoChange) {
			// One effect carries both settings, split by value: 1F is speed 31, 20 is tempo 32,
			// and 00 ends up as speed 1.
			if (e.value > 0x1F) effTempoChange(e.value);
			else if (e.value >= 0) effSpeedChange(e.value);
		}
		else if (e.type == EffectType::Groove) {
			// A groove number past the song's list is ignored and the current speed or groove
			// carries on, so getGroove is never asked for a missing entry.
			if (e.value >= 0 && static_cast<size_t>(e.value) < modLocked_->getGrooveCount()) effGrooveChange(e.value);
		}
	}
	speedEffects_.clear();
	return isNextSet;
}

// A plain speed replaces a running groove, so the groove is switched off too. Zero is raised to 1
// because a step needs at least one tick.
void PlaybackManager::effSpeedChange(int speed)
{
	tcLocked_->setSpeed(speed ? speed : 1);
	tcLocked_->setGrooveState(GrooveState::Off);
}

void PlaybackManager::effTempoChange(int tempo)
{
	// The same tempo again is skipped unless a groove is running, since the effect must still end
	// the groove in that case.
	if (tcLocked_->getGrooveEnabled() || tcLocked_->getTempo() != tempo) {
		tcLocked_->setTempo(tempo);
		tcLocked_->setGrooveState(GrooveState::Off);
	}
}

// Expects num to be checked already, as executeStoredEffectsGlobal does. Restart is set after the
// new groove is in place.
void PlaybackManager::effGrooveChange(int num)
{
	tcLocked_->setGroove(modLocked_->getGroove(num));
	tcLocked_->setGrooveState(GrooveState::Restart);
}

// A target outside the song returns false and leaves the next position untouched.
bool PlaybackManager::effPositionJump(int order)
{
	if (order >= 0 && order < getOrderSize()) {
		nextReadOrder_ = order;
		nextReadStep_ = 0;
		return true;
	}
	return false;
}

// Moves to the given step of the following order, wrapping to order 0 from the last one. At order
// 1, a break to step 8 gives order 2, step 8, provided that pattern has at least 9 steps. The
// target is counted from the playing order and not from nextReadOrder_, so a jump carried out
// earlier in the same step is replaced, not combined with the break.
bool PlaybackManager::effPatternBreak(int step)
{
	if (step < 0) return false;
	const int order = playOrderNum_;
	if (order == getOrderSize() - 1 && step < getPatternSizeFromOrderNumber(0)) {
		nextReadOrder_ = 0;
		nextReadStep_ = step;
		return true;
	}
	if (step < getPatternSizeFromOrderNumber(order + 1)) {
		nextReadOrder_ = order + 1;
		nextReadStep_ = step;
		return true;
	}
	return false;
}

// Uses -1 for both values to mean that there is no next step. executeStoredEffectsGlobal still
// reports the position as set.
void PlaybackManager::effSongEnd()
{
	nextReadOrder_ = -1;
	nextReadStep_ = -1;
}

// ---- Channel effects --------------------------------------------------------------------

bool PlaybackManager::executeStoredEffects(SoundSource src, int ch)
{
	SourceStore& s = store(src);
	const size_t i = static_cast<size_t>(ch);
	EffectMemory& delays = s.delayEffects.at(i);
	bool isDelayed = false;
	// With several note delays in the memory, the last one sets the count.
	for (const Effect& e : delays) {
		if (e.type == EffectType::NoteDelay) {
			counters(src, ch).noteDelayCount = e.value;
			isDelayed = true;
		}
	}
	// Emptied before the early return, so that the next call for this channel finds no delay and
	// goes on to the effects that were left waiting.
	delays.clear();
	// The channel effects and register writes wait for the delayed step.
	if (isDelayed) return false;

	EffectMemory& effects = s.stepEffects.at(i);
	for (const Effect& e : effects) {
		// Counter effects behave much the same on all sources, so they are tried first and the
		// source's own switch sees just the remaining kinds.
		if (executeCounterEffect(src, ch, e)) continue;
		switch (src) {
		case SoundSource::FM:
			executeChannelEffectFM(ch, e);
			break;
		case SoundSource::SSG:
			executeChannelEffectSSG(ch, e);
			break;
		case SoundSource::RHYTHM:
			executeChannelEffectRhythm(ch, e);
			break;
		case SoundSource::ADPCM:
			executeChannelEffectADPCM(e);
			break;
		default:
			break;
		}
	}
	effects.clear();
	// Raw register writes go out after the channel effects, so they have the last word when both
	// touch the same register.
	executeDirectRegisterSetEffect(s.directRegisterSets.at(i));
	return true;
}

// The effects that only set the channel's delayed-event counters; true when e was one.
bool PlaybackManager::executeCounterEffect(SoundSource src, int ch, const Effect& e)
{
	DelayCounters& c = counters(src, ch);
	const int v = e.value;
	switch (e.type) {
	case EffectType::NoteRelease:
		c.noteReleaseCount = v;
		return true;
	// The high digit holds both direction and delay. 23 waits 2 ticks and moves up by 3; 93 waits
	// 1 tick, since 9 & 7 is 1, and moves down by 3.
	case EffectType::TransposeDelay:
		c.transposeDelayCount = hi(v) & 7;
		c.transposeDelayValue = (hi(v) >= 8) ? -lo(v) : lo(v);
		return true;
	case EffectType::VolumeDelay:
		// A zero count has no tick to wait for on rhythm; the other sources apply it at once.
		if (src == SoundSource::RHYTHM && idDigit(v) < 1) return true;
		c.volumeDelayCount = idDigit(v);
		c.volumeDelayValue = low8(v);
		return true;
	case EffectType::NoteCut:
		c.noteCutCount = v;
		return true;
	case EffectType::Retrigger:
		// A zero cycle is ignored and leaves a retrigger that is already running as it was.
		// Otherwise the count starts at 0, which differs from the idle value of -1.
		if (lo(v) >= 1) {
			c.retriggerCount = 0;
			c.retriggerCycle = lo(v);
			const int amount = hi(v) & 7;
			// On FM a larger volume value is quieter, so the sign is the other way round.
			const bool isNegative = (src == SoundSource::FM) ? hi(v) <= 7 : hi(v) >= 8;
			// 24 on SSG gives a cycle of 4 and a volume change of +2, but -2 on FM, which is
			// louder in both cases. A4 gives -2 on SSG and +2 on FM, quieter in both.
			c.retriggerVolume = isNegative ? -amount : amount;
		}
		return true;
	default:
		return false;
	}
}

// Values outside a setting's range are dropped, not clamped, so the channel keeps what it had.
void PlaybackManager::executeChannelEffectFM(int ch, const Effect& e)
{
	OPNAController& c = *opnaCtrl_;
	const int v = e.value;
	switch (e.type) {
	case EffectType::Arpeggio: c.setArpeggioEffectFM(ch, hi(v), lo(v)); break;
	case EffectType::PortamentoUp: c.setPortamentoEffectFM(ch, v, false); break;
	// Downward portamento is the same call with a negative depth; the last argument is true for
	// tone portamento alone.
	case EffectType::PortamentoDown: c.setPortamentoEffectFM(ch, -v, false); break;
	case EffectType::TonePortamento: c.setPortamentoEffectFM(ch, v, true); break;
	case EffectType::Vibrato: c.setVibratoEffectFM(ch, hi(v), lo(v)); break;
	case EffectType::Tremolo: c.setTremoloEffectFM(ch, hi(v), lo(v)); break;
	case EffectType::Pan:
		if (0 <= v && v <= 3) c.setPanFM(ch, v);
		break;
	case EffectType::VolumeSlide:
		volumeSlide(v, [&](int depth, bool up) { c.setVolumeSlideFM(ch, depth, up); });
		break;
	// 80 is the neutral value: 7F gives -1 and 81 gives +1. FineDetune uses the same offset.
	case EffectType::Detune: c.setDetuneFM(ch, v - 128); break;
	case EffectType::NoteSlideUp: c.setNoteSlideFM(ch, hi(v), lo(v)); break;
	case EffectType::NoteSlideDown: c.setNoteSlideFM(ch, hi(v), -lo(v)); break;
	case EffectType::FBControl:
		if (0 <= v && v <= 7) c.setFBControlFM(ch, v);
		break;
	case EffectType::TLControl:
		// The digit 1 to 4 in the effect becomes an index of 0 to 3 for the controller. The AR and
		// DR effects split their value in the same way.
		if (1 <= idDigit(v) && idDigit(v) <= 4 && low8(v) <= 0x7F) c.setTLControlFM(ch, idDigit(v) - 1, low8(v));
		break;
	case EffectType::MLControl:
		// Selector and setting share one byte here: 2A passes index 1 and value 10. A selector of
		// 0 or above 4 is ignored.
		if (1 <= hi(v) && hi(v) <= 4 && v <= 0xFF) c.setMLControlFM(ch, hi(v) - 1, lo(v));
		break;
	case EffectType::ARControl:
		if (1 <= idDigit(v) && idDigit(v) <= 4 && low8(v) <= 0x1F) c.setARControlFM(ch, idDigit(v) - 1, low8(v));
		break;
	case EffectType::DRControl:
		if (1 <= idDigit(v) && idDigit(v) <= 4 && low8(v) <= 0x1F) c.setDRControlFM(ch, idDigit(v) - 1, low8(v));
		break;
	case EffectType::RRControl:
		if (1 <= hi(v) && hi(v) <= 4 && v <= 0xFF) c.setRRControlFM(ch, hi(v) - 1, lo(v));
		break;
	case EffectType::Brightness:
		// 00 is ignored, which keeps the offset within -127 to 127 for byte values.
		if (v >= 1) c.setBrightnessFM(ch, v - 128);
		break;
	case EffectType::FineDetune: c.setFineDetuneFM(ch, v - 128); break;
	// The two digits are netted into one signed amount: 52 gives 3 and 25 gives -3.
	case EffectType::ExtendedVolumeSlide: c.setXVolumeSlideFM(ch, hi(v) - lo(v)); break;
	default: break;
	}
}

void PlaybackManager::executeChannelEffectSSG(int ch, const Effect& e)
{
	OPNAController& c = *opnaCtrl_;
	const int v = e.value;
	switch (e.type) {
	case EffectType::Arpeggio: c.setArpeggioEffectSSG(ch, hi(v), lo(v)); break;
	case EffectType::PortamentoUp: c.setPortamentoEffectSSG(ch, v, false); break;
	case EffectType::PortamentoDown: c.setPortamentoEffectSSG(ch, -v, false); break;
	case EffectType::TonePortamento: c.setPortamentoEffectSSG(ch, v, true); break;
	case EffectType::Vibrato: c.setVibratoEffectSSG(ch, hi(v), lo(v)); break;
	case EffectType::Tremolo: c.setTremoloEffectSSG(ch, hi(v), lo(v)); break;
	case EffectType::VolumeSlide:
		volumeSlide(v, [&](int depth, bool up) { c.setVolumeSlideSSG(ch, depth, up); });
		break;
	case EffectType::Detune: c.setDetuneSSG(ch, v - 128); break;
	case EffectType::NoteSlideUp: c.setNoteSlideSSG(ch, hi(v), lo(v)); break;
	case EffectType::NoteSlideDown: c.setNoteSlideSSG(ch, hi(v), -lo(v)); break;
	case EffectType::ToneNoiseMix:
		if (0 <= v && v <= 3) c.setToneNoiseMixSSG(ch, v);
		break;
	case EffectType::NoisePitch:
		if (0 <= v && v <= 0x1F) c.setNoisePitchSSG(ch, v);
		break;
	// The period is set in two halves by separate effects, and the flag picks the high one, so
	// either can change without the other.
	case EffectType::HardEnvHighPeriod: c.setHardEnvelopePeriod(ch, true, v); break;
	case EffectType::HardEnvLowPeriod: c.setHardEnvelopePeriod(ch, false, v); break;
	// The high digit is centred on 8: 83 passes 0 and 3, and 63 passes -2 and 3.
	case EffectType::AutoEnvelope: c.setAutoEnvelopeSSG(ch, hi(v) - 8, lo(v)); break;
	case EffectType::FineDetune: c.setFineDetuneSSG(ch, v - 128); break;
	case EffectType::ExtendedVolumeSlide: c.setXVolumeSlideSSG(ch, hi(v) - lo(v)); break;
	default: break;
	}
}

void PlaybackManager::executeChannelEffectRhythm(int ch, const Effect& e)
{
	const int v = e.value;
	switch (e.type) {
	case EffectType::Pan:
		if (0 <= v && v <= 3) opnaCtrl_->setPanRhythm(ch, v);
		break;
	case EffectType::MasterVolume:
		// Takes no channel, so it acts on the whole rhythm source whichever rhythm channel carried
		// the effect.
		if (0 <= v && v <= 0x3F) opnaCtrl_->setMasterVolumeRhythm(v);
		break;
	default:
		break;
	}
}

// This source has a single channel, so no channel number is passed on. Offsets and digit splits
// match the FM versions.
void PlaybackManager::executeChannelEffectADPCM(const Effect& e)
{
	OPNAController& c = *opnaCtrl_;
	const int v = e.value;
	switch (e.type) {
	case EffectType::Arpeggio: c.setArpeggioEffectADPCM(hi(v), lo(v)); break;
	case EffectType::PortamentoUp: c.setPortamentoEffectADPCM(v, false); break;
	case EffectType::PortamentoDown: c.setPortamentoEffectADPCM(-v, false); break;
	case EffectType::TonePortamento: c.setPortamentoEffectADPCM(v, true); break;
	case EffectType::Vibrato: c.setVibratoEffectADPCM(hi(v), lo(v)); break;
	case EffectType::Tremolo: c.setTremoloEffectADPCM(hi(v), lo(v)); break;
	case EffectType::Pan:
		if (0 <= v && v <= 3) c.setPanADPCM(v);
		break;
	case EffectType::VolumeSlide:
		volumeSlide(v, [&](int depth, bool up) { c.setVolumeSlideADPCM(depth, up); });
		break;
	case EffectType::Detune: c.setDetuneADPCM(v - 128); break;
	case EffectType::NoteSlideUp: c.setNoteSlideADPCM(hi(v), lo(v)); break;
	case EffectType::NoteSlideDown: c.setNoteSlideADPCM(hi(v), -lo(v)); break;
	case EffectType::FineDetune: c.setFineDetuneADPCM(v - 128); break;
	case EffectType::ExtendedVolumeSlide: c.setXVolumeSlideADPCM(hi(v) - lo(v)); break;
	default: break;
	}
}

// Sends the writes in the order they were queued, so a later write to the same address wins.
// Addresses that never received a value are skipped, and clearing the queue keeps a later value
// from attaching to an old address.
void PlaybackManager::executeDirectRegisterSetEffect(std::vector<RegisterUnit>& queue)
{
	for (const RegisterUnit& u : queue) {
		if (u.enabled) opnaCtrl_->sendRegister(u.address, u.value);
	}
	queue.clear();
}

// ---- Step events ------------------------------------------------------------------------

void PlaybackManager::executeStepEvents(SoundSource src, const Step& step, int ch, bool isDelayed)
{
	switch (src) {
	case SoundSource::FM:
		executeFMStepEvents(step, ch, isDelayed);
		break;
	case SoundSource::SSG:
		executeSSGStepEvents(step, ch, isDelayed);
		break;
	case SoundSource::RHYTHM:
		executeRhythmStepEvents(step, ch, isDelayed);
		break;
	case SoundSource::ADPCM:
		executeADPCMStepEvents(step, isDelayed);
		break;
	default:
		throw std::out_of_range("Invalid sound source");
	}
}

namespace
{
bool isEchoNote(int note)
{
	return Step::NOTE_ECHO3 <= note && note <= Step::NOTE_ECHO0;
}
// The echo constants run downwards from NOTE_ECHO0, so the subtraction gives 0 for NOTE_ECHO0 and
// larger indexes for lower note numbers. Call it only after isEchoNote.
int echoIndex(int note)
{
	return Step::NOTE_ECHO0 - note;
}
bool isKeyOnNote(int note)
{
	return 0 <= note && note < Note::NOTE_NUMBER_RANGE;
}
}

void PlaybackManager::executeFMStepEvents(const Step& step, int ch, bool isDelayed)
{
	const int note = step.getNoteNumber();
	// Must come before executeStoredEffects, or it could wipe counters that this step's own
	// effects have just set.
	if (!isDelayed && note != Step::NOTE_NONE) clearDelayBeyondStepCounts(SoundSource::FM, ch);

	const int vol = step.getVolume();
	// A step without a valid volume leaves the channel's volume unchanged.
	if (0 <= vol && vol <= 0x7F) opnaCtrl_->setVolumeFM(ch, vol);

	const int instNum = step.getInstrumentNumber();
	// Without a new instrument, an envelope changed by an earlier reset, such as that of a key
	// cut, has to be put back before the next note.
	if (instNum == -1) {
		opnaCtrl_->restoreFMEnvelopeFromReset(ch);
	}
	else if (auto im = instMan_.lock()) {
		auto inst = im->getInstrumentSharedPtr(instNum);
		// static_pointer_cast makes no check at run time, so the type must be tested first. A
		// missing instrument or one for another source leaves the current one in place.
		if (inst && inst->getType() == InstrumentType::FM) {
			opnaCtrl_->setInstrumentFM(ch, std::static_pointer_cast<InstrumentFM>(inst));
		}
	}

	// Runs after the instrument is set, so that effects such as TLControl act on the new one, and
	// before key-on, so that the note starts with them in force.
	executeStoredEffects(SoundSource::FM, ch);

	// Handling a note takes the place of the channel's tick, so tickEvent is called just for steps
	// without a note event.
	if (isKeyOnNote(note)) opnaCtrl_->keyOnFM(ch, Note(note), false);
	else if (note == Step::NOTE_KEY_OFF) opnaCtrl_->keyOffFM(ch, false);
	else if (isEchoNote(note)) opnaCtrl_->keyOnFM(ch, echoIndex(note));
	else if (note == Step::NOTE_KEY_CUT) opnaCtrl_->resetFMChannelEnvelope(ch);
	else {
		bool ticked = false;
		if (!isDelayed) checkDelayEventsInTick(SoundSource::FM, step, ch, ticked);
		// When the delay check reports that the channel has already ticked, a second tick here
		// would advance its sequences twice.
		if (!ticked) opnaCtrl_->tickEvent(SoundSource::FM, ch);
	}
	// A volume delay due at once still applies after a key-on, which clears one-shot volumes.
	if (counters(SoundSource::FM, ch).volumeDelayCount == 0) fireVolumeDelay(SoundSource::FM, ch);
}

// Follows the FM order of volume, instrument, effects and note, but has no envelope to restore
// when the step names no instrument.
void PlaybackManager::executeSSGStepEvents(const Step& step, int ch, bool isDelayed)
{
	const int note = step.getNoteNumber();
	if (!isDelayed && note != Step::NOTE_NONE) clearDelayBeyondStepCounts(SoundSource::SSG, ch);

	const int vol = step.getVolume();
	if (0 <= vol && vol <= 0x0F) opnaCtrl_->setVolumeSSG(ch, vol);

	const int instNum = step.getInstrumentNumber();
	if (instNum != -1) {
		if (auto im = instMan_.lock()) {
			auto inst = im->getInstrumentSharedPtr(instNum);
			if (inst && inst->getType() == InstrumentType::SSG) {
				opnaCtrl_->setInstrumentSSG(ch, std::static_pointer_cast<InstrumentSSG>(inst));
			}
		}
	}

	executeStoredEffects(SoundSource::SSG, ch);

	if (isKeyOnNote(note)) opnaCtrl_->keyOnSSG(ch, Note(note), false);
	else if (note == Step::NOTE_KEY_OFF) opnaCtrl_->keyOffSSG(ch, false, false);
	else if (isEchoNote(note)) opnaCtrl_->keyOnSSG(ch, echoIndex(note));
	else if (note == Step::NOTE_KEY_CUT) opnaCtrl_->setNoteCutSSG(ch);
	else {
		bool ticked = false;
		if (!isDelayed) checkDelayEventsInTick(SoundSource::SSG, step, ch, ticked);
		// Unlike FM, the tick here does not depend on the flag from the delay check.
		opnaCtrl_->tickEvent(SoundSource::SSG, ch);
	}
	// A volume delay due at once still applies after a key-on, which clears one-shot volumes.
	if (counters(SoundSource::SSG, ch).volumeDelayCount == 0) fireVolumeDelay(SoundSource::SSG, ch);
}

// Rhythm steps use no instrument, and the note's pitch is not passed on: key-on and echo notes
// alike set the key-on flag, and key-off and key-cut both set the key-off flag.
void PlaybackManager::executeRhythmStepEvents(const Step& step, int ch, bool isDelayed)
{
	const int note = step.getNoteNumber();
	if (!isDelayed && note != Step::NOTE_NONE) clearDelayBeyondStepCounts(SoundSource::RHYTHM, ch);

	const int vol = step.getVolume();
	if (0 <= vol && vol <= 0x1F) opnaCtrl_->setVolumeRhythm(ch, vol);

	executeStoredEffects(SoundSource::RHYTHM, ch);

	if (isKeyOnNote(note) || isEchoNote(note)) opnaCtrl_->setKeyOnFlagRhythm(ch);
	else if (note == Step::NOTE_KEY_OFF || note == Step::NOTE_KEY_CUT) opnaCtrl_->setKeyOffFlagRhythm(ch);
	else {
		bool ticked = false;
		if (!isDelayed) checkDelayEventsInTick(SoundSource::RHYTHM, step, ch, ticked);
		opnaCtrl_->tickEvent(SoundSource::RHYTHM, ch);
	}
	// A volume delay due at once still applies after a key-on, which clears one-shot volumes.
	if (counters(SoundSource::RHYTHM, ch).volumeDelayCount == 0) fireVolumeDelay(SoundSource::RHYTHM, ch);
}

// Uses channel 0 throughout, for counters and effects alike, as this source has just one.
void PlaybackManager::executeADPCMStepEvents(const Step& step, bool isDelayed)
{
	const int note = step.getNoteNumber();
	if (!isDelayed && note != Step::NOTE_NONE) clearDelayBeyondStepCounts(SoundSource::ADPCM, 0);

	const int vol = step.getVolume();
	if (0 <= vol && vol <= 0xFF) opnaCtrl_->setVolumeADPCM(vol);

	const int instNum = step.getInstrumentNumber();
	if (instNum != -1) {
		if (auto im = instMan_.lock()) {
			auto inst = im->getInstrumentSharedPtr(instNum);
			// Two instrument types can play on this channel, each with its own setter; any other
			// type is ignored and the current instrument stays.
			if (inst && inst->getType() == InstrumentType::ADPCM) {
				opnaCtrl_->setInstrumentADPCM(std::static_pointer_cast<InstrumentADPCM>(inst));
			}
			else if (inst && inst->getType() == InstrumentType::Drumkit) {
				opnaCtrl_->setInstrumentDrumkit(std::static_pointer_cast<InstrumentDrumkit>(inst));
			}
		}
	}

	// As on the other sources, this step's effects must be in force before the key-on below.
	executeStoredEffects(SoundSource::ADPCM, 0);

	if (isKeyOnNote(note)) opnaCtrl_->keyOnADPCM(Note(note), false);
	else if (note == Step::NOTE_KEY_OFF) opnaCtrl_->keyOffADPCM(false, false);
	else if (isEchoNote(note)) opnaCtrl_->keyOnADPCM(echoIndex(note));
	else if (note == Step::NOTE_KEY_CUT) opnaCtrl_->setNoteCutADPCM();
	else {
		bool ticked = false;
		if (!isDelayed) checkDelayEventsInTick(SoundSource::ADPCM, step, 0, ticked);
		opnaCtrl_->tickEvent(SoundSource::ADPCM, 0);
	}
	// A volume delay due at once still applies after a key-on, which clears one-shot volumes.
	if (counters(SoundSource::ADPCM, 0).volumeDelayCount == 0) fireVolumeDelay(SoundSource::ADPCM, 0);
}
