/*
 * Describes an ADPCM instrument as one sample number plus four optional sequences, each a switch
 * and a number. The inline accessors read or change only this object, while the getters below them
 * fetch the data behind a number from the owner. Instruments holding the same number under the
 * same owner read the same data.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>
#include "instrument/abstract_instrument.h"
#include "instrument/sample_repeat_range.h"
#include "instrument/sequence_property.h"

class InstrumentADPCM : public AbstractInstrument
{
public:
	InstrumentADPCM(int number, const std::string& name, InstrumentsManager* owner);
	std::unique_ptr<AbstractInstrument> clone() override;

	int getSampleNumber() const { return sampleNumber; }
	/* Numbers are stored unchecked, here and in the other setters; they are first used when a data
	   getter passes them to the owner. */
	void setSampleNumber(int n) { sampleNumber = n; }
	bool getEnvelopeEnabled() const { return envelopeEnabled; }
	/* Switch and number are independent: turning the envelope off keeps its number, so turning it
	   on again brings back the same sequence. Arpeggio, pitch and pan work the same way. */
	void setEnvelopeEnabled(bool enabled) { envelopeEnabled = enabled; }
	int getEnvelopeNumber() const { return envelopeNumber; }
	void setEnvelopeNumber(int n) { envelopeNumber = n; }
	bool getArpeggioEnabled() const { return arpeggioEnabled; }
	void setArpeggioEnabled(bool enabled) { arpeggioEnabled = enabled; }
	int getArpeggioNumber() const { return arpeggioNumber; }
	void setArpeggioNumber(int n) { arpeggioNumber = n; }
	bool getPitchEnabled() const { return pitchEnabled; }
	void setPitchEnabled(bool enabled) { pitchEnabled = enabled; }
	int getPitchNumber() const { return pitchNumber; }
	void setPitchNumber(int n) { pitchNumber = n; }
	bool getPanEnabled() const { return panEnabled; }
	void setPanEnabled(bool enabled) { panEnabled = enabled; }
	int getPanNumber() const { return panNumber; }
	void setPanNumber(int n) { panNumber = n; }

	/* From here on the results come from the owner and follow the current number, whatever the
	   switch says. */
	int getSampleRootKeyNumber() const;
	int getSampleRootDeltaN() const;
	bool isSampleRepeatable() const;
	int getSampleRepeatFlag() const;
	SampleRepeatRange getSampleRepeatRange() const;
	std::vector<std::uint8_t> getRawSample() const;
	std::uint64_t getSampleStartAddress() const;
	std::uint64_t getSampleStopAddress() const;
	std::vector<InstrumentSequenceBaseUnit> getEnvelopeSequence() const;
	InstrumentSequenceLoopRoot getEnvelopeLoopRoot() const;
	InstrumentSequenceRelease getEnvelopeRelease() const;
	std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceBaseUnit>> getEnvelopeSequenceIterator() const;
	SequenceType getArpeggioType() const;
	std::vector<InstrumentSequenceBaseUnit> getArpeggioSequence() const;
	InstrumentSequenceLoopRoot getArpeggioLoopRoot() const;
	InstrumentSequenceRelease getArpeggioRelease() const;
	std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceBaseUnit>> getArpeggioSequenceIterator() const;
	SequenceType getPitchType() const;
	std::vector<InstrumentSequenceBaseUnit> getPitchSequence() const;
	InstrumentSequenceLoopRoot getPitchLoopRoot() const;
	InstrumentSequenceRelease getPitchRelease() const;
	std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceBaseUnit>> getPitchSequenceIterator() const;
	std::vector<InstrumentSequenceBaseUnit> getPanSequence() const;
	InstrumentSequenceLoopRoot getPanLoopRoot() const;
	InstrumentSequenceRelease getPanRelease() const;
	std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceBaseUnit>> getPanSequenceIterator() const;

private:
	/* A new instrument points at sample 0 with its sequences off, though their numbers already
	   name entry 0. */
	int sampleNumber = 0;
	bool envelopeEnabled = false;
	int envelopeNumber = 0;
	bool arpeggioEnabled = false;
	int arpeggioNumber = 0;
	bool pitchEnabled = false;
	int pitchNumber = 0;
	bool panEnabled = false;
	int panNumber = 0;
};
