/*
 * Drives the OPNA's single ADPCM voice: it copies samples into the chip's memory, plays them for
 * an instrument or a drum kit, and moves level, pan and pitch tick by tick. Key-on, tick and
 * key-off all end in runADPCMPass, which steps the sequences and effects, adds up their results
 * and writes the registers. Setters mostly store a value and raise needEnvSetADPCM_ or
 * needToneSetADPCM_, so the change reaches the chip in the next pass. Cached start and stop
 * addresses save register writes and must stay equal to what the chip holds. Initialisation and
 * the inner helpers take no lock themselves, unlike the setters and queries.
 */
#include "playback/opna_controller.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include "chip/opna.h"
#include "instrument/effect_iterator.h"
#include "instrument/instrument.h"

namespace
{
// Marks a cached address as unknown. No real block number equals it, so the next trigger is sure
// to write the address registers.
constexpr size_t NO_ADDRESS = static_cast<size_t>(-1);

// Delta-N of a pitch offset (1/32 semitones) from a root delta-N, on the chip's 16 bits.
int deltaNOf(int rootDeltaN, int pitchDiff, int fineDetune)
{
	// 384 steps make an octave (12 semitones of 32). A root of 10000 with an offset of 384 gives
	// 20000, and a fine detune of 5 makes it 20005. Five octaves up would be 320000, which the
	// clamp holds at 65535 instead of letting it wrap to a low pitch.
	const double d = std::round(rootDeltaN * std::pow(2.0, pitchDiff / 384.0)) + fineDetune;
	return static_cast<int>(std::clamp(d, 0.0, 65535.0));
}
}

/********** Sample memory **********/
bool OPNAController::storeSampleADPCM(const std::vector<uint8_t>& sample, size_t& startAddress, size_t& stopAddress)
{
	Lock lock(stateMutex_);
	// Addresses are counted in blocks of 32 bytes, and this is the last block that exists. With
	// 262144 bytes of memory it is 8191.
	const size_t limit = (opna_->getDRAMSize() - 1) / 32;
	if (sample.empty()) return false;  // nothing to play, and no block to claim for it
	const size_t start = storePointADPCM_;
	// The stop block is inclusive: 32 bytes end in the start block itself, while 33 bytes give 32
	// / 32 = 1 and take a second block.
	const size_t stop = start + (sample.size() - 1) / 32;
	// A sample that does not fit whole is not stored: a cut one would play other data.
	if (start > limit || stop > limit) return false;

	// The write mode is saved before it is forced and put back after the transfer, so the caller's
	// setting survives. Both early returns come before this point and leave the mode alone.
	const bool immediate = opna_->isImmediateWriteMode();
	opna_->setImmediateWriteMode(true);
	writeRegister(0x110, 0x80);
	writeRegister(0x100, 0x61);
	writeRegister(0x100, 0x60);
	writeRegister(0x101, 0x02);
	writeRegister(0x10C, static_cast<int>(limit & 0xFF));
	// This is the high byte of the same limit, since 8192 is 32 * 256. For 262144 bytes the limit
	// 8191 is 0x1FFF: 0xFF goes to 0x10C and 31, or 0x1F, to this register.
	writeRegister(0x10D, static_cast<int>((opna_->getDRAMSize() - 1) / 8192));
	writeRegister(0x102, static_cast<int>(start & 0xFF));
	writeRegister(0x103, static_cast<int>((start >> 8) & 0xFF));
	writeRegister(0x104, static_cast<int>(stop & 0xFF));
	writeRegister(0x105, static_cast<int>((stop >> 8) & 0xFF));
	// The data goes out one byte at a time through a single register, so the start and stop bounds
	// have to be in place before the first byte.
	for (uint8_t b : sample) writeRegister(0x108, b);
	writeRegister(0x100, 0x00);
	writeRegister(0x110, 0x80);
	opna_->setImmediateWriteMode(immediate);

	// The next sample begins in the block after this one. The store point moves only on success,
	// so a refused sample uses up no memory.
	storePointADPCM_ = stop + 1;
	// The address registers now hold this sample's bounds, not the cached ones.
	startAddrADPCM_ = stopAddrADPCM_ = NO_ADDRESS;
	// The caller's two addresses are written only on success; after a false return they still hold
	// their old values.
	startAddress = start;
	stopAddress = stop;
	return true;
}

// Nothing is erased in the chip. Only the store point returns to block 0, so the next stored
// sample overwrites the old data, and block addresses handed out earlier no longer belong to their
// samples.
void OPNAController::clearSamplesADPCM()
{
	Lock lock(stateMutex_);
	storePointADPCM_ = 0;
	startAddrADPCM_ = stopAddrADPCM_ = NO_ADDRESS;
}

// Counts whole blocks, so a 33-byte sample adds 64 bytes.
size_t OPNAController::getADPCMStoredSize() const
{
	Lock lock(stateMutex_);
	return storePointADPCM_ * 32;
}

/********** Reset **********/
void OPNAController::initADPCM()
{
	// The mute state is not part of this reset and carries over. The base note is not cleared
	// either; isNoteUnsetADPCM_ keeps writePitchADPCM from using it before the first key-on.
	refInstADPCM_.reset();
	refInstKit_.reset();
	isKeyOnADPCM_ = hasKeyOnBeforeADPCM_ = false;
	echoBufADPCM_.clear();
	isNoteUnsetADPCM_ = true;
	// Only the cached pan changes here. The chip receives it with the next sample start, which
	// writes panADPCM_ every time.
	panADPCM_ = 0xC0;
	volADPCM_ = 255;
	oneshotVolADPCM_ = -1;
	skipNextTickADPCM_ = needEnvSetADPCM_ = needToneSetADPCM_ = hasStartRequestedKit_ = false;
	startAddrADPCM_ = stopAddrADPCM_ = NO_ADDRESS;
	repeatStartAddrsADPCM_.clear();
	panItADPCM_.reset();
	envItADPCM_.reset();
	arpItADPCM_.reset();
	ptItADPCM_.reset();
	vibItADPCM_.reset();
	treItADPCM_.reset();
	xVolSldItADPCM_.reset();
	nsItADPCM_.reset();
	sumPitchADPCM_ = portaSpeedADPCM_ = volSldADPCM_ = sumVolSldADPCM_ = 0;
	detuneADPCM_ = fineDetuneADPCM_ = sumNoteSldADPCM_ = transposeADPCM_ = 0;
	isArpEffADPCM_ = isTonePortamentoADPCM_ = false;

	writeRegister(0x100, 0xA1);
	const size_t size = opna_->getDRAMSize();
	writeRegister(0x10C, static_cast<int>(((size - 1) / 32) & 0xFF));
	writeRegister(0x10D, static_cast<int>((size - 1) / 8192));
}

/********** Instruments and volumes **********/
bool OPNAController::hasInstrumentOrKitADPCM() const
{
	// At most one of the two is set, because each instrument setter clears the other reference.
	return refInstADPCM_ || refInstKit_;
}

// Attaches fresh iterators for the sequences the instrument enables and drops those it does not. A
// running arpeggio effect keeps its iterator. A null instrument changes nothing.
void OPNAController::setInstrumentADPCM(std::shared_ptr<InstrumentADPCM> inst)
{
	Lock lock(stateMutex_);
	if (!inst) return;
	refInstADPCM_ = inst;
	refInstKit_.reset();
	if (inst->getEnvelopeEnabled()) envItADPCM_ = inst->getEnvelopeSequenceIterator();
	else envItADPCM_.reset();
	if (!isArpEffADPCM_) {
		if (inst->getArpeggioEnabled()) arpItADPCM_ = inst->getArpeggioSequenceIterator();
		else arpItADPCM_.reset();
	}
	if (inst->getPitchEnabled()) ptItADPCM_ = inst->getPitchSequenceIterator();
	else ptItADPCM_.reset();
	if (inst->getPanEnabled()) panItADPCM_ = inst->getPanSequenceIterator();
	else panItADPCM_.reset();
}

// Follows an edit of the current instrument by removing iterators of sequences that were switched
// off. A sequence switched on by the edit is picked up only when the instrument is set again.
void OPNAController::updateInstrumentADPCM(int instNum)
{
	Lock lock(stateMutex_);
	const auto& inst = refInstADPCM_;
	if (!inst || !inst->isRegisteredWithManager() || inst->getNumber() != instNum) return;
	if (!inst->getEnvelopeEnabled()) envItADPCM_.reset();
	// A running arpeggio effect is not the instrument's: it goes on through the edit.
	if (!isArpEffADPCM_ && !inst->getArpeggioEnabled()) arpItADPCM_.reset();
	if (!inst->getPitchEnabled()) ptItADPCM_.reset();
	if (!inst->getPanEnabled()) panItADPCM_.reset();
}

void OPNAController::setInstrumentDrumkit(std::shared_ptr<InstrumentDrumkit> inst)
{
	Lock lock(stateMutex_);
	if (!inst) return;
	refInstKit_ = inst;
	refInstADPCM_.reset();
	envItADPCM_.reset();
	// A kit plays no arpeggio: an arpeggio effect ends here with its flag, so the next instrument's own plays.
	arpItADPCM_.reset();
	isArpEffADPCM_ = false;
	ptItADPCM_.reset();
	panItADPCM_.reset();
}

void OPNAController::updateInstrumentDrumkit(int, int)
{
	// The kit's settings are read at every use.
}

// A volume outside 0 to 255 is ignored altogether, so a one-shot volume in force also stays. With
// the key off nothing is flagged, because a key-on pass works out the level anyway.
void OPNAController::setVolumeADPCM(int volume)
{
	Lock lock(stateMutex_);
	if (volume < 0 || volume > 255) return;
	volADPCM_ = volume;
	oneshotVolADPCM_ = -1;
	if (isKeyOnADPCM_) needEnvSetADPCM_ = true;
}

// Overrides volADPCM_ without losing it: the override ends at the next key-on that is not a glide,
// or when a volume is set. The value -1 means there is none.
void OPNAController::setOneshotVolumeADPCM(int volume)
{
	Lock lock(stateMutex_);
	if (volume < 0 || volume > 255) return;
	oneshotVolADPCM_ = volume;
	if (isKeyOnADPCM_) needEnvSetADPCM_ = true;
}

bool OPNAController::isMuteADPCM() const
{
	Lock lock(stateMutex_);
	return isMuteADPCM_;
}

// Muting silences the level register at once and drops the key-on state. Unmuting writes nothing,
// so the voice is heard again from the next key-on. While muted, the pass functions return before
// stepping anything.
void OPNAController::setMuteADPCMState(bool isMute)
{
	Lock lock(stateMutex_);
	isMuteADPCM_ = isMute;
	if (isMute) {
		writeRegister(0x10B, 0);
		isKeyOnADPCM_ = false;
	}
}

/********** Samples **********/
void OPNAController::triggerSamplePlayADPCM(size_t startAddress, size_t stopAddress, bool isRepeated)
{
	// Both addresses are block numbers, the stop block included. The chip is put in its stopped
	// state before the bounds change and is started again only once they are complete.
	writeRegister(0x100, 0x21);
	// The comparison is valid only while the cache matches the registers, so code that writes
	// 0x102 to 0x105 elsewhere must update the cache or set it to NO_ADDRESS.
	if (startAddress != startAddrADPCM_) {
		writeRegister(0x102, static_cast<int>(startAddress & 0xFF));
		writeRegister(0x103, static_cast<int>((startAddress >> 8) & 0xFF));
		startAddrADPCM_ = startAddress;
	}
	if (stopAddress != stopAddrADPCM_) {
		writeRegister(0x104, static_cast<int>(stopAddress & 0xFF));
		writeRegister(0x105, static_cast<int>((stopAddress >> 8) & 0xFF));
		stopAddrADPCM_ = stopAddress;
	}
	writeRegister(0x100, isRepeated ? 0xB0 : 0xA0);
	// stopSampleADPCM clears the pan bits in this register without touching panADPCM_, so each
	// start has to bring them back or the sample would stay silent.
	writeRegister(0x101, panADPCM_ | 2);
}

// Cuts both output sides first, then stops playback. The pan cache is left alone on purpose of the
// next start, which writes it again.
void OPNAController::stopSampleADPCM()
{
	writeRegister(0x101, 0x02);
	writeRegister(0x100, 0xA1);
}

// A kit uses transposition to pick another key, not to bend the pitch. An offset of -33 gives -1
// key and -31 gives 0. The result is clamped, so it is a valid index for the kit lookups.
int OPNAController::kitKeyADPCM()
{
	const int t = transposeADPCM_ / Note::SEMITONE_PITCH;  // truncated toward zero
	return std::clamp(baseNoteADPCM_.getNoteNumber() + t, 0, Note::NOTE_NUMBER_RANGE - 1);
}

void OPNAController::startNoteSampleADPCM()
{
	// Only the newest note's loop start may move the start register.
	repeatStartAddrsADPCM_.clear();
	// Bit 1 of flag says the sample has a loop start, bit 2 that it has a loop end. The range
	// values are block offsets from the sample's start.
	int flag = 0;
	size_t start = 0;
	size_t stop = 0;
	SampleRepeatRange range;
	bool repeatable = false;
	if (refInstADPCM_) {
		flag = refInstADPCM_->getSampleRepeatFlag();
		start = static_cast<size_t>(refInstADPCM_->getSampleStartAddress());
		stop = static_cast<size_t>(refInstADPCM_->getSampleStopAddress());
		range = refInstADPCM_->getSampleRepeatRange();
		repeatable = refInstADPCM_->isSampleRepeatable();
	}
	else if (refInstKit_) {
		const int key = kitKeyADPCM();
		// A key without a sample starts nothing. Callers have already stopped the previous sound,
		// so the voice stays silent.
		if (!refInstKit_->getSampleEnabled(key)) return;
		flag = refInstKit_->getSampleRepeatFlag(key);
		start = static_cast<size_t>(refInstKit_->getSampleStartAddress(key));
		stop = static_cast<size_t>(refInstKit_->getSampleStopAddress(key));
		range = refInstKit_->getSampleRepeatRange(key);
		repeatable = refInstKit_->isSampleRepeatable(key);
	}
	else {
		return;
	}
	// With a loop end, the first playback stops there and not at the sample's end. For start 100,
	// stop 200 and a range of 10 to 50, blocks 100 to 150 are triggered.
	if (flag & 2) triggerSamplePlayADPCM(start, start + static_cast<size_t>(range.last), repeatable);
	else triggerSamplePlayADPCM(start, stop, repeatable);
	// The loop start is only queued here and a later tick writes it, so the part before it is
	// heard once. In the example above, repeats begin at block 110.
	if (flag & 1) repeatStartAddrsADPCM_.push_back(start + static_cast<size_t>(range.first));
}

/********** Key on and off **********/
void OPNAController::keyOnADPCM(const Note& note, bool isJam)
{
	Lock lock(stateMutex_);
	keyOnADPCMImpl(note, isJam);
}

// Shared by both key-on forms, which hold the lock. The pass runs before the sample starts, so the
// note's pitch and level are already in the registers when sound begins.
void OPNAController::keyOnADPCMImpl(const Note& note, bool isJam)
{
	if (isMuteADPCM_ || !hasInstrumentOrKitADPCM()) return;
	opna_->useSecondQueue = isJam;
	echoBufADPCM_.push(note);
	const bool isGlide = isTonePortamentoADPCM_ && hasKeyOnBeforeADPCM_;
	if (isGlide) {
		// A glide keeps the old base note as its starting pitch. The slide and transposition sums
		// are folded into it because they are zeroed below; otherwise the pitch would jump back
		// before gliding.
		baseNoteADPCM_.addPitch(sumNoteSldADPCM_ + transposeADPCM_);
	}
	else {
		baseNoteADPCM_ = note;
		isNoteUnsetADPCM_ = false;
		sumPitchADPCM_ = 0;
		sumVolSldADPCM_ = 0;
		oneshotVolADPCM_ = -1;
	}
	// Only a note slide that has already run is dropped. One that was set for this note and has
	// not started yet is kept.
	if (nsItADPCM_ && nsItADPCM_.hasStarted()) nsItADPCM_.reset();
	needToneSetADPCM_ = true;
	sumNoteSldADPCM_ = 0;
	transposeADPCM_ = 0;

	setFrontADPCMSequences();
	// A jam note has just run its pass outside the regular tick, so the next tick is skipped and
	// the sequences do not advance twice.
	skipNextTickADPCM_ = isJam;

	// A glide keeps the sounding sample; after a key-off there is none, so the glide starts one.
	if (!isGlide || !isKeyOnADPCM_) {
		stopSampleADPCM();
		if (refInstADPCM_) {
			startNoteSampleADPCM();
		}
		else if (hasStartRequestedKit_) {
			startNoteSampleADPCM();
		}
		hasStartRequestedKit_ = false;
		isKeyOnADPCM_ = true;
	}
	hasKeyOnBeforeADPCM_ = true;
	opna_->useSecondQueue = false;
}

void OPNAController::keyOnADPCM(int echoBufIdx)
{
	Lock lock(stateMutex_);
	if (echoBufIdx >= 0 && echoBufADPCM_.size() > static_cast<size_t>(echoBufIdx)) {
		// The note is copied because the key-on pushes into the same buffer it came from. An index
		// with no entry counts as a plain tick.
		const Note note = echoBufADPCM_.at(static_cast<size_t>(echoBufIdx));
		keyOnADPCMImpl(note, false);
	}
	else {
		tickEventADPCM();
	}
}

void OPNAController::retriggerKeyOnADPCM(int volumeDiff)
{
	Lock lock(stateMutex_);
	if (!isKeyOnADPCM_ || isMuteADPCM_ || !hasInstrumentOrKitADPCM()) return;
	// The change builds on a one-shot volume if there is one: with volume 200 and -10, the first
	// retrigger gives 190 and the second 180. volADPCM_ itself is untouched.
	if (volumeDiff)
		oneshotVolADPCM_ = std::clamp((oneshotVolADPCM_ == -1 ? volADPCM_ : oneshotVolADPCM_) + volumeDiff, 0, 255);
	setFrontADPCMSequences();
	stopSampleADPCM();
	if (refInstADPCM_ || hasStartRequestedKit_) startNoteSampleADPCM();
	hasStartRequestedKit_ = false;
}

// Without a sounding note an unforced key-off is just a tick, so running effects keep their pace.
// A forced one runs the release as a cut even when no key is on.
void OPNAController::keyOffADPCM(bool isJam, bool isForced)
{
	Lock lock(stateMutex_);
	if (isForced || isKeyOnADPCM_) {
		opna_->useSecondQueue = isJam;
		releaseStartADPCMSequences(isForced);
		skipNextTickADPCM_ = isJam;
		isKeyOnADPCM_ = false;
		opna_->useSecondQueue = false;
	}
	else {
		tickEventADPCM();
	}
}

void OPNAController::setNoteCutADPCM()
{
	Lock lock(stateMutex_);
	opna_->useSecondQueue = false;
	releaseStartADPCMSequences(true);
	// Unlike a jam key-off, a cut never holds back the next tick, and it clears a skip left over
	// from earlier.
	skipNextTickADPCM_ = false;
	isKeyOnADPCM_ = false;
}

/********** Sequence passes **********/
void OPNAController::setFrontADPCMSequences()
{
	if (isMuteADPCM_ || !hasInstrumentOrKitADPCM()) return;
	runADPCMPass(1, false);
}

void OPNAController::tickEventADPCM()
{
	// The skip is used up before the mute check, so it cannot linger through a muted stretch and
	// swallow a later tick.
	if (skipNextTickADPCM_) {
		skipNextTickADPCM_ = false;
		return;
	}
	if (isMuteADPCM_ || !hasInstrumentOrKitADPCM()) return;
	runADPCMPass(0, false);
}

void OPNAController::releaseStartADPCMSequences(bool isNoteCut)
{
	if (isMuteADPCM_ || !hasInstrumentOrKitADPCM()) return;
	runADPCMPass(2, isNoteCut);
}

// The type is 1 at key-on, 0 on a tick and 2 at release. Volume sources are stepped before the
// level is written and pitch sources before the pitch, so each register gets the sum of this pass
// and not of the last one.
void OPNAController::runADPCMPass(int type, bool isNoteCut)
{
	// 1 tremolo, 2 volume slide, 3 extended volume slide
	if (treItADPCM_) {
		treItADPCM_.step(type);
		needEnvSetADPCM_ = true;
	}
	if (volSldADPCM_) {
		// The running sum is not limited here; only the final level is clamped in
		// setRealVolumeADPCM.
		sumVolSldADPCM_ += volSldADPCM_;
		needEnvSetADPCM_ = true;
	}
	if (xVolSldItADPCM_) {
		xVolSldItADPCM_.next();
		xslideVolumeAdpcm();
	}
	// 4 envelope
	bool stopSample = false;
	if (type == 2) {
		if (envItADPCM_) {
			// An envelope without a release part returns -1 and is treated like a cut: level 0,
			// then the sample is stopped further down.
			if (envItADPCM_.release() == -1 || isNoteCut) {
				envItADPCM_.end();
				writeRegister(0x10B, 0);
				needEnvSetADPCM_ = false;
				stopSample = true;
			}
			else {
				// This clears needEnvSetADPCM_, which later tells stopUnlessEnveloped that an
				// envelope is still fading the sound.
				setRealVolumeADPCM();
			}
		}
		else if (isNoteCut) {
			writeRegister(0x10B, 0);
			needEnvSetADPCM_ = false;
			stopSample = true;
		}
		else {
			// With no envelope to fade the note, the flag is left raised as a signal for
			// stopUnlessEnveloped to end the sample.
			needEnvSetADPCM_ = true;
		}
	}
	else if (envItADPCM_) {
		envItADPCM_.step(type);
		writeEnvelopeADPCMToRegister();
	}
	else if (type == 1 || needEnvSetADPCM_) {
		setRealVolumeADPCM();
	}
	// 5 pan
	checkPanADPCM(type);
	// 6 arpeggio, 7 portamento, 8 pitch
	if (arpItADPCM_) {
		arpItADPCM_.step(type);
		checkRealToneByArpeggio(arpItADPCM_, echoBufADPCM_, baseNoteADPCM_, needToneSetADPCM_);
	}
	checkPortamento(arpItADPCM_, portaSpeedADPCM_, hasKeyOnBeforeADPCM_, isTonePortamentoADPCM_, echoBufADPCM_,
					baseNoteADPCM_, needToneSetADPCM_);
	if (ptItADPCM_) {
		ptItADPCM_.step(type);
		checkRealToneByPitch(ptItADPCM_, sumPitchADPCM_, needToneSetADPCM_);
	}
	// 9 vibrato, 10 note slide
	if (vibItADPCM_) {
		vibItADPCM_.step(type);
		// At key-on the pitch is written in any case, so the flag is needed only for the other two
		// types.
		if (type != 1) needToneSetADPCM_ = true;
	}
	if (nsItADPCM_ && nsItADPCM_.step(type) != -1) {
		sumNoteSldADPCM_ += nsItADPCM_.data().data;
		if (type != 1) needToneSetADPCM_ = true;
	}
	// 11 pitch and sample
	if (type == 1) {
		// Key-on ends here; the caller decides whether a sample has to be started.
		writePitchADPCM();
		return;
	}
	if (needToneSetADPCM_) writePitchADPCM();

	if (type == 0) {
		// For a kit, rewriting the pitch also requests a start. A transposition during a note
		// therefore stops the old key's sample and starts the new one on this tick.
		if (hasStartRequestedKit_) {
			stopSampleADPCM();
			startNoteSampleADPCM();
			hasStartRequestedKit_ = false;
		}
		else if (!repeatStartAddrsADPCM_.empty()) {
			const size_t a = repeatStartAddrsADPCM_.back();
			writeRegister(0x102, static_cast<int>(a & 0xFF));
			writeRegister(0x103, static_cast<int>((a >> 8) & 0xFF));
			// The cache follows the moved register. Without this, the next note at the original
			// start would look unchanged and would begin at the loop start.
			startAddrADPCM_ = a;
			repeatStartAddrsADPCM_.clear();
		}
		return;
	}

	// Release: stop, play the tail after the repeat region once, or let the envelope fade it.
	auto stopUnlessEnveloped = [&] {
		if (needEnvSetADPCM_) {
			writeRegister(0x100, 0xA1);
			hasStartRequestedKit_ = false;
		}
	};
	if (stopSample) {
		writeRegister(0x100, 0xA1);
		hasStartRequestedKit_ = false;
	}
	else if (refInstADPCM_) {
		if (refInstADPCM_->getSampleRepeatFlag() & 2) {
			writeRegister(0x100, 0xA1);
			const size_t start = static_cast<size_t>(refInstADPCM_->getSampleStartAddress());
			// The tail runs from the loop end to the sample's real stop, without repeating. With
			// start 100, loop end 50 and stop 200, blocks 150 to 200 play after the release.
			triggerSamplePlayADPCM(start + static_cast<size_t>(refInstADPCM_->getSampleRepeatRange().last),
								   static_cast<size_t>(refInstADPCM_->getSampleStopAddress()), false);
		}
		else {
			stopUnlessEnveloped();
		}
	}
	else if (refInstKit_) {
		const int key = kitKeyADPCM();
		const bool enabled = refInstKit_->getSampleEnabled(key);
		if (enabled && (hasStartRequestedKit_ || (refInstKit_->getSampleRepeatFlag(key) & 2))) {
			writeRegister(0x100, 0xA1);
			const size_t start = static_cast<size_t>(refInstKit_->getSampleStartAddress(key));
			triggerSamplePlayADPCM(start + static_cast<size_t>(refInstKit_->getSampleRepeatRange(key).last),
								   static_cast<size_t>(refInstKit_->getSampleStopAddress(key)), false);
			hasStartRequestedKit_ = false;
		}
		else {
			stopUnlessEnveloped();
		}
	}
}

/********** Pitch, level and pan **********/
void OPNAController::writePitchADPCM()
{
	if (isNoteUnsetADPCM_) return;
	if (refInstADPCM_) {
		int p = sumPitchADPCM_;
		if (vibItADPCM_) p += vibItADPCM_.data().data;
		// The detune, slide, vibrato and transposition are all added to the base note in 1/32
		// semitones, then measured against the sample's root key. A note index of 1920 with root
		// key 48 (1536) leaves 384, which doubles the root delta-N.
		Note n;
		n.evaluateState(baseNoteADPCM_.getOctave(), baseNoteADPCM_.getName(),
						baseNoteADPCM_.getPitch() + p + detuneADPCM_ + sumNoteSldADPCM_ + transposeADPCM_);
		const int diff = n.getPitchIndex() - refInstADPCM_->getSampleRootKeyNumber() * Note::SEMITONE_PITCH;
		writePitchADPCMToRegister(diff, refInstADPCM_->getSampleRootDeltaN());
	}
	else if (refInstKit_) {
		// A kit key takes its pitch from the kit's own setting in semitones. Of the pitch effects,
		// only the fine detune added in writePitchADPCMToRegister still applies. A key without a
		// sample writes nothing and requests no start.
		const int key = kitKeyADPCM();
		if (refInstKit_->getSampleEnabled(key)) {
			writePitchADPCMToRegister(refInstKit_->getPitch(key) * Note::SEMITONE_PITCH, refInstKit_->getSampleRootDeltaN(key));
			hasStartRequestedKit_ = true;
		}
	}
	needToneSetADPCM_ = false;
}

void OPNAController::writePitchADPCMToRegister(int pitchDiff, int rootDeltaN)
{
	const int deltaN = deltaNOf(rootDeltaN, pitchDiff, fineDetuneADPCM_);
	writeRegister(0x109, deltaN & 0xFF);
	writeRegister(0x10A, (deltaN >> 8) & 0xFF);
}

void OPNAController::setRealVolumeADPCM()
{
	// The envelope acts as attenuation from 255. Volume 200 with an envelope value of 155 gives
	// 100, and a slide sum of -20 leaves 80. A negative envelope value is ignored, and the clamp
	// catches sums beyond the register's range.
	int v = oneshotVolADPCM_ == -1 ? volADPCM_ : oneshotVolADPCM_;
	if (envItADPCM_) {
		const int e = envItADPCM_.data().data;
		if (e >= 0) v += e - 255;
	}
	if (treItADPCM_) v += treItADPCM_.data().data;
	v += sumVolSldADPCM_;
	writeRegister(0x10B, std::clamp(v, 0, 255));
	needEnvSetADPCM_ = false;
}

void OPNAController::writeEnvelopeADPCMToRegister()
{
	// If the envelope has no position, the level is written only when a volume change or an effect
	// asked for it.
	if (envItADPCM_ && (envItADPCM_.position() != -1 || needEnvSetADPCM_)) setRealVolumeADPCM();
}

void OPNAController::checkPanADPCM(int type)
{
	if (type < 0 || type > 2) throw std::out_of_range("The range of type is 0-2.");
	int wanted = 0;
	if (panItADPCM_) {
		// -1 means the sequence has nothing new, so the present pan stays.
		if (panItADPCM_.step(type) == -1) return;
		wanted = (panItADPCM_.data().data * 64) & 0xFF;
	}
	else if (type == 1 && refInstKit_) {
		// A kit's pan belongs to the key and is read only at key-on.
		const int key = kitKeyADPCM();
		if (!refInstKit_->getSampleEnabled(key)) return;
		wanted = (refInstKit_->getPan(key) & 3) << 6;
	}
	else {
		return;
	}
	if (wanted != panADPCM_) {
		panADPCM_ = static_cast<uint8_t>(wanted);
		writeRegister(0x101, wanted | 2);
	}
}

void OPNAController::writePanADPCM(int pan)
{
	const int wanted = (pan & 3) << 6;
	if (wanted != panADPCM_) {
		panADPCM_ = static_cast<uint8_t>(wanted);
		writeRegister(0x101, wanted | 2);
	}
}

void OPNAController::xslideVolumeAdpcm()
{
	if (slideVolume(volADPCM_, oneshotVolADPCM_, xVolSldItADPCM_.data().data, 255)) needEnvSetADPCM_ = true;
}

/********** Effects **********/
void OPNAController::setArpeggioEffectADPCM(int second, int third)
{
	Lock lock(stateMutex_);
	// Kits refuse this effect, which keeps the rule that no arpeggio runs while one is set.
	if (refInstKit_) return;
	if (second || third) {
		arpItADPCM_ = std::make_unique<ArpeggioEffectIterator>(second, third);
		isArpEffADPCM_ = true;
	}
	else {
		// Two zeros end the effect and hand the arpeggio back to the instrument, through a new
		// iterator.
		if (refInstADPCM_ && refInstADPCM_->getArpeggioEnabled()) arpItADPCM_ = refInstADPCM_->getArpeggioSequenceIterator();
		else arpItADPCM_.reset();
		isArpEffADPCM_ = false;
	}
}

void OPNAController::setPortamentoEffectADPCM(int change, bool isTonePortamento)
{
	Lock lock(stateMutex_);
	if (refInstKit_) return;
	portaSpeedADPCM_ = change;
	// A speed of zero ends tone portamento too, so the following note starts afresh and does not
	// glide.
	isTonePortamentoADPCM_ = change != 0 && isTonePortamento;
}

void OPNAController::setVibratoEffectADPCM(int period, int depth)
{
	Lock lock(stateMutex_);
	if (refInstKit_) return;
	setWavingEffect(vibItADPCM_, period, depth);
}

void OPNAController::setTremoloEffectADPCM(int period, int depth)
{
	Lock lock(stateMutex_);
	setWavingEffect(treItADPCM_, period, depth);
}

void OPNAController::setVolumeSlideADPCM(int depth, bool isUp)
{
	Lock lock(stateMutex_);
	// Here a larger value is louder, so sliding up adds. The FM counterpart uses the opposite
	// sign.
	volSldADPCM_ = isUp ? depth : -depth;
}

void OPNAController::setXVolumeSlideADPCM(int factor)
{
	Lock lock(stateMutex_);
	if (factor) xVolSldItADPCM_ = std::make_unique<XVolumeSlideEffectIterator>(factor, 1);
	else xVolSldItADPCM_.reset();
}

void OPNAController::setDetuneADPCM(int pitch)
{
	Lock lock(stateMutex_);
	if (refInstKit_) return;
	detuneADPCM_ = pitch;
	needToneSetADPCM_ = true;
}

void OPNAController::setFineDetuneADPCM(int value)
{
	Lock lock(stateMutex_);
	if (refInstKit_) return;
	fineDetuneADPCM_ = value;
	needToneSetADPCM_ = true;
}

void OPNAController::setNoteSlideADPCM(int speed, int seminote)
{
	Lock lock(stateMutex_);
	if (refInstKit_) return;
	setNoteSlideEffect(nsItADPCM_, speed, seminote);
}

void OPNAController::setTransposeEffectADPCM(int seminote)
{
	Lock lock(stateMutex_);
	// Repeated calls add up until the next key-on, which either folds the sum into the base note
	// or discards it.
	transposeADPCM_ += seminote * Note::SEMITONE_PITCH;
	needToneSetADPCM_ = true;
}

void OPNAController::setPanADPCM(int value)
{
	Lock lock(stateMutex_);
	// The sequence is dropped so that it cannot overwrite this pan on the next tick. It returns
	// when the instrument is set again.
	panItADPCM_.reset();
	writePanADPCM(value);
}

void OPNAController::haltSequencesADPCM()
{
	Lock lock(stateMutex_);
	// The iterators are ended but stay attached. Numeric effects such as volSldADPCM_ and
	// portaSpeedADPCM_ are not iterators and are not affected.
	for (BaseCursor* it : {&treItADPCM_, &envItADPCM_, &arpItADPCM_, &ptItADPCM_, &vibItADPCM_, &nsItADPCM_, &panItADPCM_,
						   &xVolSldItADPCM_})
		if (*it) it->end();
}

/********** Queries **********/
bool OPNAController::isKeyOnADPCM() const
{
	Lock lock(stateMutex_);
	return isKeyOnADPCM_;
}

bool OPNAController::isTonePortamentoADPCM() const
{
	Lock lock(stateMutex_);
	return isTonePortamentoADPCM_;
}

Note OPNAController::getADPCMLatestNote() const
{
	Lock lock(stateMutex_);
	return echoBufADPCM_.latest();
}
