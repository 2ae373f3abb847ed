/*
 * Fills a caller's InstrumentsManager with one fixed set of instruments that tests save, load
 * again and compare. The pattern is to add an instrument, edit numbered property entries held by
 * the manager, then point the instrument at those numbers and switch them on. Entries belong to
 * the manager, so two instruments naming one number share its data. The tests repeat these
 * numbers, names and values as literals, so a change here has to be carried over to them.
 */
#pragma once
#include <memory>
#include <vector>
#include "instrument/instrument_sequence_loop.h"
#include "instrument/instrument_sequence_release.h"
#include "instrument/instruments_manager.h"

// Instruments of all four kinds with edited, shared and switched-off properties, shared by
// the module, instrument-file and bank tests.
namespace fixture
{
enum : int
{
	FM_LEAD = 0,     // envelope 3, LFO 2, AR1 sequence 4, arpeggios 5 (all, op 2, op 4) and 9 (ops 1, 3), pitch 6, pan 1
	FM_SHARE = 1,    // shares envelope 3 and arpeggio 5 with FM_LEAD; LFO off with number 5
	SSG_SOUND = 2,   // waveform 1, tone/noise 2, envelope 3 (relative release), arpeggio 4, pitch 5
	ADPCM_SOUND = 3, // sample 2, envelope 1, arpeggio 2, pitch 3, pan 4
	// Number 4 is left out, so the instrument numbers have a gap that a round trip must keep.
	DRUMS = 5,       // keys 10, 20, 30 on samples 7, 7, 2
};

// Expects a newly made manager: the add calls append steps, so a second run would lengthen the
// sequences. No property used here has number 0, which makes renumbering on load into an empty
// manager visible.
inline void fillInstruments(InstrumentsManager& m)
{
	using P = FMEnvelopeParameter;
	using O = FMOperatorType;
	// The name's length shifts what follows it in an instrument file: the tests look for the data
	// at 41 + 4.
	m.addInstrument(FM_LEAD, InstrumentType::FM, "lead");
	m.setEnvelopeFMParameter(3, P::AL, 5);
	m.setEnvelopeFMParameter(3, P::FB, 6);
	m.setEnvelopeFMParameter(3, P::TL2, 40);
	m.setEnvelopeFMParameter(3, P::SSGEG3, 5);
	m.setEnvelopeFMOperatorEnabled(3, 3, false);
	m.setInstrumentFMEnvelope(FM_LEAD, 3);
	m.setLFOFMParameter(2, FMLFOParameter::FREQ, 5);
	m.setLFOFMParameter(2, FMLFOParameter::COUNT, 12);
	m.setInstrumentFMLFO(FM_LEAD, 2);
	m.setInstrumentFMLFOEnabled(FM_LEAD, true);
	m.setOperatorSequenceFMSequenceData(P::AR1, 4, 0, 31);
	m.addOperatorSequenceFMSequenceData(P::AR1, 4, 20);
	m.setInstrumentFMOperatorSequence(FM_LEAD, P::AR1, 4);
	m.setInstrumentFMOperatorSequenceEnabled(FM_LEAD, P::AR1, true);
	m.setArpeggioFMSequenceData(5, 0, 48);
	m.addArpeggioFMSequenceData(5, 52);
	// The sequence is now 48, 52, 55, so position 2, used by the loop and the release below, is
	// its last step.
	m.addArpeggioFMSequenceData(5, 55);
	m.addArpeggioFMLoop(5, InstrumentSequenceLoop(1, 2, 1));
	m.setArpeggioFMRelease(5, InstrumentSequenceRelease(InstrumentSequenceRelease::FixedRelease, 2));
	m.setArpeggioFMType(5, SequenceType::Fixed);
	m.setArpeggioFMSequenceData(9, 0, 50);
	m.addArpeggioFMSequenceData(9, 40);
	// Alternating 5 and 9 over all, op 1 to op 4 gives the index bytes 0, 1, 0, 1, 0 in an
	// instrument file, and counts FM_LEAD three times as a user of 5.
	for (O op : { O::All, O::Op2, O::Op4 }) {
		m.setInstrumentFMArpeggio(FM_LEAD, op, 5);
		m.setInstrumentFMArpeggioEnabled(FM_LEAD, op, true);
	}
	for (O op : { O::Op1, O::Op3 }) {
		m.setInstrumentFMArpeggio(FM_LEAD, op, 9);
		m.setInstrumentFMArpeggioEnabled(FM_LEAD, op, true);
	}
	m.setPitchFMSequenceData(6, 0, 130);
	m.setPitchFMType(6, SequenceType::Relative);
	m.setInstrumentFMPitch(FM_LEAD, O::Op2, 6);
	m.setInstrumentFMPitchEnabled(FM_LEAD, O::Op2, true);
	m.setPanFMSequenceData(1, 0, 1);
	m.addPanFMSequenceData(1, 2);
	m.setInstrumentFMPan(FM_LEAD, 1);
	m.setInstrumentFMPanEnabled(FM_LEAD, true);
	// Saved as bit 3 of the reset byte, 1 << 3.
	m.setInstrumentFMEnvelopeResetEnabled(FM_LEAD, O::Op3, true);

	m.addInstrument(FM_SHARE, InstrumentType::FM, "");
	m.setInstrumentFMEnvelope(FM_SHARE, 3);
	// Assigned but not switched on: a module must keep the number 5 as well as the off state.
	m.setInstrumentFMLFO(FM_SHARE, 5);
	m.setInstrumentFMArpeggio(FM_SHARE, O::All, 5);
	m.setInstrumentFMArpeggioEnabled(FM_SHARE, O::All, true);

	m.addInstrument(SSG_SOUND, InstrumentType::SSG, "square");
	m.setWaveformSSGSequenceData(1, 0, InstrumentSequenceExtendUnit::makeOnlyDataUnit(0));
	m.addWaveformSSGSequenceData(1, InstrumentSequenceExtendUnit::makeRatioUnit(4, 1, 2));
	m.setInstrumentSSGWaveform(SSG_SOUND, 1);
	m.setInstrumentSSGWaveformEnabled(SSG_SOUND, true);
	m.setToneNoiseSSGSequenceData(2, 0, 33);
	m.setInstrumentSSGToneNoise(SSG_SOUND, 2);
	m.setInstrumentSSGToneNoiseEnabled(SSG_SOUND, true);
	m.setEnvelopeSSGSequenceData(3, 0, InstrumentSequenceExtendUnit::makeOnlyDataUnit(15));
	m.addEnvelopeSSGSequenceData(3, InstrumentSequenceExtendUnit::makeOnlyDataUnit(8));
	m.setEnvelopeSSGRelease(3, InstrumentSequenceRelease(InstrumentSequenceRelease::RelativeRelease, 1));
	m.setInstrumentSSGEnvelope(SSG_SOUND, 3);
	m.setInstrumentSSGEnvelopeEnabled(SSG_SOUND, true);
	m.setArpeggioSSGSequenceData(4, 0, 60);
	m.setInstrumentSSGArpeggio(SSG_SOUND, 4);
	m.setInstrumentSSGArpeggioEnabled(SSG_SOUND, true);
	m.setPitchSSGSequenceData(5, 0, 120);
	m.setInstrumentSSGPitch(SSG_SOUND, 5);
	m.setInstrumentSSGPitchEnabled(SSG_SOUND, true);

	m.addInstrument(ADPCM_SOUND, InstrumentType::ADPCM, "voice");
	// Key 30 of DRUMS plays this sample too, so edits here also reach the kit.
	m.storeSampleADPCMRawSample(2, std::vector<uint8_t>(96, 0x5A));
	m.setSampleADPCMRootKeyNumber(2, 67);
	m.setSampleADPCMRootDeltaN(2, 0x3A00);
	m.setSampleADPCMRepeatEnabled(2, true);
	m.setSampleADPCMRepeatrange(2, SampleRepeatRange{ 1, 2 });
	m.setInstrumentADPCMSample(ADPCM_SOUND, 2);
	m.setEnvelopeADPCMSequenceData(1, 0, 100);
	m.setInstrumentADPCMEnvelope(ADPCM_SOUND, 1);
	m.setInstrumentADPCMEnvelopeEnabled(ADPCM_SOUND, true);
	m.setArpeggioADPCMSequenceData(2, 0, 40);
	m.setInstrumentADPCMArpeggio(ADPCM_SOUND, 2);
	m.setInstrumentADPCMArpeggioEnabled(ADPCM_SOUND, true);
	m.setPitchADPCMSequenceData(3, 0, 125);
	m.setInstrumentADPCMPitch(ADPCM_SOUND, 3);
	m.setInstrumentADPCMPitchEnabled(ADPCM_SOUND, true);
	m.setPanADPCMSequenceData(4, 0, 2);
	m.setInstrumentADPCMPan(ADPCM_SOUND, 4);
	m.setInstrumentADPCMPanEnabled(ADPCM_SOUND, true);

	m.addInstrument(DRUMS, InstrumentType::Drumkit, "kit");
	m.storeSampleADPCMRawSample(7, std::vector<uint8_t>(64, 0x11));
	for (const auto& key : { std::pair<int, int>{ 10, 7 }, { 20, 7 }, { 30, 2 } }) {
		m.setInstrumentDrumkitSamplesEnabled(DRUMS, key.first, true);
		m.setInstrumentDrumkitSamples(DRUMS, key.first, key.second);
		// Gives pitches -1, 0 and 1 for keys 10, 20 and 30, covering both signs and zero.
		m.setInstrumentDrumkitPitch(DRUMS, key.first, key.first / 10 - 2);
		m.setInstrumentDrumkitPan(DRUMS, key.first, key.first == 20 ? 1 : 2);
	}
}
}
