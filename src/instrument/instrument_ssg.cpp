/*
 * Answers questions about an SSG instrument's waveform, tone/noise, envelope, arpeggio and pitch
 * by passing the slot's stored number to the owning manager, which holds the sequences. Nothing is
 * cached here, so each call sees the entry as it is then, and an edit to a shared entry shows in
 * each instrument numbered to it. The enabled switches are not consulted: a slot that is off still
 * answers for the entry its number names. The owner has to be the manager that holds those
 * entries, which is why swapContents sets it anew.
 */
#include "instrument/instrument_ssg.h"
#include "instrument/instruments_manager.h"

InstrumentSSG::InstrumentSSG(int number, const std::string& name, InstrumentsManager* owner)
	: AbstractInstrument(number, SoundSource::SSG, InstrumentType::SSG, name, owner)
{
}

// Copies the numbers and switches, not the sequences behind them, so both instruments point at the
// same entries. No user is booked here; the manager does that when it stores the copy.
std::unique_ptr<AbstractInstrument> InstrumentSSG::clone()
{
	return std::unique_ptr<AbstractInstrument>(new InstrumentSSG(*this));
}

std::vector<InstrumentSequenceExtendUnit> InstrumentSSG::getWaveformSequence() const
{
	return owner->getWaveformSSGSequence(waveformNumber);
}

InstrumentSequenceLoopRoot InstrumentSSG::getWaveformLoopRoot() const
{
	return owner->getWaveformSSGLoopRoot(waveformNumber);
}

InstrumentSequenceRelease InstrumentSSG::getWaveformRelease() const
{
	return owner->getWaveformSSGRelease(waveformNumber);
}

std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceExtendUnit>> InstrumentSSG::getWaveformSequenceIterator() const
{
	// Each call makes a new iterator with its own position; it shares ownership of the sequence,
	// so it stays usable when the table entry is replaced.
	return owner->getWaveformSSGIterator(waveformNumber);
}

std::vector<InstrumentSequenceBaseUnit> InstrumentSSG::getToneNoiseSequence() const
{
	return owner->getToneNoiseSSGSequence(toneNoiseNumber);
}

InstrumentSequenceLoopRoot InstrumentSSG::getToneNoiseLoopRoot() const
{
	return owner->getToneNoiseSSGLoopRoot(toneNoiseNumber);
}

InstrumentSequenceRelease InstrumentSSG::getToneNoiseRelease() const
{
	return owner->getToneNoiseSSGRelease(toneNoiseNumber);
}

std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceBaseUnit>> InstrumentSSG::getToneNoiseSequenceIterator() const
{
	return owner->getToneNoiseSSGIterator(toneNoiseNumber);
}

std::vector<InstrumentSequenceExtendUnit> InstrumentSSG::getEnvelopeSequence() const
{
	return owner->getEnvelopeSSGSequence(envelopeNumber);
}

InstrumentSequenceLoopRoot InstrumentSSG::getEnvelopeLoopRoot() const
{
	return owner->getEnvelopeSSGLoopRoot(envelopeNumber);
}

InstrumentSequenceRelease InstrumentSSG::getEnvelopeRelease() const
{
	return owner->getEnvelopeSSGRelease(envelopeNumber);
}

std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceExtendUnit>> InstrumentSSG::getEnvelopeSequenceIterator() const
{
	return owner->getEnvelopeSSGIterator(envelopeNumber);
}

SequenceType InstrumentSSG::getArpeggioType() const
{
	return owner->getArpeggioSSGType(arpeggioNumber);
}

std::vector<InstrumentSequenceBaseUnit> InstrumentSSG::getArpeggioSequence() const
{
	return owner->getArpeggioSSGSequence(arpeggioNumber);
}

InstrumentSequenceLoopRoot InstrumentSSG::getArpeggioLoopRoot() const
{
	return owner->getArpeggioSSGLoopRoot(arpeggioNumber);
}

InstrumentSequenceRelease InstrumentSSG::getArpeggioRelease() const
{
	return owner->getArpeggioSSGRelease(arpeggioNumber);
}

std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceBaseUnit>> InstrumentSSG::getArpeggioSequenceIterator() const
{
	return owner->getArpeggioSSGIterator(arpeggioNumber);
}

SequenceType InstrumentSSG::getPitchType() const
{
	return owner->getPitchSSGType(pitchNumber);
}

std::vector<InstrumentSequenceBaseUnit> InstrumentSSG::getPitchSequence() const
{
	return owner->getPitchSSGSequence(pitchNumber);
}

InstrumentSequenceLoopRoot InstrumentSSG::getPitchLoopRoot() const
{
	return owner->getPitchSSGLoopRoot(pitchNumber);
}

InstrumentSequenceRelease InstrumentSSG::getPitchRelease() const
{
	return owner->getPitchSSGRelease(pitchNumber);
}

std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceBaseUnit>> InstrumentSSG::getPitchSequenceIterator() const
{
	return owner->getPitchSSGIterator(pitchNumber);
}
