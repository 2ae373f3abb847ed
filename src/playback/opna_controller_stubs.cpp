#include "playback/opna_controller.h"
#include "instrument/instrument.h"

// Placeholder bodies until the SSG, rhythm and ADPCM sides land.

void OPNAController::keyOnSSG(int, const Note&, bool)
{
}

void OPNAController::keyOnSSG(int, int)
{
}

void OPNAController::keyOffSSG(int, bool, bool)
{
}

void OPNAController::retriggerKeyOnSSG(int, int)
{
}

void OPNAController::setNoteCutSSG(int)
{
}

void OPNAController::setInstrumentSSG(int, std::shared_ptr<InstrumentSSG>)
{
}

void OPNAController::updateInstrumentSSG(int)
{
}

void OPNAController::setVolumeSSG(int, int)
{
}

void OPNAController::setOneshotVolumeSSG(int, int)
{
}

bool OPNAController::isMuteSSG(int ch) const
{
	return ssg_[static_cast<size_t>(ch)].isMute;
}

void OPNAController::setMuteSSGState(int ch, bool isMute)
{
	ssg_[static_cast<size_t>(ch)].isMute = isMute;
}

void OPNAController::setArpeggioEffectSSG(int, int, int)
{
}

void OPNAController::setPortamentoEffectSSG(int, int, bool)
{
}

void OPNAController::setVibratoEffectSSG(int, int, int)
{
}

void OPNAController::setTremoloEffectSSG(int, int, int)
{
}

void OPNAController::setVolumeSlideSSG(int, int, bool)
{
}

void OPNAController::setXVolumeSlideSSG(int, int)
{
}

void OPNAController::setDetuneSSG(int, int)
{
}

void OPNAController::setFineDetuneSSG(int, int)
{
}

void OPNAController::setNoteSlideSSG(int, int, int)
{
}

void OPNAController::setTransposeEffectSSG(int, int)
{
}

void OPNAController::setToneNoiseMixSSG(int, int)
{
}

void OPNAController::setNoisePitchSSG(int, int)
{
}

void OPNAController::setHardEnvelopePeriod(int, bool, int)
{
}

void OPNAController::setAutoEnvelopeSSG(int, int, int)
{
}

void OPNAController::haltSequencesSSG(int)
{
}

bool OPNAController::isKeyOnSSG(int) const
{
	return false;
}

bool OPNAController::isTonePortamentoSSG(int) const
{
	return false;
}

Note OPNAController::getSSGLatestNote(int) const
{
	return Note();
}

bool OPNAController::storeSampleADPCM(const std::vector<uint8_t>&, size_t&, size_t&)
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

void OPNAController::keyOnADPCM(const Note&, bool)
{
}

void OPNAController::keyOnADPCM(int)
{
}

void OPNAController::keyOffADPCM(bool, bool)
{
}

void OPNAController::retriggerKeyOnADPCM(int)
{
}

void OPNAController::setNoteCutADPCM()
{
}

void OPNAController::setInstrumentADPCM(std::shared_ptr<InstrumentADPCM>)
{
}

void OPNAController::updateInstrumentADPCM(int)
{
}

void OPNAController::setInstrumentDrumkit(std::shared_ptr<InstrumentDrumkit>)
{
}

void OPNAController::updateInstrumentDrumkit(int, int)
{
}

void OPNAController::setVolumeADPCM(int)
{
}

void OPNAController::setOneshotVolumeADPCM(int)
{
}

bool OPNAController::isMuteADPCM() const
{
	return isMuteADPCM_;
}

void OPNAController::setMuteADPCMState(bool isMute)
{
	isMuteADPCM_ = isMute;
}

void OPNAController::setArpeggioEffectADPCM(int, int)
{
}

void OPNAController::setPortamentoEffectADPCM(int, bool)
{
}

void OPNAController::setVibratoEffectADPCM(int, int)
{
}

void OPNAController::setTremoloEffectADPCM(int, int)
{
}

void OPNAController::setVolumeSlideADPCM(int, bool)
{
}

void OPNAController::setXVolumeSlideADPCM(int)
{
}

void OPNAController::setDetuneADPCM(int)
{
}

void OPNAController::setFineDetuneADPCM(int)
{
}

void OPNAController::setNoteSlideADPCM(int, int)
{
}

void OPNAController::setTransposeEffectADPCM(int)
{
}

void OPNAController::setPanADPCM(int)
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
void OPNAController::initSSG() {}
void OPNAController::tickEventSSG(SSGChannel&) {}
void OPNAController::initADPCM() {}
void OPNAController::tickEventADPCM() {}
