#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>
#include "chip/opna_emulator.h"
#include "chip/real_chip_interface_generator_func.h"
#include "chip/real_chip_interface_type.h"
#include "chip/resampler_type.h"
#include "instrument/instrument_sequence_base_unit.h"
#include "instrument/instrument_sequence_extend_unit.h"
#include "module/note.h"
#include "module/song_type.h"
#include "module/sound_source.h"
#include "playback/echo_buffer.h"
#include "playback/sequence_cursor.h"

namespace chip
{
class OPNA;
class AbstractRegisterWriteLogger;
}
class EnvelopeFM;
enum class FMEnvelopeParameter : int;
enum class FMLFOParameter : int;
enum class FMOperatorType : int;
class InstrumentFM;
class InstrumentSSG;
class InstrumentADPCM;
class InstrumentDrumkit;

// Turns the playback engine's musical events (key on and off, instruments, volumes,
// effects, ticks) into YM2608 register writes, and keeps per channel what the chip does
// not hold: the notes keyed on, the running sequences and effects, the mute flags.
//
// Threads: the audio thread plays steps and ticks, the GUI thread plays live notes, edits
// instruments, mutes and resets. Every public operation that reads or changes channel
// state holds stateMutex_ for its (short, bounded) duration, so the two never interleave
// inside one channel. Rendering (getStreamSamples) does not take it: it touches only the
// chip, which has its own lock, and the output history, which has its own.
class OPNAController
{
public:
	OPNAController(chip::OpnaEmulator emu, int clock, int rate, int duration, chip::ResamplerType rsmpType);
	~OPNAController();
	OPNAController(const OPNAController&) = delete;
	OPNAController& operator=(const OPNAController&) = delete;

	// ---- Frame -----------------------------------------------------------------------
	// Silences the chip and returns every channel to its initial state; keeps the song type.
	void reset();
	// Stores the song type, then resets.
	void setMode(SongType mode);
	SongType getMode() const;

	// Queues a direct register write for the next updateRegisterStates.
	void sendRegister(int address, int value);
	// Flushes pending drum key masks, then the queued direct writes.
	void updateRegisterStates();

	bool isMute(SoundSource src, int chInSrc) const;
	void setMuteState(SoundSource src, int chInSrc, bool isMute);

	// One tick of a channel when nothing else happens to it on this tick.
	void tickEvent(SoundSource src, int chInSrc);

	// Renders nSamples stereo frames (2 * nSamples values); false when the chip failed.
	bool getStreamSamples(int16_t* container, size_t nSamples);
	// The last 1024 stereo frames (2048 values), oldest first.
	void getOutputHistory(int16_t* history);

	// Chip settings passed through.
	void setRate(int rate);
	int getRate() const;
	void setDuration(int duration);
	int getDuration() const;
	void setResampler(chip::ResamplerType type);
	void setMasterVolume(int percentage);
	void setMasterVolumeFM(double dB);
	double getMasterVolumeFM() const;
	void setMasterVolumeSSG(double dB);
	double getMasterVolumeSSG() const;
	void setImmediateWriteMode(bool enabled);
	bool isImmediateWriteMode() const;
	size_t getDRAMSize() const;
	// Takes ownership of f (may be null).
	void connectToRealChip(RealChipInterfaceType type, RealChipInterfaceGeneratorFunc* f = nullptr);
	RealChipInterfaceType getRealChipInterfaceType() const;
	bool hasConnectedToRealChip() const;
	// Installs the register-write logger of an export; null removes it.
	void setExportContainer(std::shared_ptr<chip::AbstractRegisterWriteLogger> container = nullptr);

	// ---- FM (record 0-5, or 0-8 in the FM3ch-expanded song type) ------------------------
	void keyOnFM(int ch, const Note& note, bool isJam = false);
	void keyOnFM(int ch, int echoBufIdx);
	void keyOffFM(int ch, bool isJam = false);
	void retriggerKeyOnFM(int ch, int volumeDiff);
	void resetFMChannelEnvelope(int ch);
	void restoreFMEnvelopeFromReset(int ch);

	void setInstrumentFM(int ch, std::shared_ptr<InstrumentFM> inst);
	void updateInstrumentFM(int instNum);
	void updateInstrumentFMEnvelopeParameter(int envNum, FMEnvelopeParameter param);
	void setInstrumentFMOperatorEnabled(int envNum, int opNum);
	void updateInstrumentFMLFOParameter(int lfoNum, FMLFOParameter param);

	void setVolumeFM(int ch, int volume);
	void setOneshotVolumeFM(int ch, int volume);
	bool isMuteFM(int ch) const;
	void setMuteFMState(int ch, bool isMute);

	void setArpeggioEffectFM(int ch, int second, int third);
	void setPortamentoEffectFM(int ch, int change, bool isTonePortamento = false);
	void setVibratoEffectFM(int ch, int period, int depth);
	void setTremoloEffectFM(int ch, int period, int depth);
	void setVolumeSlideFM(int ch, int depth, bool isUp);
	void setXVolumeSlideFM(int ch, int factor);
	void setDetuneFM(int ch, int pitch);
	void setFineDetuneFM(int ch, int value);
	void setNoteSlideFM(int ch, int speed, int seminote);
	void setTransposeEffectFM(int ch, int seminote);
	void setPanFM(int ch, int value);
	void setFBControlFM(int ch, int value);
	void setTLControlFM(int ch, int op, int value);
	void setMLControlFM(int ch, int op, int value);
	void setARControlFM(int ch, int op, int value);
	void setDRControlFM(int ch, int op, int value);
	void setRRControlFM(int ch, int op, int value);
	void setBrightnessFM(int ch, int value);
	void haltSequencesFM(int ch);

	bool isKeyOnFM(int ch) const;
	bool isTonePortamentoFM(int ch) const;
	bool enableFMEnvelopeReset(int ch) const;
	// The newest note keyed on; Note(-1), which reads as C-0, when none has been since the last reset.
	Note getFMLatestNote(int ch) const;

	// ---- SSG (channel 0-2) ----------------------------------------------------------------
	void keyOnSSG(int ch, const Note& note, bool isJam = false);
	void keyOnSSG(int ch, int echoBufIdx);
	void keyOffSSG(int ch, bool isJam = false, bool isForced = false);
	void retriggerKeyOnSSG(int ch, int volumeDiff);
	void setNoteCutSSG(int ch);

	void setInstrumentSSG(int ch, std::shared_ptr<InstrumentSSG> inst);
	void updateInstrumentSSG(int instNum);

	void setVolumeSSG(int ch, int volume);
	void setOneshotVolumeSSG(int ch, int volume);
	bool isMuteSSG(int ch) const;
	void setMuteSSGState(int ch, bool isMute);

	void setArpeggioEffectSSG(int ch, int second, int third);
	void setPortamentoEffectSSG(int ch, int change, bool isTonePortamento = false);
	void setVibratoEffectSSG(int ch, int period, int depth);
	void setTremoloEffectSSG(int ch, int period, int depth);
	void setVolumeSlideSSG(int ch, int depth, bool isUp);
	void setXVolumeSlideSSG(int ch, int factor);
	void setDetuneSSG(int ch, int pitch);
	void setFineDetuneSSG(int ch, int value);
	void setNoteSlideSSG(int ch, int speed, int seminote);
	void setTransposeEffectSSG(int ch, int seminote);
	void setToneNoiseMixSSG(int ch, int value);
	void setNoisePitchSSG(int ch, int pitch);
	void setHardEnvelopePeriod(int ch, bool isHigh, int period);
	void setAutoEnvelopeSSG(int ch, int shift, int shape);
	void haltSequencesSSG(int ch);

	bool isKeyOnSSG(int ch) const;
	bool isTonePortamentoSSG(int ch) const;
	// The newest note keyed on; Note(-1), which reads as C-0, when none has been since the last reset.
	Note getSSGLatestNote(int ch) const;

	// ---- Rhythm (drum 0-5) ----------------------------------------------------------------
	void setKeyOnFlagRhythm(int ch);
	void setKeyOffFlagRhythm(int ch);
	void retriggerKeyOnFlagRhythm(int ch, int volumeDiff);
	void updateKeyOnOffStatusRhythm(bool isJam = false);
	void setVolumeRhythm(int ch, int volume);
	void setOneshotVolumeRhythm(int ch, int volume);
	void setMasterVolumeRhythm(int volume);
	void setPanRhythm(int ch, int value);
	bool isMuteRhythm(int ch) const;
	void setMuteRhythmState(int ch, bool isMute);

	// ---- ADPCM ----------------------------------------------------------------------------
	// Stores a sample in the chip's ADPCM memory at the next free 32-byte block; false (and
	// nothing claimed or written) when it does not fit whole or is empty.
	bool storeSampleADPCM(const std::vector<uint8_t>& sample, size_t& startAddress, size_t& stopAddress);
	void clearSamplesADPCM();
	size_t getADPCMStoredSize() const;

	void keyOnADPCM(const Note& note, bool isJam = false);
	void keyOnADPCM(int echoBufIdx);
	void keyOffADPCM(bool isJam = false, bool isForced = false);
	void retriggerKeyOnADPCM(int volumeDiff);
	void setNoteCutADPCM();

	void setInstrumentADPCM(std::shared_ptr<InstrumentADPCM> inst);
	void updateInstrumentADPCM(int instNum);
	void setInstrumentDrumkit(std::shared_ptr<InstrumentDrumkit> inst);
	void updateInstrumentDrumkit(int instNum, int key);

	void setVolumeADPCM(int volume);
	void setOneshotVolumeADPCM(int volume);
	bool isMuteADPCM() const;
	void setMuteADPCMState(bool isMute);

	void setArpeggioEffectADPCM(int second, int third);
	void setPortamentoEffectADPCM(int change, bool isTonePortamento = false);
	void setVibratoEffectADPCM(int period, int depth);
	void setTremoloEffectADPCM(int period, int depth);
	void setVolumeSlideADPCM(int depth, bool isUp);
	void setXVolumeSlideADPCM(int factor);
	void setDetuneADPCM(int pitch);
	void setFineDetuneADPCM(int value);
	void setNoteSlideADPCM(int speed, int seminote);
	void setTransposeEffectADPCM(int seminote);
	void setPanADPCM(int value);
	void haltSequencesADPCM();

	bool isKeyOnADPCM() const;
	bool isTonePortamentoADPCM() const;
	// The newest note keyed on; Note(-1), which reads as C-0, when none has been since the last reset.
	Note getADPCMLatestNote() const;

	// ---- Channel records ------------------------------------------------------------------
	using BaseCursor = SequenceCursor<InstrumentSequenceBaseUnit>;
	using ExtendCursor = SequenceCursor<InstrumentSequenceExtendUnit>;

	struct FMChannel
	{
		size_t ch = 0;
		size_t chipCh = 0;
		bool isKeyOn = false;
		bool hasKeyOnBefore = false;
		EchoBuffer echoBuf;
		bool isNoteUnset = true;
		Note baseNote{48};
		int volume = 0;
		int oneshotVolume = -1;
		bool isMute = false;
		bool enableEnvReset = false;
		bool hasReset = false;
		bool skipNextTick = false;
		bool needToneSet = false;
		BaseCursor arpIt;
		BaseCursor ptIt;
		int sumPitch = 0;
		bool isArpEff = false;
		int portaSpeed = 0;
		bool isTonePortamento = false;
		BaseCursor vibIt;
		BaseCursor treIt;
		int volSld = 0;
		int sumVolSld = 0;
		BaseCursor xVolSldIt;
		int xVolSldSum = 0;
		int detune = 0;
		int fineDetune = 0;
		BaseCursor nsIt;
		int sumNoteSld = 0;
		int transpose = 0;
		FMOperatorType opType = static_cast<FMOperatorType>(0);  // all operators
	};

	struct SSGChannel
	{
		size_t ch = 0;
		std::shared_ptr<InstrumentSSG> refInstSSG;
		bool isKeyOn = false;
		bool hasKeyOnBefore = false;
		bool isInKeyOnProcess = false;
		EchoBuffer echoBuf;
		bool isNoteUnset = true;
		Note baseNote{48};
		int volume = 15;
		int oneshotVolume = -1;
		bool isMute = false;
		bool skipNextTick = false;
		bool needEnvSet = false;
		bool needSqMaskFreqSet = false;
		bool needAutoEnvSet = false;
		bool needMixSet = false;
		bool needToneSet = false;
		ExtendCursor wfIt;
		InstrumentSequenceExtendUnit wfItem;
		ExtendCursor envIt;
		int envNum = -1;  // the envelope envIt follows: an edit can switch the held note to another
		InstrumentSequenceExtendUnit envItem;
		bool isHardEnv = false;
		BaseCursor tnIt;
		bool isToneNoiseEff = false;
		BaseCursor arpIt;
		BaseCursor ptIt;
		int sumPitch = 0;
		bool isArpEff = false;
		int portaSpeed = 0;
		bool isTonePortamento = false;
		BaseCursor vibIt;
		BaseCursor treIt;
		int volSld = 0;
		int sumVolSld = 0;
		BaseCursor xVolSldIt;
		int detune = 0;
		int fineDetune = 0;
		BaseCursor nsIt;
		int sumNoteSld = 0;
		int transpose = 0;
	};

	struct RhythmChannel
	{
		int volume = 31;
		int oneshotVolume = -1;
		uint8_t pan = 3;
		bool isMute = false;
	};

private:
	using Lock = std::lock_guard<std::recursive_mutex>;
	// Guards every channel record, instrument reference, mask and queue below.
	mutable std::recursive_mutex stateMutex_;

	std::unique_ptr<chip::OPNA> opna_;
	SongType mode_;
	std::vector<std::pair<int, int>> registerSetBuf_;

	// Output history: the ring is written by the renderer only; the ready copy is guarded.
	std::array<int16_t, 2048> outputHistory_;
	size_t outputHistoryIndex_;
	std::array<int16_t, 2048> outputHistoryReady_;
	std::mutex outputHistoryReadyMutex_;
	// Set by reset on any thread; the renderer clears its ring before the next copy.
	std::atomic<bool> outputHistoryClearRequested_{false};

	void resetState();
	void fillOutputHistory(const int16_t* outputs, size_t nSamples);
	void silenceAndReset();
	void writeRegister(int address, int value);

	// Tone functions shared by the FM, SSG and ADPCM sides.
	static void checkRealToneByArpeggio(BaseCursor& arpIt, const EchoBuffer& echoBuf, Note& baseNote, bool& needToneSet);
	static void checkPortamento(const BaseCursor& arpIt, int portaSpeed, bool hasKeyOnBefore, bool isTonePortamento,
								const EchoBuffer& echoBuf, Note& baseNote, bool& needToneSet);
	static void checkRealToneByPitch(const BaseCursor& ptIt, int& sumPitch, bool& needToneSet);
	// The extended volume slide of the SSG and ADPCM sides: moves the level that sounds by d within 0..max (the
	// one-shot volume while one is set, else the volume); true when it changed.
	static bool slideVolume(int& volume, int& oneshotVolume, int d, int max);
	// Vibrato and tremolo, and the note slide, of every side: an effect that is switched off (period or depth 0,
	// no semitones) leaves no iterator.
	static void setWavingEffect(BaseCursor& it, int period, int depth);
	static void setNoteSlideEffect(BaseCursor& it, int speed, int seminote);
	uint8_t calculateTL(int ch, uint8_t data) const;

	// ---- FM state ---------------------------------------------------------------------------
	std::array<FMChannel, 9> fm_;
	std::array<std::shared_ptr<InstrumentFM>, 6> refInstFM_;
	std::array<std::unique_ptr<EnvelopeFM>, 6> envFM_;
	std::array<uint8_t, 6> fmOpEnables_;
	std::array<uint8_t, 6> panFM_;
	std::array<BaseCursor, 6> panItFM_;
	std::array<int, 6> lfoStartCount_;
	// Records (bit = record index) that had their event of the current tick on the chip
	// channel: the four FM3ch records share one start count, which must fall once per tick,
	// so a new tick is recognised when a record comes round again.
	std::array<uint16_t, 6> lfoTickRecords_;
	// Indexed by FMEnvelopeParameter AL..DT4.
	std::array<std::array<BaseCursor, 38>, 6> opSeqItFM_;
	std::array<bool, 6> isFBCtrlFM_;
	// Per chip channel and operator: the parameter holds an effect's value, not the instrument's.
	using OperatorFlagsFM = std::array<std::array<bool, 4>, 6>;
	OperatorFlagsFM isTLCtrlFM_, isMLCtrlFM_, isARCtrlFM_, isDRCtrlFM_, isRRCtrlFM_, isBrightFM_;
	// Per chip channel and operator: the TL last written before the volume was added, whoever set it
	// (instrument, sequence or effect); a volume change adds the new volume to this.
	std::array<std::array<int, 4>, 6> tlBeforeVolumeFM_;
	int lfoFreq_;

	size_t fmRecordCount() const;
	void initFM();
	void writeFMEnvelopeToRegistersFromInstrument(size_t chipCh);
	void writeFMEnveropeParameterToRegister(size_t chipCh, FMEnvelopeParameter param, int value);
	void updateFMVolume(int ch);
	void setInstrumentFMProperties(int ch);
	void writeFMLFORegister(size_t chipCh, FMLFOParameter param);
	void writeFMLFOAllRegisters(size_t chipCh);
	void checkLFOUsedByInstrument();
	void writePanFM(int ch, int pan);
	void countDownLFOStart(int ch);
	void markLFOTick(int ch);
	void writeKeyOnFM(int ch, bool wasKeyOn);
	uint8_t fm3KeyMask() const;
	void keyOnFMImpl(int ch, const Note& note, bool isJam);
	void keyOffFMImpl(int ch, bool isJam);
	void tickFMRecord(int ch);
	void setFrontFMSequences(int ch);
	void releaseStartFMSequences(int ch);
	void tickEventFM(int ch);
	void runFMPass(int ch, int type);
	void checkOperatorSequenceFM(int ch, int type);
	void checkPanFM(int ch, int type);
	void checkVolumeEffectFM(int ch);
	void writePitchFM(int ch);
	void writeFMParameterControl(int ch, FMEnvelopeParameter param, int value);
	// An effect's value for one parameter (offset within the operator's nine) of operator 0-3; others are ignored.
	void setOperatorControlFM(int ch, int op, int offset, OperatorFlagsFM& overridden, int value);
	void writeReleaseRatesFM(size_t chipCh, int opType, bool fromEnvelope);

	// ---- SSG state --------------------------------------------------------------------------
	std::array<SSGChannel, 3> ssg_;
	uint8_t mixerSSG_;
	uint8_t noisePeriodSSG_;
	int hardEnvPeriodHighSSG_;
	int hardEnvPeriodLowSSG_;

	void initSSG();
	void keyOnSSGImpl(SSGChannel& ch, const Note& note, bool isJam);
	void tickEventSSG(SSGChannel& ch);
	void setFrontSSGSequences(SSGChannel& ch);
	void releaseStartSSGSequences(SSGChannel& ch, bool isNoteCut);
	void runSSGPass(SSGChannel& ch, int type, bool isNoteCut);
	void writeWaveformSSGToRegister(SSGChannel& ch);
	void writeSquareWaveform(SSGChannel& ch);
	void writeEnvelopeSSGToRegister(SSGChannel& ch);
	void updateEnvelopeSSG(SSGChannel& ch);
	void setRealVolumeSSG(SSGChannel& ch);
	void writeMixerSSGToRegisterBySequence(SSGChannel& ch);
	void writeMixerSSGToRegisterByEffect(SSGChannel& ch);
	void writeMixerSSGToRegisterByNoReference(SSGChannel& ch);
	void writePitchSSG(SSGChannel& ch);
	void writeAutoEnvelopePitchSSG(SSGChannel& ch, double tonePeriod);
	void writeSquareMaskPitchSSG(SSGChannel& ch, double envelopePeriod, bool isTriangle);
	void xslideVolumeSsg(SSGChannel& ch);

	// ---- Rhythm state -----------------------------------------------------------------------
	std::array<RhythmChannel, 6> rhythm_;
	uint8_t keyOnFlagRhythm_;
	uint8_t keyOffFlagRhythm_;
	int masterVolumeRhythm_;

	void initRhythm();
	void flushRhythmMasks();
	void writeRhythmLevel(int ch);

	// ---- ADPCM state ------------------------------------------------------------------------
	std::shared_ptr<InstrumentADPCM> refInstADPCM_;
	std::shared_ptr<InstrumentDrumkit> refInstKit_;
	bool isKeyOnADPCM_;
	bool hasKeyOnBeforeADPCM_;
	EchoBuffer echoBufADPCM_;
	bool isNoteUnsetADPCM_;
	Note baseNoteADPCM_;
	int volADPCM_;
	int oneshotVolADPCM_;
	uint8_t panADPCM_;
	BaseCursor panItADPCM_;
	bool isMuteADPCM_;
	bool skipNextTickADPCM_;
	bool needEnvSetADPCM_;
	bool needToneSetADPCM_;
	size_t startAddrADPCM_;
	size_t stopAddrADPCM_;
	size_t storePointADPCM_;
	BaseCursor envItADPCM_;
	BaseCursor arpItADPCM_;
	BaseCursor ptItADPCM_;
	int sumPitchADPCM_;
	bool isArpEffADPCM_;
	int portaSpeedADPCM_;
	bool isTonePortamentoADPCM_;
	BaseCursor vibItADPCM_;
	BaseCursor treItADPCM_;
	int volSldADPCM_;
	int sumVolSldADPCM_;
	BaseCursor xVolSldItADPCM_;
	int detuneADPCM_;
	int fineDetuneADPCM_;
	BaseCursor nsItADPCM_;
	int sumNoteSldADPCM_;
	int transposeADPCM_;
	bool hasStartRequestedKit_;
	std::vector<size_t> repeatStartAddrsADPCM_;

	void initADPCM();
	bool hasInstrumentOrKitADPCM() const;
	void keyOnADPCMImpl(const Note& note, bool isJam);
	void tickEventADPCM();
	void setFrontADPCMSequences();
	void releaseStartADPCMSequences(bool isNoteCut);
	void runADPCMPass(int type, bool isNoteCut);
	void triggerSamplePlayADPCM(size_t startAddress, size_t stopAddress, bool isRepeated);
	void stopSampleADPCM();
	void startNoteSampleADPCM();
	// The kit key of the sounding note with the transpose applied: its sample, pitch and pan play.
	int kitKeyADPCM();
	void writePitchADPCM();
	void writePitchADPCMToRegister(int pitchDiff, int rootDeltaN);
	void setRealVolumeADPCM();
	void writeEnvelopeADPCMToRegister();
	void checkPanADPCM(int type);
	void writePanADPCM(int pan);
	void xslideVolumeAdpcm();
};
