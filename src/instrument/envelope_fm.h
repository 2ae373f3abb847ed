#pragma once

#include <array>
#include <bitset>
#include <memory>
#include "instrument/abstract_instrument_property.h"
#include "instrument/fm_envelope_parameter.h"

// A shared FM voice: algorithm, feedback, the parameters of four operators and which operators sound.
class EnvelopeFM : public AbstractInstrumentProperty
{
public:
	explicit EnvelopeFM(int number);

	// Unknown parameters throw std::out_of_range; values are stored unchecked.
	int getParameterValue(FMEnvelopeParameter param) const;
	void setParameterValue(FMEnvelopeParameter param, int value);
	// Operator index 0-3; others throw std::out_of_range.
	bool getOperatorEnabled(int n) const;
	void setOperatorEnabled(int n, bool enabled);

	bool isEdited() const override;
	void clearParameters() override;
	std::unique_ptr<EnvelopeFM> clone() const;

	friend bool operator==(const EnvelopeFM& a, const EnvelopeFM& b);
	friend bool operator!=(const EnvelopeFM& a, const EnvelopeFM& b) { return !(a == b); }

	// AL through SSGEG4.
	static constexpr std::size_t PARAMETER_COUNT = static_cast<std::size_t>(FMEnvelopeParameter::SSGEG4) + 1;

private:
	// Indexed by the parameter: every import, undo record and table entry copies whole voices.
	std::array<int, PARAMETER_COUNT> params;
	std::bitset<4> operatorEnables;
};
