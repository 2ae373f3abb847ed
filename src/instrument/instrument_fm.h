/*
 * Defines the FM instrument and the small fixed table it keeps its per-key settings in. The
 * instrument stores switches and numbers only; voices, LFOs and sequences are fetched from the
 * owner by number on request. Operator sequences are keyed by envelope parameter, while arpeggio,
 * pitch and envelope reset are keyed by operator type; voice, LFO and pan exist once per
 * instrument. Setters touch nothing but this object, so a changed number takes effect at the next
 * data getter call.
 */
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>
#include "instrument/abstract_instrument.h"
#include "instrument/fm_envelope_parameter.h"
#include "instrument/fm_lfo_parameter.h"
#include "instrument/sequence_property.h"

// One value per key of a small enum numbered from 0; keys from N on throw std::out_of_range.
// Instruments are made, cloned and compared on every import and undo step, so they hold their
// switches and numbers in place instead of in hash maps.
template <class Key, class Value, std::size_t N>
class KeyedValues
{
public:
	// The cast turns a negative key into a huge index, so it throws just like one that is too
	// large.
	const Value& at(Key k) const { return values.at(static_cast<std::size_t>(k)); }
	Value& at(Key k) { return values.at(static_cast<std::size_t>(k)); }

private:
	// The braces zero the values, so an untouched key reads false or 0.
	std::array<Value, N> values{};
};

// An FM instrument: one voice, an optional LFO and pan, and optional sequences per parameter and
// per operator type.
class InstrumentFM : public AbstractInstrument
{
public:
	InstrumentFM(int number, const std::string& name, InstrumentsManager* owner);
	std::unique_ptr<AbstractInstrument> clone() override;

	int getEnvelopeNumber() const { return envelopeNumber; }
	// Stored unchecked, like the other numbers. The voice has no switch beside it.
	void setEnvelopeNumber(int n) { envelopeNumber = n; }
	bool getLFOEnabled() const { return lfoEnabled; }
	// Turning a switch off leaves the number beside it alone, so the earlier choice returns when
	// it is turned on again.
	void setLFOEnabled(bool enabled) { lfoEnabled = enabled; }
	int getLFONumber() const { return lfoNumber; }
	void setLFONumber(int n) { lfoNumber = n; }
	// Keys outside AL..DT4 (the SSG-EG parameters) and outside the five operator types throw std::out_of_range.
	bool getOperatorSequenceEnabled(FMEnvelopeParameter param) const { return opSeqEnabled.at(param); }
	void setOperatorSequenceEnabled(FMEnvelopeParameter param, bool enabled) { opSeqEnabled.at(param) = enabled; }
	int getOperatorSequenceNumber(FMEnvelopeParameter param) const { return opSeqNumbers.at(param); }
	void setOperatorSequenceNumber(FMEnvelopeParameter param, int n) { opSeqNumbers.at(param) = n; }
	bool getArpeggioEnabled(FMOperatorType op) const { return arpeggioEnabled.at(op); }
	// Each operator type has its own switch and number; setting the one for All does not touch Op1
	// to Op4.
	void setArpeggioEnabled(FMOperatorType op, bool enabled) { arpeggioEnabled.at(op) = enabled; }
	int getArpeggioNumber(FMOperatorType op) const { return arpeggioNumbers.at(op); }
	void setArpeggioNumber(FMOperatorType op, int n) { arpeggioNumbers.at(op) = n; }
	bool getPitchEnabled(FMOperatorType op) const { return pitchEnabled.at(op); }
	void setPitchEnabled(FMOperatorType op, bool enabled) { pitchEnabled.at(op) = enabled; }
	int getPitchNumber(FMOperatorType op) const { return pitchNumbers.at(op); }
	void setPitchNumber(FMOperatorType op, int n) { pitchNumbers.at(op) = n; }
	bool getPanEnabled() const { return panEnabled; }
	void setPanEnabled(bool enabled) { panEnabled = enabled; }
	int getPanNumber() const { return panNumber; }
	void setPanNumber(int n) { panNumber = n; }
	bool getEnvelopeResetEnabled(FMOperatorType op) const { return envelopeResetEnabled.at(op); }
	// A switch without a number: no sequence stands behind it.
	void setEnvelopeResetEnabled(FMOperatorType op, bool enabled) { envelopeResetEnabled.at(op) = enabled; }

	// Sound data, asked of the owner for the numbers held here (whether or not their switches are on).
	int getEnvelopeParameter(FMEnvelopeParameter param) const;
	// Takes the voice's operator index 0-3, unlike the FMOperatorType keys used elsewhere in this
	// class.
	bool getOperatorEnabled(int n) const;
	int getLFOParameter(FMLFOParameter param) const;
	std::vector<InstrumentSequenceBaseUnit> getOperatorSequenceSequence(FMEnvelopeParameter param) const;
	InstrumentSequenceLoopRoot getOperatorSequenceLoopRoot(FMEnvelopeParameter param) const;
	InstrumentSequenceRelease getOperatorSequenceRelease(FMEnvelopeParameter param) const;
	// The caller owns the returned iterator, here and in the other iterator getters.
	std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceBaseUnit>> getOperatorSequenceSequenceIterator(FMEnvelopeParameter param) const;
	SequenceType getArpeggioType(FMOperatorType op) const;
	std::vector<InstrumentSequenceBaseUnit> getArpeggioSequence(FMOperatorType op) const;
	InstrumentSequenceLoopRoot getArpeggioLoopRoot(FMOperatorType op) const;
	InstrumentSequenceRelease getArpeggioRelease(FMOperatorType op) const;
	std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceBaseUnit>> getArpeggioSequenceIterator(FMOperatorType op) const;
	SequenceType getPitchType(FMOperatorType op) const;
	std::vector<InstrumentSequenceBaseUnit> getPitchSequence(FMOperatorType op) const;
	InstrumentSequenceLoopRoot getPitchLoopRoot(FMOperatorType op) const;
	InstrumentSequenceRelease getPitchRelease(FMOperatorType op) const;
	std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceBaseUnit>> getPitchSequenceIterator(FMOperatorType op) const;
	std::vector<InstrumentSequenceBaseUnit> getPanSequence() const;
	InstrumentSequenceLoopRoot getPanLoopRoot() const;
	InstrumentSequenceRelease getPanRelease() const;
	std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceBaseUnit>> getPanSequenceIterator() const;

private:
	// The plain fields have no default here and rely on the constructor's initialiser list.
	int envelopeNumber;
	bool lfoEnabled;
	int lfoNumber;
	// DT4 is number 37, which gives 38 entries: AL, FB and nine parameters for each of four
	// operators. Parameters placed after DT4 stay outside the tables.
	static constexpr std::size_t SEQUENCED_PARAMETERS = static_cast<std::size_t>(FMEnvelopeParameter::DT4) + 1;
	// Relies on Op4 being the highest-numbered operator type.
	static constexpr std::size_t OPERATOR_TYPES = static_cast<std::size_t>(FMOperatorType::Op4) + 1;
	KeyedValues<FMEnvelopeParameter, bool, SEQUENCED_PARAMETERS> opSeqEnabled;
	KeyedValues<FMEnvelopeParameter, int, SEQUENCED_PARAMETERS> opSeqNumbers;
	KeyedValues<FMOperatorType, bool, OPERATOR_TYPES> arpeggioEnabled;
	KeyedValues<FMOperatorType, int, OPERATOR_TYPES> arpeggioNumbers;
	KeyedValues<FMOperatorType, bool, OPERATOR_TYPES> pitchEnabled;
	KeyedValues<FMOperatorType, int, OPERATOR_TYPES> pitchNumbers;
	bool panEnabled;
	int panNumber;
	KeyedValues<FMOperatorType, bool, OPERATOR_TYPES> envelopeResetEnabled;
};
