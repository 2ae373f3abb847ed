#pragma once

#include <cstdint>
#include <map>
#include <vector>
#include <gtest/gtest.h>
#include "core/facade_rig.h"

// Instruments of every kind that use non-default values everywhere, built through the facade's
// own calls as the instrument editors make them: FM 0 (operators with their own arpeggio and
// pitch), SSG 1, ADPCM 2 and the drum kit 3, which uses samples 1 and 2 beside ADPCM 2's sample 0.
namespace instrument_fixtures
{
inline std::vector<uint8_t> sampleBytes(int seed, size_t size)
{
	std::vector<uint8_t> out(size);
	for (size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>(seed * 37 + i * 11);
	return out;
}

inline void fillFM(OrrisComposer& oc, int n)
{
	oc.setEnvelopeFMParameter(0, FMEnvelopeParameter::AL, 4);
	oc.setEnvelopeFMParameter(0, FMEnvelopeParameter::FB, 5);
	oc.setEnvelopeFMParameter(0, FMEnvelopeParameter::TL2, 33);
	oc.setEnvelopeFMOperatorEnable(0, 3, false);
	oc.setLFOFMParameter(0, FMLFOParameter::FREQ, 3);
	oc.setInstrumentFMLFOEnabled(n, true);
	oc.addOperatorSequenceFMSequenceData(FMEnvelopeParameter::TL1, 0, 20);
	oc.addOperatorSequenceFMLoop(FMEnvelopeParameter::TL1, 0, InstrumentSequenceLoop(0, 1, 2));
	oc.setInstrumentFMOperatorSequenceEnabled(n, FMEnvelopeParameter::TL1, true);
	// The whole voice's arpeggio: 3 units, a loop and a release; operator 2 its own.
	oc.addArpeggioFMSequenceData(0, 60);
	oc.addArpeggioFMSequenceData(0, 55);
	oc.addArpeggioFMLoop(0, InstrumentSequenceLoop(0, 1, 3));
	oc.setArpeggioFMRelease(0, InstrumentSequenceRelease(InstrumentSequenceRelease::FixedRelease, 2));
	oc.setInstrumentFMArpeggioEnabled(n, FMOperatorType::All, true);
	oc.setInstrumentFMArpeggio(n, FMOperatorType::Op2, 1);
	oc.setInstrumentFMArpeggioEnabled(n, FMOperatorType::Op2, true);
	oc.setArpeggioFMType(1, SequenceType::Relative);
	oc.addArpeggioFMSequenceData(1, 50);
	oc.addPitchFMSequenceData(0, 130);
	oc.setInstrumentFMPitchEnabled(n, FMOperatorType::All, true);
	oc.setInstrumentFMPitch(n, FMOperatorType::Op3, 1);
	oc.setInstrumentFMPitchEnabled(n, FMOperatorType::Op3, true);
	oc.addPitchFMSequenceData(1, 120);
	oc.addPitchFMSequenceData(1, 125);
	oc.addPanFMSequenceData(0, 2);
	oc.setInstrumentFMPanEnabled(n, true);
	oc.setInstrumentFMEnvelopeResetEnabled(n, FMOperatorType::Op4, true);
}

inline void fillSSG(OrrisComposer& oc, int n)
{
	oc.addInstrument(n, InstrumentType::SSG, "ssg");
	oc.addWaveformSSGSequenceData(0, InstrumentSequenceExtendUnit::makeOnlyDataUnit(2));
	oc.setInstrumentSSGWaveformEnabled(n, true);
	oc.addToneNoiseSSGSequenceData(0, 40);
	oc.addToneNoiseSSGLoop(0, InstrumentSequenceLoop(0, 1, 1));
	oc.setInstrumentSSGToneNoiseEnabled(n, true);
	oc.addEnvelopeSSGSequenceData(0, InstrumentSequenceExtendUnit::makeOnlyDataUnit(9));
	oc.setEnvelopeSSGRelease(0, InstrumentSequenceRelease(InstrumentSequenceRelease::AbsoluteRelease, 1));
	oc.setInstrumentSSGEnvelopeEnabled(n, true);
	oc.addArpeggioSSGSequenceData(0, 52);
	oc.setInstrumentSSGArpeggioEnabled(n, true);
	oc.addPitchSSGSequenceData(0, 100);
	oc.setInstrumentSSGPitchEnabled(n, true);
}

inline void fillADPCM(OrrisComposer& oc, int n)
{
	oc.addInstrument(n, InstrumentType::ADPCM, "pcm");
	oc.setInstrumentADPCMSample(n, 0);
	oc.storeSampleADPCMRawSample(0, sampleBytes(1, 256));
	oc.setSampleADPCMRootKeyNumber(0, 57);
	oc.setSampleADPCMRootDeltaN(0, 0x1234);
	oc.setSampleADPCMRepeatEnabled(0, true);
	oc.setSampleADPCMRepeatRange(0, SampleRepeatRange{ 2, 5 });
	oc.addEnvelopeADPCMSequenceData(0, 200);
	oc.setInstrumentADPCMEnvelopeEnabled(n, true);
	oc.addArpeggioADPCMSequenceData(0, 50);
	oc.setInstrumentADPCMArpeggioEnabled(n, true);
	oc.addPitchADPCMSequenceData(0, 140);
	oc.setInstrumentADPCMPitchEnabled(n, true);
	oc.addPanADPCMSequenceData(0, 2);
	oc.setInstrumentADPCMPanEnabled(n, true);
}

inline void fillDrumkit(OrrisComposer& oc, int n)
{
	oc.addInstrument(n, InstrumentType::Drumkit, "kit");
	oc.storeSampleADPCMRawSample(1, sampleBytes(2, 96));
	oc.storeSampleADPCMRawSample(2, sampleBytes(3, 160));
	oc.setSampleADPCMRootKeyNumber(2, 40);
	oc.setInstrumentDrumkitSampleEnabled(n, 0, true);
	oc.setInstrumentDrumkitSample(n, 0, 1);
	oc.setInstrumentDrumkitPitch(n, 0, -3);
	oc.setInstrumentDrumkitSampleEnabled(n, 5, true);
	oc.setInstrumentDrumkitSample(n, 5, 2);
	oc.setInstrumentDrumkitPan(n, 5, 1);
}

// A module holding FM 0, SSG 1, ADPCM 2 and the kit 3.
inline void fillAll(OrrisComposer& oc)
{
	fillFM(oc, 0);
	fillSSG(oc, 1);
	fillADPCM(oc, 2);
	fillDrumkit(oc, 3);
}

inline std::vector<uint8_t> bytesOf(const io::BinaryContainer& c)
{
	std::vector<uint8_t> out;
	for (size_t i = 0; i < c.size(); ++i) out.push_back(c.readUint8(i));
	return out;
}

// The instrument as the instrument file it saves: every value that makes its sound.
inline std::vector<uint8_t> instrumentFile(OrrisComposer& oc, int n)
{
	io::BinaryContainer c;
	oc.saveInstrument(c, n);
	return bytesOf(c);
}

// Equal files, or where the first byte differs: a dump of both would say nothing.
inline ::testing::AssertionResult sameFile(const std::vector<uint8_t>& got, const std::vector<uint8_t>& expected)
{
	if (got == expected) return ::testing::AssertionSuccess();
	size_t at = 0;
	while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
	return ::testing::AssertionFailure() << "a " << got.size() << "-byte file where " << expected.size()
										 << " bytes were expected, first differing at byte " << at;
}

// Every instrument of the module by number, as instrument files.
inline std::map<int, std::vector<uint8_t>> instrumentFiles(OrrisComposer& oc)
{
	std::map<int, std::vector<uint8_t>> out;
	for (int n : oc.getInstrumentIndices()) out[n] = instrumentFile(oc, n);
	return out;
}
}
