/*
 * Turns notes, instrument sequences and effects into register writes for the three SSG channels.
 * Setters and effects mostly change channel state and raise need flags; key-on, tick and key-off
 * then run runSSGPass, which works through waveform, level, mixer and pitch in that order and
 * writes what the flags ask for. The channels share one mixer register, one noise period and one
 * envelope generator, so a write for one channel can change what another plays. Public methods
 * take stateMutex_, while the helpers expect it to be held already.
 */
#include "playback/opna_controller.h"

#include <algorithm>
#include <cmath>
#include "chip/opna.h"
#include "instrument/effect_iterator.h"
#include "instrument/instrument.h"

namespace
{
using Unit = InstrumentSequenceExtendUnit;

// Waveform codes.
enum Waveform : int
{
	// The codes 4 to 6 are the codes 1 to 3 plus 3 and use the same envelope shape, which
	// writeWaveformSSGToRegister relies on when it adds or subtracts 3.
	WF_NONE = -1,
	WF_SQUARE = 0,
	WF_TRIANGLE = 1,
	WF_SAW = 2,
	WF_INV_SAW = 3,
	WF_SQM_TRIANGLE = 4,
	WF_SQM_SAW = 5,
	WF_SQM_INV_SAW = 6,
};

// Register 13 shape of the hardware-envelope waveforms 1 to 3.
int shapeOfWaveform(int plain)
{
	switch (plain) {
	case WF_TRIANGLE: return 14;
	case WF_SAW: return 12;
	default: return 8;
	}
}

bool isPlainEnvelopeWave(int code) { return code >= WF_TRIANGLE && code <= WF_INV_SAW; }
bool isMaskedEnvelopeWave(int code) { return code >= WF_SQM_TRIANGLE && code <= WF_SQM_INV_SAW; }
// Under these codes the waveform leaves the level register and the envelope generator to the
// volume and the envelope sequence. The other codes occupy both.
bool isToneGeneratorFree(int code) { return code == WF_SQUARE || code == WF_NONE; }
bool sameSubdata(const Unit& a, const Unit& b) { return a.subdataType == b.subdataType && a.subdata == b.subdata; }

// Envelope code recorded by the auto envelope per register 13 shape 1 to 15.
constexpr int AUTO_ENV_SHAPE_TYPE[15] = {17, 17, 17, 21, 21, 21, 21, 16, 17, 18, 19, 20, 21, 22, 23};

int roundHalfAway(double v)
{
	return static_cast<int>(std::round(v));
}
}

/********** Reset **********/
void OPNAController::initSSG()
{
	// A set mixer bit closes its gate, so 0xFF silences tone and noise on the three channels. The
	// first key-on opens the tone gate again, because wfItem starts at WF_NONE and the change of
	// waveform raises needMixSet.
	mixerSSG_ = 0xFF;
	writeRegister(0x07, 0xFF);
	noisePeriodSSG_ = 0;
	writeRegister(0x06, 0);
	hardEnvPeriodHighSSG_ = 0;
	hardEnvPeriodLowSSG_ = 0;

	for (size_t i = 0; i < ssg_.size(); ++i) {
		SSGChannel& s = ssg_[i];
		s.ch = i;
		s.refInstSSG.reset();
		s.isKeyOn = s.hasKeyOnBefore = s.isInKeyOnProcess = false;
		s.echoBuf.clear();
		// Keeps writePitchSSG from computing a period out of a baseNote that no key-on has set
		// yet.
		s.isNoteUnset = true;
		s.isHardEnv = false;
		s.skipNextTick = false;
		s.wfIt.reset();
		s.envIt.reset();
		s.envNum = -1;
		s.tnIt.reset();
		s.arpIt.reset();
		s.ptIt.reset();
		s.vibIt.reset();
		s.treIt.reset();
		s.xVolSldIt.reset();
		s.nsIt.reset();
		s.volume = 15;
		s.oneshotVolume = -1;
		s.wfItem = Unit::makeOnlyDataUnit(WF_NONE);
		s.envItem = Unit::makeOnlyDataUnit(-1);
		s.needEnvSet = s.needSqMaskFreqSet = s.needAutoEnvSet = s.needMixSet = s.needToneSet = false;
		s.sumPitch = s.portaSpeed = s.volSld = s.sumVolSld = s.detune = s.fineDetune = s.sumNoteSld = s.transpose = 0;
		s.isArpEff = s.isTonePortamento = s.isToneNoiseEff = false;
	}
}

/********** Instruments and volumes **********/
void OPNAController::setInstrumentSSG(int ch, std::shared_ptr<InstrumentSSG> inst)
{
	Lock lock(stateMutex_);
	// A null instrument leaves the channel's present one in place.
	if (!inst) return;
	SSGChannel& s = ssg_[static_cast<size_t>(ch)];
	s.refInstSSG = inst;
	if (inst->getWaveformEnabled()) s.wfIt = inst->getWaveformSequenceIterator();
	else s.wfIt.reset();
	if (inst->getToneNoiseEnabled()) s.tnIt = inst->getToneNoiseSequenceIterator();
	else s.tnIt.reset();
	if (inst->getEnvelopeEnabled()) {
		s.envIt = inst->getEnvelopeSequenceIterator();
		s.envNum = inst->getEnvelopeNumber();
	}
	else {
		s.envIt.reset();
	}
	// A running arpeggio effect outranks the instrument's arpeggio, which is fetched in
	// setArpeggioEffectSSG when the effect ends.
	if (!s.isArpEff) {
		if (inst->getArpeggioEnabled()) s.arpIt = inst->getArpeggioSequenceIterator();
		else s.arpIt.reset();
	}
	if (inst->getPitchEnabled()) s.ptIt = inst->getPitchSequenceIterator();
	else s.ptIt.reset();
}

void OPNAController::updateInstrumentSSG(int instNum)
{
	Lock lock(stateMutex_);
	for (SSGChannel& s : ssg_) {
		const auto& inst = s.refInstSSG;
		if (!inst || !inst->isRegisteredWithManager() || inst->getNumber() != instNum) continue;
		// Apart from the envelope, an edit here can stop a sequence but not start one: a newly
		// enabled sequence waits for setInstrumentSSG.
		if (!inst->getWaveformEnabled()) s.wfIt.reset();
		if (!inst->getToneNoiseEnabled()) s.tnIt.reset();
		updateEnvelopeSSG(s);
		// A running arpeggio effect is not the instrument's: it goes on through the edit.
		if (!s.isArpEff && !inst->getArpeggioEnabled()) s.arpIt.reset();
		if (!inst->getPitchEnabled()) s.ptIt.reset();
	}
}

// The envelope switched on, off or to another number while a note is held acts on that note
// at once, as the FM editor's edits do: the held note is what the user listens to.
void OPNAController::updateEnvelopeSSG(SSGChannel& s)
{
	const auto& inst = s.refInstSSG;
	const bool sounding = s.isKeyOn && !s.isMute;
	if (!inst->getEnvelopeEnabled()) {
		if (!s.envIt) return;
		s.envIt.reset();
		if (!sounding) return;
		// A hardware step of the envelope left the level following the envelope generator.
		if (s.isHardEnv) {
			// Must be cleared before setRealVolumeSSG, which writes no level while isHardEnv is
			// set.
			s.isHardEnv = false;
			s.envItem = Unit::makeOnlyDataUnit(-1);
			s.needAutoEnvSet = false;
		}
		setRealVolumeSSG(s);
		return;
	}
	if (s.envIt && s.envNum == inst->getEnvelopeNumber()) return;  // already running: left alone
	s.envIt = inst->getEnvelopeSequenceIterator();
	s.envNum = inst->getEnvelopeNumber();
	if (!sounding) return;
	// Makes writeEnvelopeSSGToRegister treat this as a note start, so that a hardware step writes
	// its shape even if the recorded one is the same.
	s.isInKeyOnProcess = true;
	s.envIt.front();
	writeEnvelopeSSGToRegister(s);
	s.isInKeyOnProcess = false;
	// A hardware step whose period follows the note needs the pitch.
	if (s.needAutoEnvSet) writePitchSSG(s);
}

void OPNAController::setVolumeSSG(int ch, int volume)
{
	Lock lock(stateMutex_);
	if (volume < 0 || volume > 15) return;
	SSGChannel& s = ssg_[static_cast<size_t>(ch)];
	s.volume = volume;
	s.oneshotVolume = -1;
	// The flag is raised for a held note alone. After key-off, a pending request would make the
	// next tick write the level again and bring the silenced channel back.
	if (s.isKeyOn) s.needEnvSet = true;
}

void OPNAController::setOneshotVolumeSSG(int ch, int volume)
{
	Lock lock(stateMutex_);
	if (volume < 0 || volume > 15) return;
	SSGChannel& s = ssg_[static_cast<size_t>(ch)];
	// Replaces the channel volume until setVolumeSSG or a key-on that starts a fresh note puts -1
	// back.
	s.oneshotVolume = volume;
	if (s.isKeyOn) s.needEnvSet = true;
}

bool OPNAController::isMuteSSG(int ch) const
{
	Lock lock(stateMutex_);
	return ssg_[static_cast<size_t>(ch)].isMute;
}

void OPNAController::setMuteSSGState(int ch, bool isMute)
{
	Lock lock(stateMutex_);
	SSGChannel& s = ssg_[static_cast<size_t>(ch)];
	s.isMute = isMute;
	if (isMute) {
		// Written directly because the passes return early on a muted channel. Unmuting writes
		// nothing: the sound comes back with a later key-on.
		writeRegister(0x08 + ch, 0);
		s.isKeyOn = false;
	}
}

/********** Key on and off **********/
void OPNAController::keyOnSSG(int ch, const Note& note, bool isJam)
{
	Lock lock(stateMutex_);
	keyOnSSGImpl(ssg_[static_cast<size_t>(ch)], note, isJam);
}

// Expects the lock to be held. A muted channel returns before the push, so its notes do not enter
// the echo buffer.
void OPNAController::keyOnSSGImpl(SSGChannel& s, const Note& note, bool isJam)
{
	if (s.isMute) return;
	opna_->useSecondQueue = isJam;
	s.echoBuf.push(note);
	if (s.isTonePortamento && s.hasKeyOnBefore) {
		// Tone portamento keeps the old note as the starting point of the slide. The slide and
		// transpose offsets are moved into baseNote because they are zeroed below; otherwise the
		// pitch would jump back before sliding.
		s.baseNote.addPitch(s.sumNoteSld + s.transpose);
	}
	else {
		s.baseNote = note;
		s.isNoteUnset = false;
		s.sumPitch = 0;
		s.sumVolSld = 0;
		s.oneshotVolume = -1;
	}
	// A note slide that has already run belongs to the previous note and is dropped. One that has
	// not started yet is kept and begins with this note.
	if (s.nsIt && s.nsIt.hasStarted()) s.nsIt.reset();
	// The key-on pass calls writePitchSSG in any case, but the tone and envelope periods are
	// written there only if this flag is set.
	s.needToneSet = true;
	s.sumNoteSld = 0;
	s.transpose = 0;

	s.isInKeyOnProcess = true;
	setFrontSSGSequences(s);
	s.isInKeyOnProcess = false;

	// The pass above has already played the first step of the sequences for a jam note, so the
	// next tick is swallowed rather than moving them on early.
	s.skipNextTick = isJam;
	s.isKeyOn = true;
	s.hasKeyOnBefore = true;
	opna_->useSecondQueue = false;
}

void OPNAController::keyOnSSG(int ch, int echoBufIdx)
{
	Lock lock(stateMutex_);
	SSGChannel& s = ssg_[static_cast<size_t>(ch)];
	if (echoBufIdx >= 0 && s.echoBuf.size() > static_cast<size_t>(echoBufIdx)) {
		// Copied out first, because keyOnSSGImpl pushes the note into the same buffer while it
		// still reads its argument.
		const Note note = s.echoBuf.at(static_cast<size_t>(echoBufIdx));
		keyOnSSGImpl(s, note, false);
	}
	else {
		// With no such echo entry the call counts as an ordinary tick, so the sequences keep
		// moving.
		tickEventSSG(s);
	}
}

void OPNAController::retriggerKeyOnSSG(int ch, int volumeDiff)
{
	Lock lock(stateMutex_);
	SSGChannel& s = ssg_[static_cast<size_t>(ch)];
	if (!s.isKeyOn || s.isMute) return;
	// The change builds up over repeated retriggers, as the result becomes the new one-shot
	// volume. With volume 12 and a difference of -3, the first gives 9 and the second 6. The note,
	// the pitch sum and the slides are left alone.
	if (volumeDiff) s.oneshotVolume = std::clamp((s.oneshotVolume == -1 ? s.volume : s.oneshotVolume) + volumeDiff, 0, 15);
	s.isInKeyOnProcess = true;
	setFrontSSGSequences(s);
	s.isInKeyOnProcess = false;
}

void OPNAController::keyOffSSG(int ch, bool isJam, bool isForced)
{
	Lock lock(stateMutex_);
	SSGChannel& s = ssg_[static_cast<size_t>(ch)];
	// A channel already released gets a plain tick instead, so a second key-off does not start the
	// release over. A forced one goes through regardless and cuts the sound at once.
	if (isForced || s.isKeyOn) {
		opna_->useSecondQueue = isJam;
		releaseStartSSGSequences(s, isForced);
		s.skipNextTick = isJam;
		s.isKeyOn = false;
		opna_->useSecondQueue = false;
	}
	else {
		tickEventSSG(s);
	}
}

void OPNAController::setNoteCutSSG(int ch)
{
	Lock lock(stateMutex_);
	SSGChannel& s = ssg_[static_cast<size_t>(ch)];
	opna_->useSecondQueue = false;
	releaseStartSSGSequences(s, true);
	s.skipNextTick = false;
	s.isKeyOn = false;
}

/********** Sequence passes **********/
void OPNAController::setFrontSSGSequences(SSGChannel& s)
{
	if (s.isMute) return;
	runSSGPass(s, 1, false);
}

void OPNAController::tickEventSSG(SSGChannel& s)
{
	if (s.skipNextTick) {
		s.skipNextTick = false;
		return;
	}
	if (s.isMute) return;
	runSSGPass(s, 0, false);
}

void OPNAController::releaseStartSSGSequences(SSGChannel& s, bool isNoteCut)
{
	if (s.isMute) return;
	runSSGPass(s, 2, isNoteCut);
}

// Runs one step of the channel, with type 0 for a tick, 1 for key-on and 2 for release. The
// waveform comes first because its code decides whether the later stages may touch the level, the
// tone gate and the periods. Pitch comes last, as it needs the offsets and flags gathered by the
// stages before it.
void OPNAController::runSSGPass(SSGChannel& s, int type, bool isNoteCut)
{
	const int level = 0x08 + static_cast<int>(s.ch);

	// 1 waveform
	if (s.wfIt) {
		s.wfIt.step(type);
		writeWaveformSSGToRegister(s);
	}
	else if (type == 1) {
		// Without a waveform sequence the channel returns to square at key-on only, so dropping
		// the sequence does not change a note that is sounding.
		writeSquareWaveform(s);
	}
	// 2 tremolo, 3 volume slide, 4 extended volume slide
	if (s.treIt) {
		s.treIt.step(type);
		s.needEnvSet = true;
	}
	if (s.volSld) {
		// Runs on key-on passes too. keyOnSSGImpl zeroes the sum for a fresh note, so that note
		// already starts one slide step away from its volume.
		s.sumVolSld += s.volSld;
		s.needEnvSet = true;
	}
	if (s.xVolSldIt) {
		s.xVolSldIt.next();
		xslideVolumeSsg(s);
	}
	// 5 envelope
	if (type == 2) {
		if (s.envIt) {
			if (s.envIt.release() == -1 || isNoteCut) {
				s.envIt.end();
				// Writing 0 also clears bit 4, which takes the level out of envelope mode.
				// isHardEnv has to follow, or the next hardware step would not write 16 again.
				writeRegister(level, 0);
				s.needEnvSet = false;
				s.isHardEnv = false;
			}
			else {
				writeEnvelopeSSGToRegister(s);
			}
		}
		else {
			writeRegister(level, 0);
			s.needEnvSet = false;
			s.isHardEnv = false;
		}
	}
	else if (s.envIt) {
		s.envIt.step(type);
		writeEnvelopeSSGToRegister(s);
	}
	else if (type == 1 || s.needEnvSet) {
		// If a waveform or a hardware envelope drives the level, the register holds 16 and a plain
		// volume would break that mode, so the request is dropped.
		if (isToneGeneratorFree(s.wfItem.data) && !s.isHardEnv) setRealVolumeSSG(s);
		else s.needEnvSet = false;
	}
	// 6 tone/noise
	if (s.isToneNoiseEff) {
		// The effect goes before the instrument's sequence, and writeMixerSSGToRegisterByEffect
		// also detaches that sequence.
		writeMixerSSGToRegisterByEffect(s);
	}
	else if (s.tnIt) {
		s.tnIt.step(type);
		writeMixerSSGToRegisterBySequence(s);
	}
	else if (s.needMixSet) {
		writeMixerSSGToRegisterByNoReference(s);
	}
	// 7 arpeggio, 8 portamento, 9 pitch
	if (s.arpIt) {
		s.arpIt.step(type);
		checkRealToneByArpeggio(s.arpIt, s.echoBuf, s.baseNote, s.needToneSet);
	}
	checkPortamento(s.arpIt, s.portaSpeed, s.hasKeyOnBefore, s.isTonePortamento, s.echoBuf, s.baseNote, s.needToneSet);
	if (s.ptIt) {
		s.ptIt.step(type);
		checkRealToneByPitch(s.ptIt, s.sumPitch, s.needToneSet);
	}
	// 10 vibrato, 11 note slide
	if (s.vibIt) {
		s.vibIt.step(type);
		s.needToneSet = true;
	}
	// The slide's amounts are summed into sumNoteSld, so the offset reached stays after the slide
	// has run out, until the next key-on.
	if (s.nsIt && s.nsIt.step(type) != -1) {
		s.sumNoteSld += s.nsIt.data().data;
		s.needToneSet = true;
	}
	// 12 pitch
	if (type == 1 || s.needToneSet || s.needAutoEnvSet || s.needSqMaskFreqSet) writePitchSSG(s);
}

/********** Waveform **********/
void OPNAController::writeSquareWaveform(SSGChannel& s)
{
	if (s.wfItem.data != WF_SQUARE) {
		// The masked waveforms already have the tone gate open, so just the others need the mixer
		// written.
		if (!isMaskedEnvelopeWave(s.wfItem.data)) s.needMixSet = true;
		s.needToneSet = true;
		s.needEnvSet = true;
		s.needSqMaskFreqSet = false;
		s.wfItem = Unit::makeOnlyDataUnit(WF_SQUARE);
	}
	else if (s.isInKeyOnProcess) {
		s.needEnvSet = true;
		s.needToneSet = true;
	}
}

void OPNAController::writeWaveformSSGToRegister(SSGChannel& s)
{
	// With no current step the channel keeps the waveform it has.
	if (s.wfIt.position() == -1) return;
	const Unit u = s.wfIt.data();
	const int w = s.wfItem.data;
	const int level = 0x08 + static_cast<int>(s.ch);

	// Sets bit 4 of the level register so that it follows the envelope generator. Coming from
	// another envelope waveform the bit is set already, and the write is skipped except at key-on.
	auto enterEnvelopeMode = [&] {
		if (s.isHardEnv) s.isHardEnv = false;  // the level register already follows the envelope
		else if (w == WF_NONE || w == WF_SQUARE || s.isInKeyOnProcess) writeRegister(level, 16);
	};

	if (u.data == WF_SQUARE) {
		writeSquareWaveform(s);
	}
	else if (isPlainEnvelopeWave(u.data)) {
		const int shape = shapeOfWaveform(u.data);
		if (w == u.data) {
			// Nothing changes while the note is held. Writing register 13 again would restart the
			// envelope generator and be heard as a break in the wave.
			if (!s.isInKeyOnProcess && s.isKeyOn) {
				s.needEnvSet = false;
				return;
			}
			if (s.isInKeyOnProcess) writeRegister(0x0D, shape);
		}
		else {
			if (!isPlainEnvelopeWave(w)) s.needMixSet = true;
			// The masked partner already runs this shape, so going from code 4 to 1 leaves
			// register 13 alone, while going from 2 to 1 writes 14.
			if (w != u.data + 3 || s.isInKeyOnProcess) writeRegister(0x0D, shape);
		}
		enterEnvelopeMode();
		s.needToneSet = true;
		s.needEnvSet = s.needSqMaskFreqSet = false;
		s.wfItem = u;
		// Forgets the envelope's last hardware step, since the waveform has taken over the
		// generator. A later hardware step then differs from the record and writes its shape
		// again.
		s.envItem = Unit::makeOnlyDataUnit(-1);
	}
	else if (isMaskedEnvelopeWave(u.data)) {
		const int plain = u.data - 3;
		// The subdata must match as well, because a step with the same code may ask for another
		// mask period.
		if (w == u.data && sameSubdata(s.wfItem, u) && !s.isInKeyOnProcess && s.isKeyOn) {
			s.needEnvSet = false;
			return;
		}
		if (w == WF_NONE || isPlainEnvelopeWave(w)) s.needMixSet = true;
		const bool differs = !sameSubdata(s.wfItem, u);
		// A fixed mask period goes straight into the tone registers: 0x123 gives 0x23 low and 0x01
		// high. A ratio depends on the note, so it is left to writePitchSSG through
		// needSqMaskFreqSet.
		if (differs && u.subdataType != Unit::RatioSubdata) {
			const int period = u.subdata;
			writeRegister(static_cast<int>(2 * s.ch), period & 0xFF);
			writeRegister(static_cast<int>(2 * s.ch + 1), (period >> 8) & 0xFF);
			s.needSqMaskFreqSet = false;
		}
		else {
			s.needSqMaskFreqSet = differs;
		}
		if ((w != plain && w != u.data) || s.isInKeyOnProcess) writeRegister(0x0D, shapeOfWaveform(plain));
		enterEnvelopeMode();
		s.needEnvSet = false;
		s.needToneSet = true;
		s.wfItem = u;
		s.envItem = Unit::makeOnlyDataUnit(-1);
	}
}

/********** Envelope and level **********/
void OPNAController::writeEnvelopeSSGToRegister(SSGChannel& s)
{
	if (!isToneGeneratorFree(s.wfItem.data)) return;
	// Without a current step, the one thing left to do is a volume change that is still waiting.
	if (s.envIt.position() == -1) {
		if (s.needEnvSet) {
			if (s.isHardEnv) s.needEnvSet = false;
			else setRealVolumeSSG(s);
		}
		return;
	}

	const Unit u = s.envIt.data();
	if (u.data <= 15) {
		// Cleared before setRealVolumeSSG, which would otherwise skip the level write.
		s.isHardEnv = false;
		s.envItem = u;
		setRealVolumeSSG(s);
		return;
	}

	if (u.data > 23) return;  // no such shape

	if (!s.isHardEnv) {
		writeRegister(0x08 + static_cast<int>(s.ch), 16);
		s.isHardEnv = true;
	}
	// Codes 16 to 23 stand for shapes 8 to 15.
	const int shape = u.data - 8;
	// Period and shape are compared separately, because a write to register 13 restarts the
	// generator even with an unchanged value. A ratio waits for the note's tone period in
	// writePitchSSG; a fixed period is written here, before the shape. For example, 0x0234 puts
	// 0x34 in register 11 and 0x02 in register 12.
	if (!sameSubdata(u, s.envItem)) {
		s.envItem.subdataType = u.subdataType;
		s.envItem.subdata = u.subdata;
		if (u.subdataType == Unit::RatioSubdata) {
			s.needAutoEnvSet = true;
			if (u.data != s.envItem.data || s.isInKeyOnProcess) {
				writeRegister(0x0D, shape);
				s.envItem.data = u.data;
			}
		}
		else {
			writeRegister(0x0B, u.subdata & 0xFF);
			writeRegister(0x0C, (u.subdata >> 8) & 0xFF);
			s.needAutoEnvSet = false;
			if (u.data != s.envItem.data) {
				writeRegister(0x0D, shape);
				s.envItem.data = u.data;
			}
			else if (s.isInKeyOnProcess) {
				writeRegister(0x0D, shape);
			}
		}
	}
	else if (u.data != s.envItem.data || s.isInKeyOnProcess) {
		writeRegister(0x0D, shape);
		s.envItem.data = u.data;
		if (u.subdataType == Unit::RatioSubdata) s.needAutoEnvSet = true;
	}
	s.needEnvSet = false;
}

void OPNAController::setRealVolumeSSG(SSGChannel& s)
{
	if (!isToneGeneratorFree(s.wfItem.data) || s.isHardEnv) {
		s.needEnvSet = false;
		return;
	}
	int v = s.oneshotVolume == -1 ? s.volume : s.oneshotVolume;
	if (s.envIt) {
		const int e = s.envIt.data().data;
		// Envelope level 15 leaves the volume as it is and lower levels subtract: volume 12 with
		// level 10 gives 12 + 10 - 15 = 7.
		if (e >= 0 && e <= 15) v += e - 15;
	}
	if (s.treIt) v += s.treIt.data().data;
	v += s.sumVolSld;
	// The clamp also keeps the value below 16, so it cannot switch on envelope mode.
	writeRegister(0x08 + static_cast<int>(s.ch), std::clamp(v, 0, 15));
	s.needEnvSet = false;
}

/********** Mixer **********/
void OPNAController::writeMixerSSGToRegisterByNoReference(SSGChannel& s)
{
	const uint8_t toneBit = static_cast<uint8_t>(1 << s.ch);
	// A plain envelope waveform makes its sound through the level alone, so the square tone is
	// gated off. The noise gate stays as it was.
	if (isPlainEnvelopeWave(s.wfItem.data)) mixerSSG_ |= toneBit;
	else mixerSSG_ &= static_cast<uint8_t>(~toneBit);
	writeRegister(0x07, mixerSSG_);
	s.needMixSet = false;
}

void OPNAController::writeMixerSSGToRegisterBySequence(SSGChannel& s)
{
	const int code = s.tnIt.position() == -1 ? -1 : s.tnIt.data().data;
	// Without a usable code the gates stay as they are, unless a waveform change still needs the
	// tone gate put right.
	if (code < 0 || code > 65) {
		if (s.needMixSet) writeMixerSSGToRegisterByNoReference(s);
		return;
	}
	const uint8_t toneBit = static_cast<uint8_t>(1 << s.ch);
	const uint8_t noiseBit = static_cast<uint8_t>(1 << (s.ch + 3));
	const bool toneWanted = !isPlainEnvelopeWave(s.wfItem.data);
	bool tone = false;
	bool noise = false;
	int noisePeriod = -1;
	// Code 0 is tone alone and 65 neither. Codes 1 to 32 are noise alone with period 32 - code, so
	// 1 gives 31 and 32 gives 0. Codes 33 to 64 add the tone and use 64 - code, so 40 gives 24.
	if (code == 0) {
		tone = toneWanted;
	}
	else if (code == 65) {
	}
	else if (code > 32) {
		tone = toneWanted;
		noise = true;
		noisePeriod = 64 - code;
	}
	else {
		noise = true;
		noisePeriod = 32 - code;
	}
	// There is one noise period for the three channels, so the last channel to set it decides for
	// the others too.
	if (noisePeriod >= 0 && noisePeriod != noisePeriodSSG_) {
		noisePeriodSSG_ = static_cast<uint8_t>(noisePeriod);
		writeRegister(0x06, noisePeriod);
	}
	const uint8_t prev = mixerSSG_;
	if (tone) mixerSSG_ &= static_cast<uint8_t>(~toneBit);
	else mixerSSG_ |= toneBit;
	if (noise) mixerSSG_ &= static_cast<uint8_t>(~noiseBit);
	else mixerSSG_ |= noiseBit;
	if (mixerSSG_ != prev) writeRegister(0x07, mixerSSG_);
	s.needMixSet = false;
}

void OPNAController::writeMixerSSGToRegisterByEffect(SSGChannel& s)
{
	// setToneNoiseMixSSG has already changed the bits in mixerSSG_. The sequence is dropped so
	// that its next step does not undo them.
	s.tnIt.reset();
	writeRegister(0x07, mixerSSG_);
	s.isToneNoiseEff = false;
	s.needMixSet = false;
}

/********** Pitch **********/
void OPNAController::writePitchSSG(SSGChannel& s)
{
	// The flags stay raised here, so the request is still waiting when the first note arrives.
	if (s.isNoteUnset) return;
	int p = s.sumPitch;
	if (s.vibIt) p += s.vibIt.data().data;
	Note n;
	n.evaluateState(s.baseNote.getOctave(), s.baseNote.getName(),
					s.baseNote.getPitch() + p + s.detune + s.sumNoteSld + s.transpose);
	const int idx = n.getPitchIndex();
	const int ch = static_cast<int>(s.ch);

	auto writeEnvelopePeriod = [&](int ep) {
		writeRegister(0x0B, ep & 0xFF);
		writeRegister(0x0C, (ep >> 8) & 0xFF);
	};
	const bool ratioMask = s.wfItem.subdataType == Unit::RatioSubdata;
	switch (s.wfItem.data) {
	case WF_SQUARE:
	{
		const int tp = note_utils::calculateSSGSquareTP(idx, s.fineDetune);
		if (s.needToneSet) {
			writeRegister(2 * ch, tp & 0xFF);
			writeRegister(2 * ch + 1, (tp >> 8) & 0xFF);
			// An automatic envelope follows the tone, so a new tone period means a new envelope
			// period even if needAutoEnvSet is clear.
			writeAutoEnvelopePitchSSG(s, tp);
		}
		else if (s.needAutoEnvSet) {
			writeAutoEnvelopePitchSSG(s, tp);
		}
		break;
	}
	case WF_TRIANGLE:
		if (s.needToneSet) writeEnvelopePeriod(note_utils::calculateSSGTriangleEP(idx, s.fineDetune));
		break;
	case WF_SAW:
	case WF_INV_SAW:
		if (s.needToneSet) writeEnvelopePeriod(note_utils::calculateSSGSawEP(idx, s.fineDetune));
		break;
	case WF_SQM_TRIANGLE:
	case WF_SQM_SAW:
	case WF_SQM_INV_SAW:
	{
		const bool tri = s.wfItem.data == WF_SQM_TRIANGLE;
		const int ep = tri ? note_utils::calculateSSGTriangleEP(idx, s.fineDetune) : note_utils::calculateSSGSawEP(idx, s.fineDetune);
		if (s.needToneSet) {
			writeEnvelopePeriod(ep);
			// The mask tone is derived from the envelope period and must move with it. A fixed
			// mask period stays where writeWaveformSSGToRegister put it.
			if (ratioMask) writeSquareMaskPitchSSG(s, ep, tri);
		}
		else if (s.needSqMaskFreqSet && ratioMask) {
			writeSquareMaskPitchSSG(s, ep, tri);
		}
		break;
	}
	default:
		break;
	}
	s.needToneSet = s.needAutoEnvSet = s.needEnvSet = s.needSqMaskFreqSet = false;
}

void OPNAController::writeAutoEnvelopePitchSSG(SSGChannel& s, double tonePeriod)
{
	// The tone repeats every 16 clock units per period step and one envelope ramp every 256, hence
	// the 16. Codes 18 and 22 are the triangle shapes 10 and 14, whose cycle takes two ramps,
	// hence 32. Tone period 400 at ratio 1:1 gives 25, or 12.5 rounded to 13 for a triangle.
	const int f = (s.envItem.data == 18 || s.envItem.data == 22) ? 32 : 16;
	int ep = 0;
	if (s.envItem.subdataType == Unit::RatioSubdata) {
		int a = 0;
		int b = 0;
		s.envItem.getSubdataAsRatio(a, b);
		if (b == 0) return;  // a ratio from file data may have no denominator: no period
		ep = roundHalfAway(a * tonePeriod / (f * b));
	}
	else if (s.envItem.subdataType == Unit::ShiftSubdata) {
		int shift = 0;
		s.envItem.getSubdataAsShift(shift);
		const uint32_t v = static_cast<uint32_t>(roundHalfAway(tonePeriod / f)) & 0xFFFF;
		// Shifts from file data may be far out of range; 16 places and more clear every bit.
		if (shift >= 4) {
			const int by = std::min(shift - 4, 16);
			ep = static_cast<int>(v >> by);
		}
		else {
			const int by = std::min(4 - shift, 16);
			ep = static_cast<int>((v << by) & 0xFFFF);
		}
	}
	else {
		// Other kinds of subdata do not depend on the note, so the period registers are left
		// alone.
		return;
	}
	writeRegister(0x0B, ep & 0xFF);
	writeRegister(0x0C, (ep >> 8) & 0xFF);
}

void OPNAController::writeSquareMaskPitchSSG(SSGChannel& s, double envelopePeriod, bool isTriangle)
{
	int a = 0;
	int b = 0;
	s.wfItem.getSubdataAsRatio(a, b);
	if (b == 0) return;  // no denominator: leave the tone period as it is
	// The reverse of the ratio step in writeAutoEnvelopePitchSSG: envelope period 100 at ratio 1:2
	// gives a tone period of 16 * 1 * 100 / 2 = 800, or 1600 for a triangle.
	const int tp = roundHalfAway((isTriangle ? 32 : 16) * a * envelopePeriod / b);
	const int ch = static_cast<int>(s.ch);
	writeRegister(2 * ch, tp & 0xFF);
	writeRegister(2 * ch + 1, (tp >> 8) & 0xFF);
}

void OPNAController::xslideVolumeSsg(SSGChannel& s)
{
	if (slideVolume(s.volume, s.oneshotVolume, s.xVolSldIt.data().data, 15)) s.needEnvSet = true;
}

/********** Effects **********/
void OPNAController::setArpeggioEffectSSG(int ch, int second, int third)
{
	Lock lock(stateMutex_);
	SSGChannel& s = ssg_[static_cast<size_t>(ch)];
	if (second || third) {
		s.arpIt = std::make_unique<ArpeggioEffectIterator>(second, third);
		s.isArpEff = true;
	}
	else {
		if (s.refInstSSG && s.refInstSSG->getArpeggioEnabled()) s.arpIt = s.refInstSSG->getArpeggioSequenceIterator();
		else s.arpIt.reset();
		s.isArpEff = false;
	}
}

void OPNAController::setPortamentoEffectSSG(int ch, int change, bool isTonePortamento)
{
	Lock lock(stateMutex_);
	SSGChannel& s = ssg_[static_cast<size_t>(ch)];
	s.portaSpeed = change;
	// A change of 0 ends tone portamento too, so the next key-on takes its note directly.
	s.isTonePortamento = change != 0 && isTonePortamento;
}

void OPNAController::setVibratoEffectSSG(int ch, int period, int depth)
{
	Lock lock(stateMutex_);
	SSGChannel& s = ssg_[static_cast<size_t>(ch)];
	setWavingEffect(s.vibIt, period, depth);
}

void OPNAController::setTremoloEffectSSG(int ch, int period, int depth)
{
	Lock lock(stateMutex_);
	SSGChannel& s = ssg_[static_cast<size_t>(ch)];
	setWavingEffect(s.treIt, period, depth);
}

void OPNAController::setVolumeSlideSSG(int ch, int depth, bool isUp)
{
	Lock lock(stateMutex_);
	ssg_[static_cast<size_t>(ch)].volSld = isUp ? depth : -depth;
}

void OPNAController::setXVolumeSlideSSG(int ch, int factor)
{
	Lock lock(stateMutex_);
	SSGChannel& s = ssg_[static_cast<size_t>(ch)];
	if (factor) s.xVolSldIt = std::make_unique<XVolumeSlideEffectIterator>(factor, 8);
	else s.xVolSldIt.reset();
}

void OPNAController::setDetuneSSG(int ch, int pitch)
{
	Lock lock(stateMutex_);
	SSGChannel& s = ssg_[static_cast<size_t>(ch)];
	s.detune = pitch;
	s.needToneSet = true;
}

void OPNAController::setFineDetuneSSG(int ch, int value)
{
	Lock lock(stateMutex_);
	SSGChannel& s = ssg_[static_cast<size_t>(ch)];
	s.fineDetune = value;
	s.needToneSet = true;
}

void OPNAController::setNoteSlideSSG(int ch, int speed, int seminote)
{
	Lock lock(stateMutex_);
	SSGChannel& s = ssg_[static_cast<size_t>(ch)];
	setNoteSlideEffect(s.nsIt, speed, seminote);
}

void OPNAController::setTransposeEffectSSG(int ch, int seminote)
{
	Lock lock(stateMutex_);
	SSGChannel& s = ssg_[static_cast<size_t>(ch)];
	// Calls add up until the next key-on: 12 and then -5 leave the note 7 semitones higher.
	s.transpose += seminote * Note::SEMITONE_PITCH;
	s.needToneSet = true;
}

void OPNAController::setToneNoiseMixSSG(int ch, int value)
{
	Lock lock(stateMutex_);
	SSGChannel& s = ssg_[static_cast<size_t>(ch)];
	const uint8_t toneBit = static_cast<uint8_t>(1 << ch);
	const uint8_t noiseBit = static_cast<uint8_t>(1 << (ch + 3));
	// Bit 0 of value opens the tone and bit 1 the noise, so 3 opens both. The register is written
	// in the channel's next pass, or earlier if another channel writes the shared mixer first.
	if (value & 1) mixerSSG_ &= static_cast<uint8_t>(~toneBit);
	else mixerSSG_ |= toneBit;
	if (value & 2) mixerSSG_ &= static_cast<uint8_t>(~noiseBit);
	else mixerSSG_ |= noiseBit;
	s.isToneNoiseEff = true;
}

void OPNAController::setNoisePitchSSG(int, int pitch)
{
	Lock lock(stateMutex_);
	// A higher pitch means a shorter period: 0 gives 31 and 31 gives 0. The mask wraps values
	// beyond that, so 32 gives 31 again. The channel is ignored because the noise generator is
	// shared.
	noisePeriodSSG_ = static_cast<uint8_t>((31 - pitch) & 0x1F);
	writeRegister(0x06, noisePeriodSSG_);
}

void OPNAController::setHardEnvelopePeriod(int ch, bool isHigh, int period)
{
	Lock lock(stateMutex_);
	SSGChannel& s = ssg_[static_cast<size_t>(ch)];
	if (isHigh) hardEnvPeriodHighSSG_ = period;
	else hardEnvPeriodLowSSG_ = period;
	if (s.isHardEnv && s.envItem.subdataType == Unit::RawSubdata) {
		const int old = s.envItem.subdata;
		// Replaces one byte and keeps the other: 0x0234 with a high byte of 5 becomes 0x0534.
		// Recording it in envItem keeps later comparisons in step with the chip.
		const int value = isHigh ? ((period & 0xFF) << 8 | (old & 0xFF)) : ((old & 0xFF00) | (period & 0xFF));
		s.envItem = Unit::makeRawUnit(s.envItem.data, value);
		writeRegister(isHigh ? 0x0C : 0x0B, period);
	}
}

void OPNAController::setAutoEnvelopeSSG(int ch, int shift, int shape)
{
	Lock lock(stateMutex_);
	SSGChannel& s = ssg_[static_cast<size_t>(ch)];
	if (shape < 0 || shape > 15) return;
	if (shape) {
		// For shapes 8 to 15 the code is the shape plus 8, the same coding that
		// writeEnvelopeSSGToRegister reads from the envelope sequence.
		const int code = AUTO_ENV_SHAPE_TYPE[shape - 1];
		if (!s.isMute) writeRegister(0x08 + ch, 16);
		s.isHardEnv = true;
		// A shift of -8 selects the period kept by setHardEnvelopePeriod. Other shifts have the
		// period worked out from the tone in the next pass.
		if (shift == -8) {
			s.envItem = Unit::makeRawUnit(code, (hardEnvPeriodHighSSG_ & 0xFF) << 8 | (hardEnvPeriodLowSSG_ & 0xFF));
			writeRegister(0x0C, hardEnvPeriodHighSSG_);
			writeRegister(0x0B, hardEnvPeriodLowSSG_);
			s.needEnvSet = s.needAutoEnvSet = false;
		}
		else {
			s.envItem = Unit::makeShiftUnit(code, shift);
			s.needEnvSet = s.needAutoEnvSet = true;
		}
		writeRegister(0x0D, shape);
	}
	else {
		s.isHardEnv = false;
		s.envItem = Unit::makeOnlyDataUnit(-1);
		s.needEnvSet = true;
		s.needAutoEnvSet = false;
	}
	// Applies when the effect is switched off as well: the instrument's envelope stays detached
	// until setInstrumentSSG or updateEnvelopeSSG attaches it again.
	s.envIt.reset();
}

void OPNAController::haltSequencesSSG(int ch)
{
	Lock lock(stateMutex_);
	SSGChannel& s = ssg_[static_cast<size_t>(ch)];
	// The iterators are ended but stay attached, so a later key-on pass can start them over. The
	// plain volume slide and portamento speed are not sequences and go on.
	if (s.wfIt) s.wfIt.end();
	if (s.treIt) s.treIt.end();
	if (s.envIt) s.envIt.end();
	if (s.tnIt) s.tnIt.end();
	for (BaseCursor* it : {&s.arpIt, &s.ptIt, &s.vibIt, &s.nsIt, &s.xVolSldIt})
		if (*it) it->end();
}

/********** Queries **********/
bool OPNAController::isKeyOnSSG(int ch) const
{
	Lock lock(stateMutex_);
	return ssg_[static_cast<size_t>(ch)].isKeyOn;
}

bool OPNAController::isTonePortamentoSSG(int ch) const
{
	Lock lock(stateMutex_);
	return ssg_[static_cast<size_t>(ch)].isTonePortamento;
}

Note OPNAController::getSSGLatestNote(int ch) const
{
	Lock lock(stateMutex_);
	return ssg_[static_cast<size_t>(ch)].echoBuf.latest();
}
