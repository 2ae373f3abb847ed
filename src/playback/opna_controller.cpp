/*
 * Guards the shared channel state, resets the chip, renders audio and does the tone, volume and
 * effect arithmetic that the FM, SSG and ADPCM sides have in common. Ticks and mute changes are
 * dispatched on the sound source under stateMutex_, and register values leave through
 * writeRegister, some of them by way of the queue that sendRegister fills and updateRegisterStates
 * empties. Rendering runs beside this without that lock: it fills a history ring and publishes a
 * copy for readers. The tone helpers change a channel's note or pitch sum by reference and raise
 * needToneSet, leaving the pitch write to the caller.
 */
#include "playback/opna_controller.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include "chip/blip_resampler.h"
#include "chip/linear_resampler.h"
#include "chip/opna.h"
#include "chip/register_write_logger.h"
#include "instrument/effect_iterator.h"
#include "instrument/envelope_fm.h"
#include "instrument/instrument.h"

namespace
{
// In stereo frames, so the int16_t history arrays need twice as many elements (2048).
constexpr size_t HISTORY_FRAMES = 1024;
constexpr size_t DRAM_SIZE = 0x40000;

std::unique_ptr<chip::AbstractResampler> generateResampler(chip::ResamplerType type)
{
	switch (type) {
	case chip::ResamplerType::Linear:
		return std::make_unique<chip::LinearResampler>();
	case chip::ResamplerType::BlipBufFast:
		return std::make_unique<chip::BlipResampler>(true);
	// Also the fallback for a type not listed above, so the caller never gets a null resampler.
	default:
		return std::make_unique<chip::BlipResampler>(false);
	}
}
}

OPNAController::OPNAController(chip::OpnaEmulator emu, int clock, int rate, int duration, chip::ResamplerType rsmpType)
	: mode_(SongType::Standard),
	  outputHistory_{},
	  outputHistoryIndex_(0),
	  outputHistoryReady_{}
{
	registerSetBuf_.reserve(256);
	repeatStartAddrsADPCM_.reserve(16);
	for (size_t i = 0; i < fm_.size(); ++i) fm_[i].baseNote = Note(48);
	for (auto& s : ssg_) s.baseNote = Note(48);
	baseNoteADPCM_ = Note(48);

	auto fmRsmp = generateResampler(rsmpType);
	auto ssgRsmp = generateResampler(rsmpType);
	// A negative duration is raised to 0 first; cast directly to size_t it would become a huge
	// value.
	opna_ = std::make_unique<chip::OPNA>(emu, clock, rate, static_cast<size_t>(std::max(duration, 0)), DRAM_SIZE,
										 std::move(fmRsmp), std::move(ssgRsmp), nullptr);

	fmOpEnables_.fill(0xF);
	for (auto& f : fm_) f.isMute = false;
	for (auto& s : ssg_) s.isMute = false;
	for (auto& r : rhythm_) r.isMute = false;
	isMuteADPCM_ = false;
	storePointADPCM_ = 0;

	// As every later reset: its writes reach the core at once. Queued, they would still wait
	// when the first live note's writes pass them in the chip's priority queue, and would
	// then undo that note (the SSG mixer switched off again behind the controller's back).
	const bool immediate = opna_->isImmediateWriteMode();
	opna_->setImmediateWriteMode(true);
	resetState();
	opna_->setImmediateWriteMode(immediate);

	outputHistory_.fill(0);
	outputHistoryReady_.fill(0);
	outputHistoryIndex_ = 0;
}

OPNAController::~OPNAController() = default;

void OPNAController::writeRegister(int address, int value)
{
	opna_->setRegister(static_cast<uint32_t>(address), static_cast<uint8_t>(value & 0xFF));
}

/********** Reset and mode **********/
void OPNAController::reset()
{
	Lock lock(stateMutex_);
	silenceAndReset();
}

void OPNAController::setMode(SongType mode)
{
	Lock lock(stateMutex_);
	mode_ = mode;
	silenceAndReset();
}

SongType OPNAController::getMode() const
{
	Lock lock(stateMutex_);
	return mode_;
}

// Takes no lock on the channel state itself: reset and setMode call it with stateMutex_ held. The
// chip is reset before resetState, so the initial register values land in a chip that is already
// cleared, and the caller's write mode is put back afterwards.
void OPNAController::silenceAndReset()
{
	// Every write of a reset reaches the core at once, whatever the write mode.
	const bool immediate = opna_->isImmediateWriteMode();
	opna_->setImmediateWriteMode(true);
	opna_->reset();
	resetState();
	opna_->setImmediateWriteMode(immediate);

	// The ring belongs to the renderer: it clears it before its next copy.
	outputHistoryClearRequested_ = true;
	// Clearing the published copy here gives readers silence at once, without waiting for the next
	// rendered block.
	std::lock_guard<std::mutex> lock(outputHistoryReadyMutex_);
	outputHistoryReady_.fill(0);
}

void OPNAController::resetState()
{
	writeRegister(0x29, 0x80);
	// Direct writes still queued from before the reset are dropped, or the next
	// updateRegisterStates would send them into the fresh state.
	registerSetBuf_.clear();
	initFM();
	initSSG();
	initRhythm();
	initADPCM();
}

/********** Direct register writes **********/
void OPNAController::sendRegister(int address, int value)
{
	Lock lock(stateMutex_);
	registerSetBuf_.emplace_back(address, value);
}

void OPNAController::updateRegisterStates()
{
	Lock lock(stateMutex_);
	opna_->useSecondQueue = false;
	flushRhythmMasks();
	// Selected again so that the direct writes use the first queue whatever flushRhythmMasks
	// leaves in the flag.
	opna_->useSecondQueue = false;
	for (const auto& w : registerSetBuf_) writeRegister(w.first, w.second);
	registerSetBuf_.clear();
}

/********** Mute **********/
bool OPNAController::isMute(SoundSource src, int chInSrc) const
{
	Lock lock(stateMutex_);
	switch (src) {
	case SoundSource::FM:
		// at() throws std::out_of_range for a bad channel; a negative one turns into a huge index
		// and is caught too. FM accepts 0-8 whatever the song type.
		return fm_.at(static_cast<size_t>(chInSrc)).isMute;
	case SoundSource::SSG:
		return ssg_.at(static_cast<size_t>(chInSrc)).isMute;
	case SoundSource::RHYTHM:
		return rhythm_.at(static_cast<size_t>(chInSrc)).isMute;
	case SoundSource::ADPCM:
		return isMuteADPCM_;
	default:
		throw std::invalid_argument("Invalid sound source");
	}
}

void OPNAController::setMuteState(SoundSource src, int chInSrc, bool isMute)
{
	Lock lock(stateMutex_);
	switch (src) {
	case SoundSource::FM:
		setMuteFMState(chInSrc, isMute);
		break;
	case SoundSource::SSG:
		setMuteSSGState(chInSrc, isMute);
		break;
	case SoundSource::RHYTHM:
		setMuteRhythmState(chInSrc, isMute);
		break;
	case SoundSource::ADPCM:
		setMuteADPCMState(isMute);
		break;
	default:
		break;
	}
}

/********** Ticks **********/
void OPNAController::tickEvent(SoundSource src, int chInSrc)
{
	// Rhythm has no per-tick work here and falls through to the default. The SSG index is not
	// checked, so it must be 0-2.
	Lock lock(stateMutex_);
	switch (src) {
	case SoundSource::FM:
		tickFMRecord(chInSrc);
		break;
	case SoundSource::SSG:
		tickEventSSG(ssg_[static_cast<size_t>(chInSrc)]);
		break;
	case SoundSource::ADPCM:
		tickEventADPCM();
		break;
	default:
		break;
	}
}

/********** Rendering and output history **********/
bool OPNAController::getStreamSamples(int16_t* container, size_t nSamples)
{
	const bool ok = opna_->mix(container, nSamples);
	if (ok && nSamples) {
		const size_t n = std::min(nSamples, HISTORY_FRAMES);
		// Only the newest 1024 frames can matter. For a block of 1500 frames the first 476 are
		// skipped, which is 952 values. A failed mix leaves the history as it was.
		fillOutputHistory(container + 2 * (nSamples - n), n);
	}
	return ok;
}

void OPNAController::fillOutputHistory(const int16_t* outputs, size_t nSamples)
{
	if (outputHistoryClearRequested_.exchange(false)) outputHistory_.fill(0);

	// The ring: continue at slot 0 when the end is reached.
	const size_t first = std::min(nSamples, HISTORY_FRAMES - outputHistoryIndex_);
	// Needs nSamples <= HISTORY_FRAMES, or the second copy would overrun the ring. With the index
	// at 1000 and 100 frames, 24 go to slots 1000-1023, 76 to slots 0-75, and the index becomes
	// 76.
	std::memcpy(&outputHistory_[2 * outputHistoryIndex_], outputs, 2 * first * sizeof(int16_t));
	if (first < nSamples) std::memcpy(&outputHistory_[0], outputs + 2 * first, 2 * (nSamples - first) * sizeof(int16_t));
	outputHistoryIndex_ = (outputHistoryIndex_ + nSamples) % HISTORY_FRAMES;

	// The audio thread never waits for a reader.
	std::unique_lock<std::mutex> lock(outputHistoryReadyMutex_, std::try_to_lock);
	// Skipping loses no frames: the ring is already up to date, so the next block that gets the
	// lock publishes them, as far as they are still in the ring.
	if (!lock.owns_lock()) return;
	// After the advance the index marks the oldest frame. With it at 76, slots 76-1023 are copied
	// first and slots 0-75 after them, which puts the copy in time order.
	const size_t older = HISTORY_FRAMES - outputHistoryIndex_;
	std::memcpy(&outputHistoryReady_[0], &outputHistory_[2 * outputHistoryIndex_], 2 * older * sizeof(int16_t));
	std::memcpy(&outputHistoryReady_[2 * older], &outputHistory_[0], 2 * outputHistoryIndex_ * sizeof(int16_t));
}

void OPNAController::getOutputHistory(int16_t* history)
{
	std::lock_guard<std::mutex> lock(outputHistoryReadyMutex_);
	std::memcpy(history, outputHistoryReady_.data(), outputHistoryReady_.size() * sizeof(int16_t));
}

/********** Chip settings **********/
void OPNAController::setRate(int rate)
{
	opna_->setRate(rate);
}

int OPNAController::getRate() const
{
	return opna_->getRate();
}

void OPNAController::setDuration(int duration)
{
	opna_->setMaxDuration(static_cast<size_t>(std::max(duration, 0)));
}

int OPNAController::getDuration() const
{
	return static_cast<int>(opna_->getMaxDuration());
}

void OPNAController::setResampler(chip::ResamplerType type)
{
	opna_->setFmResampler(generateResampler(type));
	opna_->setSsgResampler(generateResampler(type));
}

void OPNAController::setMasterVolume(int percentage)
{
	opna_->setMasterVolume(percentage);
}

void OPNAController::setMasterVolumeFM(double dB)
{
	opna_->setVolumeFM(dB);
}

double OPNAController::getMasterVolumeFM() const
{
	return opna_->getVolumeFM();
}

void OPNAController::setMasterVolumeSSG(double dB)
{
	opna_->setVolumeSSG(dB);
}

double OPNAController::getMasterVolumeSSG() const
{
	return opna_->getVolumeSSG();
}

void OPNAController::setImmediateWriteMode(bool enabled)
{
	opna_->setImmediateWriteMode(enabled);
}

bool OPNAController::isImmediateWriteMode() const
{
	return opna_->isImmediateWriteMode();
}

size_t OPNAController::getDRAMSize() const
{
	return opna_->getDRAMSize();
}

void OPNAController::connectToRealChip(RealChipInterfaceType type, RealChipInterfaceGeneratorFunc* f)
{
	opna_->connectToRealChip(type, f);
}

RealChipInterfaceType OPNAController::getRealChipInterfaceType() const
{
	return opna_->getRealChipInterfaceType();
}

bool OPNAController::hasConnectedToRealChip() const
{
	return opna_->hasConnectedToRealChip();
}

void OPNAController::setExportContainer(std::shared_ptr<chip::AbstractRegisterWriteLogger> container)
{
	opna_->setRegisterWriteLogger(std::move(container));
}

/********** Tone functions shared by the FM, SSG and ADPCM sides **********/
void OPNAController::checkRealToneByArpeggio(BaseCursor& arpIt, const EchoBuffer& echoBuf, Note& baseNote, bool& needToneSet)
{
	const Note prev = baseNote;
	const bool ended = arpIt.position() == -1;
	// A value of 48 means no shift, so 51 is three semitones up. Absolute shifts from the newest
	// keyed note at each step; Relative shifts from the current note, so two steps of 50 add up to
	// four semitones. At its end Fixed goes back to the newest keyed note, while the other two
	// leave the note where it is.
	switch (arpIt.type()) {
	case SequenceType::Fixed:
		baseNote = ended ? echoBuf.latest() : Note(arpIt.data().data);
		break;
	case SequenceType::Absolute:
		if (ended) return;
		baseNote = echoBuf.latest();
		baseNote.addNoteName(arpIt.data().data - 48);
		break;
	case SequenceType::Relative:
		if (ended) return;
		baseNote.addNoteName(arpIt.data().data - 48);
		break;
	default:
		return;
	}
	if (prev.getOctave() != baseNote.getOctave() || prev.getName() != baseNote.getName()
		|| prev.getPitch() != baseNote.getPitch())
		needToneSet = true;
}

void OPNAController::checkPortamento(const BaseCursor& arpIt, int portaSpeed, bool hasKeyOnBefore, bool isTonePortamento,
									 const EchoBuffer& echoBuf, Note& baseNote, bool& needToneSet)
{
	// A running arpeggio owns the note, so portamento waits until it has ended.
	if ((arpIt && arpIt.position() != -1) || !portaSpeed || !hasKeyOnBefore) return;
	if (isTonePortamento) {
		const int dif = echoBuf.latest().getPitchIndex() - baseNote.getPitchIndex();
		if (dif == 0) return;
		// The step is cut to the remaining distance so the note cannot overshoot: at speed 4 a
		// distance of 10 gives 4 and a distance of 2 gives 2. The direction comes from dif, so
		// portaSpeed must be positive here; in the plain slide below its own sign sets the
		// direction.
		baseNote.addPitch(dif > 0 ? std::min(portaSpeed, dif) : std::max(-portaSpeed, dif));
	}
	else {
		baseNote.addPitch(portaSpeed);
	}
	needToneSet = true;
}

void OPNAController::checkRealToneByPitch(const BaseCursor& ptIt, int& sumPitch, bool& needToneSet)
{
	if (!ptIt || ptIt.position() == -1) return;
	// 127 is the centre: 130 gives +3 and 124 gives -3. Two Relative steps of 130 sum to 6, two
	// Absolute ones stay at 3. Once the sequence has ended, the sum reached is kept.
	const int v = ptIt.data().data - 127;
	int sum = sumPitch;
	switch (ptIt.type()) {
	case SequenceType::Absolute:
		sum = v;
		break;
	case SequenceType::Relative:
		sum += v;
		break;
	default:
		return;
	}
	if (sum != sumPitch) {
		sumPitch = sum;
		needToneSet = true;
	}
}

uint8_t OPNAController::calculateTL(int ch, uint8_t data) const
{
	const FMChannel& fm = fm_[static_cast<size_t>(ch)];
	const int v = fm.oneshotVolume == -1 ? fm.volume : fm.oneshotVolume;
	// TL is an attenuation, so the volume is added and a larger value is quieter. The sum stops at
	// 127: with volume 20, data 100 gives 120 and data 110 gives 127.
	return (127 - v < data) ? 127 : static_cast<uint8_t>(data + v);
}

bool OPNAController::slideVolume(int& volume, int& oneshotVolume, int d, int max)
{
	// The slide moves the level that sounds. While a one-shot volume is in force that is the one-shot
	// volume alone: the stored volume comes back unchanged at the next key-on.
	int& level = oneshotVolume == -1 ? volume : oneshotVolume;
	const int prev = level;
	// The lower bound of 0 also keeps a one-shot volume from sliding into -1, which would mean
	// that none is set. At a limit the result is false: with max 15 and d 5, level 14 moves to 15
	// and returns true, the next call returns false.
	level = std::clamp(level + d, 0, max);
	return level != prev;
}

void OPNAController::setWavingEffect(BaseCursor& it, int period, int depth)
{
	// Each call with an active effect installs a new iterator in place of the running one. A
	// negative depth counts as active, a negative period does not.
	if (period > 0 && depth) it = std::make_unique<WavingEffectIterator>(period, depth);
	else it.reset();
}

void OPNAController::setNoteSlideEffect(BaseCursor& it, int speed, int seminote)
{
	// Only seminote decides whether the slide exists; a speed of 0 still creates an iterator.
	if (seminote) it = std::make_unique<NoteSlideEffectIterator>(speed, seminote);
	else it.reset();
}
