/*
 * Gives the ADPCM and drumkit calls of OPNAController bodies that make no sound: commands do
 * nothing and most queries return a fixed idle answer, so callers can drive this source like the
 * others. The mute flag is the one piece of state kept here.
 */
#include "playback/opna_controller.h"
#include "instrument/instrument.h"

// Placeholder bodies until the SSG, rhythm and ADPCM sides land.

bool OPNAController::storeSampleADPCM(const std::vector<uint8_t>&, size_t&, size_t&)
{
	// Reports that nothing was stored. The two size references are left unwritten, so a caller
	// must check the result before reading them.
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

// The passed reference is released on return, so this call does not keep the instrument alive.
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
	// Stored without touching the chip, so that isMuteADPCM returns the last state set.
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
void OPNAController::initADPCM() {}
void OPNAController::tickEventADPCM() {}
