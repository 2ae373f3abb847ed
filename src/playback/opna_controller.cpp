#include "playback/opna_controller.h"
#include "chip/opna.h"
#include "instrument/envelope_fm.h"
#include "instrument/instrument.h"
#include "chip/linear_resampler.h"

// Placeholder bodies until each side lands.

OPNAController::OPNAController(chip::OpnaEmulator emu, int clock, int rate, int duration, chip::ResamplerType)
	: opna_(std::make_unique<chip::OPNA>(emu, clock, rate, static_cast<size_t>(duration), 0x40000,
		std::make_unique<chip::LinearResampler>(), std::make_unique<chip::LinearResampler>(), nullptr)),
	  mode_(SongType::Standard), outputHistory_{}, outputHistoryIndex_(0), outputHistoryReady_{}
{
}

OPNAController::~OPNAController() = default;

void OPNAController::reset()
{
}

void OPNAController::setMode(SongType mode)
{
}

SongType OPNAController::getMode() const
{
	return mode_;
}

void OPNAController::sendRegister(int address, int value)
{
}

void OPNAController::updateRegisterStates()
{
}

bool OPNAController::isMute(SoundSource src, int chInSrc) const
{
	return false;
}

void OPNAController::setMuteState(SoundSource src, int chInSrc, bool isMute)
{
}

void OPNAController::tickEvent(SoundSource src, int chInSrc)
{
}

bool OPNAController::getStreamSamples(int16_t* container, size_t nSamples)
{
	return false;
}

void OPNAController::getOutputHistory(int16_t* history)
{
}

void OPNAController::setRate(int rate)
{
}

int OPNAController::getRate() const
{
	return 0;
}

void OPNAController::setDuration(int duration)
{
}

int OPNAController::getDuration() const
{
	return 0;
}

void OPNAController::setResampler(chip::ResamplerType type)
{
}

void OPNAController::setMasterVolume(int percentage)
{
}

void OPNAController::setMasterVolumeFM(double dB)
{
}

double OPNAController::getMasterVolumeFM() const
{
	return 0.0;
}

void OPNAController::setMasterVolumeSSG(double dB)
{
}

double OPNAController::getMasterVolumeSSG() const
{
	return 0.0;
}

void OPNAController::setImmediateWriteMode(bool enabled)
{
}

bool OPNAController::isImmediateWriteMode() const
{
	return false;
}

size_t OPNAController::getDRAMSize() const
{
	return 0;
}

void OPNAController::connectToRealChip(RealChipInterfaceType type, RealChipInterfaceGeneratorFunc* f)
{
}

RealChipInterfaceType OPNAController::getRealChipInterfaceType() const
{
	return RealChipInterfaceType::NONE;
}

bool OPNAController::hasConnectedToRealChip() const
{
	return false;
}

void OPNAController::setExportContainer(std::shared_ptr<chip::AbstractRegisterWriteLogger> container)
{
}

void OPNAController::keyOnFM(int ch, const Note& note, bool isJam)
{
}

void OPNAController::keyOnFM(int ch, int echoBufIdx)
{
}

void OPNAController::keyOffFM(int ch, bool isJam)
{
}

void OPNAController::retriggerKeyOnFM(int ch, int volumeDiff)
{
}

void OPNAController::resetFMChannelEnvelope(int ch)
{
}

void OPNAController::restoreFMEnvelopeFromReset(int ch)
{
}

void OPNAController::setInstrumentFM(int ch, std::shared_ptr<InstrumentFM> inst)
{
}

void OPNAController::updateInstrumentFM(int instNum)
{
}

void OPNAController::updateInstrumentFMEnvelopeParameter(int envNum, FMEnvelopeParameter param)
{
}

void OPNAController::setInstrumentFMOperatorEnabled(int envNum, int opNum)
{
}

void OPNAController::updateInstrumentFMLFOParameter(int lfoNum, FMLFOParameter param)
{
}

void OPNAController::setVolumeFM(int ch, int volume)
{
}

void OPNAController::setOneshotVolumeFM(int ch, int volume)
{
}

bool OPNAController::isMuteFM(int ch) const
{
	return false;
}

void OPNAController::setMuteFMState(int ch, bool isMute)
{
}

void OPNAController::setArpeggioEffectFM(int ch, int second, int third)
{
}

void OPNAController::setPortamentoEffectFM(int ch, int change, bool isTonePortamento)
{
}

void OPNAController::setVibratoEffectFM(int ch, int period, int depth)
{
}

void OPNAController::setTremoloEffectFM(int ch, int period, int depth)
{
}

void OPNAController::setVolumeSlideFM(int ch, int depth, bool isUp)
{
}

void OPNAController::setXVolumeSlideFM(int ch, int factor)
{
}

void OPNAController::setDetuneFM(int ch, int pitch)
{
}

void OPNAController::setFineDetuneFM(int ch, int value)
{
}

void OPNAController::setNoteSlideFM(int ch, int speed, int seminote)
{
}

void OPNAController::setTransposeEffectFM(int ch, int seminote)
{
}

void OPNAController::setPanFM(int ch, int value)
{
}

void OPNAController::setFBControlFM(int ch, int value)
{
}

void OPNAController::setTLControlFM(int ch, int op, int value)
{
}

void OPNAController::setMLControlFM(int ch, int op, int value)
{
}

void OPNAController::setARControlFM(int ch, int op, int value)
{
}

void OPNAController::setDRControlFM(int ch, int op, int value)
{
}

void OPNAController::setRRControlFM(int ch, int op, int value)
{
}

void OPNAController::setBrightnessFM(int ch, int value)
{
}

void OPNAController::haltSequencesFM(int ch)
{
}

bool OPNAController::isKeyOnFM(int ch) const
{
	return false;
}

bool OPNAController::isTonePortamentoFM(int ch) const
{
	return false;
}

bool OPNAController::enableFMEnvelopeReset(int ch) const
{
	return false;
}

Note OPNAController::getFMLatestNote(int ch) const
{
	return Note();
}

void OPNAController::keyOnSSG(int ch, const Note& note, bool isJam)
{
}

void OPNAController::keyOnSSG(int ch, int echoBufIdx)
{
}

void OPNAController::keyOffSSG(int ch, bool isJam, bool isForced)
{
}

void OPNAController::retriggerKeyOnSSG(int ch, int volumeDiff)
{
}

void OPNAController::setNoteCutSSG(int ch)
{
}

void OPNAController::setInstrumentSSG(int ch, std::shared_ptr<InstrumentSSG> inst)
{
}

void OPNAController::updateInstrumentSSG(int instNum)
{
}

void OPNAController::setVolumeSSG(int ch, int volume)
{
}

void OPNAController::setOneshotVolumeSSG(int ch, int volume)
{
}

bool OPNAController::isMuteSSG(int ch) const
{
	return false;
}

void OPNAController::setMuteSSGState(int ch, bool isMute)
{
}

void OPNAController::setArpeggioEffectSSG(int ch, int second, int third)
{
}

void OPNAController::setPortamentoEffectSSG(int ch, int change, bool isTonePortamento)
{
}

void OPNAController::setVibratoEffectSSG(int ch, int period, int depth)
{
}

void OPNAController::setTremoloEffectSSG(int ch, int period, int depth)
{
}

void OPNAController::setVolumeSlideSSG(int ch, int depth, bool isUp)
{
}

void OPNAController::setXVolumeSlideSSG(int ch, int factor)
{
}

void OPNAController::setDetuneSSG(int ch, int pitch)
{
}

void OPNAController::setFineDetuneSSG(int ch, int value)
{
}

void OPNAController::setNoteSlideSSG(int ch, int speed, int seminote)
{
}

void OPNAController::setTransposeEffectSSG(int ch, int seminote)
{
}

void OPNAController::setToneNoiseMixSSG(int ch, int value)
{
}

void OPNAController::setNoisePitchSSG(int ch, int pitch)
{
}

void OPNAController::setHardEnvelopePeriod(int ch, bool isHigh, int period)
{
}

void OPNAController::setAutoEnvelopeSSG(int ch, int shift, int shape)
{
}

void OPNAController::haltSequencesSSG(int ch)
{
}

bool OPNAController::isKeyOnSSG(int ch) const
{
	return false;
}

bool OPNAController::isTonePortamentoSSG(int ch) const
{
	return false;
}

Note OPNAController::getSSGLatestNote(int ch) const
{
	return Note();
}

void OPNAController::setKeyOnFlagRhythm(int ch)
{
}

void OPNAController::setKeyOffFlagRhythm(int ch)
{
}

void OPNAController::retriggerKeyOnFlagRhythm(int ch, int volumeDiff)
{
}

void OPNAController::updateKeyOnOffStatusRhythm(bool isJam)
{
}

void OPNAController::setVolumeRhythm(int ch, int volume)
{
}

void OPNAController::setOneshotVolumeRhythm(int ch, int volume)
{
}

void OPNAController::setMasterVolumeRhythm(int volume)
{
}

void OPNAController::setPanRhythm(int ch, int value)
{
}

bool OPNAController::isMuteRhythm(int ch) const
{
	return false;
}

void OPNAController::setMuteRhythmState(int ch, bool isMute)
{
}

bool OPNAController::storeSampleADPCM(const std::vector<uint8_t>& sample, size_t& startAddress, size_t& stopAddress)
{
	return false;
}

void OPNAController::clearSamplesADPCM()
{
}

size_t OPNAController::getADPCMStoredSize() const
{
	return 0;
}

void OPNAController::keyOnADPCM(const Note& note, bool isJam)
{
}

void OPNAController::keyOnADPCM(int echoBufIdx)
{
}

void OPNAController::keyOffADPCM(bool isJam, bool isForced)
{
}

void OPNAController::retriggerKeyOnADPCM(int volumeDiff)
{
}

void OPNAController::setNoteCutADPCM()
{
}

void OPNAController::setInstrumentADPCM(std::shared_ptr<InstrumentADPCM> inst)
{
}

void OPNAController::updateInstrumentADPCM(int instNum)
{
}

void OPNAController::setInstrumentDrumkit(std::shared_ptr<InstrumentDrumkit> inst)
{
}

void OPNAController::updateInstrumentDrumkit(int instNum, int key)
{
}

void OPNAController::setVolumeADPCM(int volume)
{
}

void OPNAController::setOneshotVolumeADPCM(int volume)
{
}

bool OPNAController::isMuteADPCM() const
{
	return false;
}

void OPNAController::setMuteADPCMState(bool isMute)
{
}

void OPNAController::setArpeggioEffectADPCM(int second, int third)
{
}

void OPNAController::setPortamentoEffectADPCM(int change, bool isTonePortamento)
{
}

void OPNAController::setVibratoEffectADPCM(int period, int depth)
{
}

void OPNAController::setTremoloEffectADPCM(int period, int depth)
{
}

void OPNAController::setVolumeSlideADPCM(int depth, bool isUp)
{
}

void OPNAController::setXVolumeSlideADPCM(int factor)
{
}

void OPNAController::setDetuneADPCM(int pitch)
{
}

void OPNAController::setFineDetuneADPCM(int value)
{
}

void OPNAController::setNoteSlideADPCM(int speed, int seminote)
{
}

void OPNAController::setTransposeEffectADPCM(int seminote)
{
}

void OPNAController::setPanADPCM(int value)
{
}

void OPNAController::haltSequencesADPCM()
{
}

bool OPNAController::isKeyOnADPCM() const
{
	return false;
}

bool OPNAController::isTonePortamentoADPCM() const
{
	return false;
}

Note OPNAController::getADPCMLatestNote() const
{
	return Note();
}
