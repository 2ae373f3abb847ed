/*
 * Answers questions about an ADPCM instrument's sound by forwarding them to the owning
 * InstrumentsManager. The instrument holds only numbers: each getter passes on the sample,
 * envelope, arpeggio, pitch or pan number held at that moment, so changing a number redirects the
 * whole matching group of getters. None of them looks at the enabled switches, so a caller that
 * wants to honour a switch has to test it first. The owner must be set and alive whenever one of
 * these getters is called.
 */
#include "instrument/instrument_adpcm.h"
#include "instrument/instruments_manager.h"

InstrumentADPCM::InstrumentADPCM(int number, const std::string& name, InstrumentsManager* owner)
	: AbstractInstrument(number, SoundSource::ADPCM, InstrumentType::ADPCM, name, owner)
{
}

std::unique_ptr<AbstractInstrument> InstrumentADPCM::clone()
{
	// The copy carries over the numbers and switches, so the clone refers to the same sample and
	// sequences rather than to copies of them.
	return std::unique_ptr<AbstractInstrument>(new InstrumentADPCM(*this));
}

int InstrumentADPCM::getSampleRootKeyNumber() const
{
	// The sample has no switch of its own; a new instrument asks for sample 0.
	return owner->getSampleADPCMRootKeyNumber(sampleNumber);
}

int InstrumentADPCM::getSampleRootDeltaN() const
{
	return owner->getSampleADPCMRootDeltaN(sampleNumber);
}

bool InstrumentADPCM::isSampleRepeatable() const
{
	return owner->isSampleADPCMRepeatable(sampleNumber);
}

int InstrumentADPCM::getSampleRepeatFlag() const
{
	return owner->getSampleADPCMRepeatFlag(sampleNumber);
}

SampleRepeatRange InstrumentADPCM::getSampleRepeatRange() const
{
	return owner->getSampleADPCMRepeatRange(sampleNumber);
}

std::vector<std::uint8_t> InstrumentADPCM::getRawSample() const
{
	// The bytes are returned by value, so changing the caller's vector leaves the stored sample as
	// it is.
	return owner->getSampleADPCMRawSample(sampleNumber);
}

std::uint64_t InstrumentADPCM::getSampleStartAddress() const
{
	return owner->getSampleADPCMStartAddress(sampleNumber);
}

std::uint64_t InstrumentADPCM::getSampleStopAddress() const
{
	return owner->getSampleADPCMStopAddress(sampleNumber);
}

std::vector<InstrumentSequenceBaseUnit> InstrumentADPCM::getEnvelopeSequence() const
{
	return owner->getEnvelopeADPCMSequence(envelopeNumber);
}

InstrumentSequenceLoopRoot InstrumentADPCM::getEnvelopeLoopRoot() const
{
	return owner->getEnvelopeADPCMLoopRoot(envelopeNumber);
}

InstrumentSequenceRelease InstrumentADPCM::getEnvelopeRelease() const
{
	return owner->getEnvelopeADPCMRelease(envelopeNumber);
}

std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceBaseUnit>> InstrumentADPCM::getEnvelopeSequenceIterator() const
{
	// The number is used once, at this call: a later setEnvelopeNumber does not switch an iterator
	// already handed out, which belongs to the caller.
	return owner->getEnvelopeADPCMIterator(envelopeNumber);
}

SequenceType InstrumentADPCM::getArpeggioType() const
{
	// Arpeggio and pitch have a sequence type to ask for; envelope and pan offer no such getter
	// here.
	return owner->getArpeggioADPCMType(arpeggioNumber);
}

std::vector<InstrumentSequenceBaseUnit> InstrumentADPCM::getArpeggioSequence() const
{
	return owner->getArpeggioADPCMSequence(arpeggioNumber);
}

InstrumentSequenceLoopRoot InstrumentADPCM::getArpeggioLoopRoot() const
{
	return owner->getArpeggioADPCMLoopRoot(arpeggioNumber);
}

InstrumentSequenceRelease InstrumentADPCM::getArpeggioRelease() const
{
	return owner->getArpeggioADPCMRelease(arpeggioNumber);
}

std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceBaseUnit>> InstrumentADPCM::getArpeggioSequenceIterator() const
{
	return owner->getArpeggioADPCMIterator(arpeggioNumber);
}

SequenceType InstrumentADPCM::getPitchType() const
{
	return owner->getPitchADPCMType(pitchNumber);
}

std::vector<InstrumentSequenceBaseUnit> InstrumentADPCM::getPitchSequence() const
{
	return owner->getPitchADPCMSequence(pitchNumber);
}

InstrumentSequenceLoopRoot InstrumentADPCM::getPitchLoopRoot() const
{
	return owner->getPitchADPCMLoopRoot(pitchNumber);
}

InstrumentSequenceRelease InstrumentADPCM::getPitchRelease() const
{
	return owner->getPitchADPCMRelease(pitchNumber);
}

std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceBaseUnit>> InstrumentADPCM::getPitchSequenceIterator() const
{
	return owner->getPitchADPCMIterator(pitchNumber);
}

std::vector<InstrumentSequenceBaseUnit> InstrumentADPCM::getPanSequence() const
{
	return owner->getPanADPCMSequence(panNumber);
}

InstrumentSequenceLoopRoot InstrumentADPCM::getPanLoopRoot() const
{
	return owner->getPanADPCMLoopRoot(panNumber);
}

InstrumentSequenceRelease InstrumentADPCM::getPanRelease() const
{
	return owner->getPanADPCMRelease(panNumber);
}

std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceBaseUnit>> InstrumentADPCM::getPanSequenceIterator() const
{
	return owner->getPanADPCMIterator(panNumber);
}
