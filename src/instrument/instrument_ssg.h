/*
 * Describes an SSG instrument as five optional slots, each a switch and a number that names an
 * entry in the manager's table for that property. The setters change the slot alone; which
 * instruments use an entry is booked by InstrumentsManager, so a stored instrument is changed
 * through the manager's setters to keep the users exact. The sequence getters read the numbered
 * entry through the owner, and the iterators they return step it independently of the instrument.
 */
#pragma once

#include <memory>
#include <vector>
#include "instrument/abstract_instrument.h"
#include "instrument/sequence_property.h"

class InstrumentSSG : public AbstractInstrument
{
public:
	InstrumentSSG(int number, const std::string& name, InstrumentsManager* owner);
	std::unique_ptr<AbstractInstrument> clone() override;

	bool getWaveformEnabled() const { return waveformEnabled; }
	/* Whoever calls this directly also has to register or deregister the instrument on the entry,
	   as switchSlot does in the manager. */
	void setWaveformEnabled(bool enabled) { waveformEnabled = enabled; }
	int getWaveformNumber() const { return waveformNumber; }
	/* The number is kept while the slot is off, so switching it on again brings back the same
	   entry. */
	void setWaveformNumber(int n) { waveformNumber = n; }
	bool getToneNoiseEnabled() const { return toneNoiseEnabled; }
	void setToneNoiseEnabled(bool enabled) { toneNoiseEnabled = enabled; }
	int getToneNoiseNumber() const { return toneNoiseNumber; }
	void setToneNoiseNumber(int n) { toneNoiseNumber = n; }
	bool getEnvelopeEnabled() const { return envelopeEnabled; }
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

	std::vector<InstrumentSequenceExtendUnit> getWaveformSequence() const;
	InstrumentSequenceLoopRoot getWaveformLoopRoot() const;
	InstrumentSequenceRelease getWaveformRelease() const;
	std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceExtendUnit>> getWaveformSequenceIterator() const;
	std::vector<InstrumentSequenceBaseUnit> getToneNoiseSequence() const;
	InstrumentSequenceLoopRoot getToneNoiseLoopRoot() const;
	InstrumentSequenceRelease getToneNoiseRelease() const;
	std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceBaseUnit>> getToneNoiseSequenceIterator() const;
	std::vector<InstrumentSequenceExtendUnit> getEnvelopeSequence() const;
	InstrumentSequenceLoopRoot getEnvelopeLoopRoot() const;
	InstrumentSequenceRelease getEnvelopeRelease() const;
	std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceExtendUnit>> getEnvelopeSequenceIterator() const;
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

private:
	/* Each slot starts off, so a new instrument uses no entry and its numbers can be chosen
	   without booking it anywhere. */
	bool waveformEnabled = false;
	int waveformNumber = 0;
	bool toneNoiseEnabled = false;
	int toneNoiseNumber = 0;
	bool envelopeEnabled = false;
	int envelopeNumber = 0;
	bool arpeggioEnabled = false;
	int arpeggioNumber = 0;
	bool pitchEnabled = false;
	int pitchNumber = 0;
};
