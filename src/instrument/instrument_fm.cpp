/*
 * Sets up an FM instrument's switches and numbers and answers questions about its sound through
 * the owning InstrumentsManager. Each getter first picks a number held here, directly for the
 * voice, LFO and pan, by parameter for operator sequences, and by operator type for arpeggio and
 * pitch, then passes it to the owner. The enabled switches are not consulted on the way. A key
 * outside a table's range throws std::out_of_range before the owner is reached.
 */
#include "instrument/instrument_fm.h"
#include "instrument/instruments_manager.h"

namespace
{
// The keys the constructor walks for the tables kept per operator type.
const FMOperatorType OP_TYPES[] = { FMOperatorType::All, FMOperatorType::Op1, FMOperatorType::Op2, FMOperatorType::Op3, FMOperatorType::Op4 };
}

InstrumentFM::InstrumentFM(int number, const std::string& name, InstrumentsManager* owner)
	: AbstractInstrument(number, SoundSource::FM, InstrumentType::FM, name, owner),
	  envelopeNumber(0),
	  lfoEnabled(false),
	  lfoNumber(0),
	  panEnabled(false),
	  panNumber(0)
{
	// Stops at DT4 because the two tables end there: 2 shared parameters plus 4 times 9 make 38
	// entries, 0 to 37, and going on to SSGEG1 (38) would throw.
	for (int i = 0; i <= static_cast<int>(FMEnvelopeParameter::DT4); ++i) {
		opSeqEnabled.at(static_cast<FMEnvelopeParameter>(i)) = false;
		opSeqNumbers.at(static_cast<FMEnvelopeParameter>(i)) = 0;
	}
	for (FMOperatorType t : OP_TYPES) {
		arpeggioEnabled.at(t) = false;
		arpeggioNumbers.at(t) = 0;
		pitchEnabled.at(t) = false;
		pitchNumbers.at(t) = 0;
		envelopeResetEnabled.at(t) = false;
	}
}

std::unique_ptr<AbstractInstrument> InstrumentFM::clone()
{
	// The tables are copied by value, so the clone can be pointed at other numbers freely; until
	// then it names the same voice and sequences.
	return std::unique_ptr<AbstractInstrument>(new InstrumentFM(*this));
}

int InstrumentFM::getEnvelopeParameter(FMEnvelopeParameter param) const
{
	// No table is indexed by param here, so the SSG-EG parameters pass through as well.
	return owner->getEnvelopeFMParameter(envelopeNumber, param);
}

bool InstrumentFM::getOperatorEnabled(int n) const
{
	// Passed on as it is: n is an operator index, not an FMOperatorType.
	return owner->getEnvelopeFMOperatorEnabled(envelopeNumber, n);
}

int InstrumentFM::getLFOParameter(FMLFOParameter param) const
{
	return owner->getLFOFMparameter(lfoNumber, param);
}

std::vector<InstrumentSequenceBaseUnit> InstrumentFM::getOperatorSequenceSequence(FMEnvelopeParameter param) const
{
	// The parameter goes along with the number, so number 2 for AR1 and number 2 for TL1 are
	// separate requests.
	return owner->getOperatorSequenceFMSequence(param, opSeqNumbers.at(param));
}

InstrumentSequenceLoopRoot InstrumentFM::getOperatorSequenceLoopRoot(FMEnvelopeParameter param) const
{
	return owner->getOperatorSequenceFMLoopRoot(param, opSeqNumbers.at(param));
}

InstrumentSequenceRelease InstrumentFM::getOperatorSequenceRelease(FMEnvelopeParameter param) const
{
	return owner->getOperatorSequenceFMRelease(param, opSeqNumbers.at(param));
}

std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceBaseUnit>> InstrumentFM::getOperatorSequenceSequenceIterator(FMEnvelopeParameter param) const
{
	return owner->getOperatorSequenceFMIterator(param, opSeqNumbers.at(param));
}

SequenceType InstrumentFM::getArpeggioType(FMOperatorType op) const
{
	// Only the number reaches the owner, so operators holding the same arpeggio number share one
	// arpeggio.
	return owner->getArpeggioFMType(arpeggioNumbers.at(op));
}

std::vector<InstrumentSequenceBaseUnit> InstrumentFM::getArpeggioSequence(FMOperatorType op) const
{
	return owner->getArpeggioFMSequence(arpeggioNumbers.at(op));
}

InstrumentSequenceLoopRoot InstrumentFM::getArpeggioLoopRoot(FMOperatorType op) const
{
	return owner->getArpeggioFMLoopRoot(arpeggioNumbers.at(op));
}

InstrumentSequenceRelease InstrumentFM::getArpeggioRelease(FMOperatorType op) const
{
	return owner->getArpeggioFMRelease(arpeggioNumbers.at(op));
}

std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceBaseUnit>> InstrumentFM::getArpeggioSequenceIterator(FMOperatorType op) const
{
	return owner->getArpeggioFMIterator(arpeggioNumbers.at(op));
}

SequenceType InstrumentFM::getPitchType(FMOperatorType op) const
{
	// Pitch works as arpeggio does: op chooses the number and is not passed on.
	return owner->getPitchFMType(pitchNumbers.at(op));
}

std::vector<InstrumentSequenceBaseUnit> InstrumentFM::getPitchSequence(FMOperatorType op) const
{
	return owner->getPitchFMSequence(pitchNumbers.at(op));
}

InstrumentSequenceLoopRoot InstrumentFM::getPitchLoopRoot(FMOperatorType op) const
{
	return owner->getPitchFMLoopRoot(pitchNumbers.at(op));
}

InstrumentSequenceRelease InstrumentFM::getPitchRelease(FMOperatorType op) const
{
	return owner->getPitchFMRelease(pitchNumbers.at(op));
}

std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceBaseUnit>> InstrumentFM::getPitchSequenceIterator(FMOperatorType op) const
{
	return owner->getPitchFMIterator(pitchNumbers.at(op));
}

std::vector<InstrumentSequenceBaseUnit> InstrumentFM::getPanSequence() const
{
	// There is one pan number for the whole instrument, hence no operator argument.
	return owner->getPanFMSequence(panNumber);
}

InstrumentSequenceLoopRoot InstrumentFM::getPanLoopRoot() const
{
	return owner->getPanFMLoopRoot(panNumber);
}

InstrumentSequenceRelease InstrumentFM::getPanRelease() const
{
	return owner->getPanFMRelease(panNumber);
}

std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceBaseUnit>> InstrumentFM::getPanSequenceIterator() const
{
	return owner->getPanFMIterator(panNumber);
}
