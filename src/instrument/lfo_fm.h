/*
 * Holds one value per FM LFO parameter in a map that receives its full set of keys at
 * construction, so the accessors only read or overwrite entries.
 */
#pragma once

#include <memory>
#include <unordered_map>
#include "instrument/abstract_instrument_property.h"
#include "instrument/fm_lfo_parameter.h"

// A shared FM LFO setting.
class LFOFM : public AbstractInstrumentProperty
{
public:
	explicit LFOFM(int number);

	// Unknown parameters throw std::out_of_range; values are stored unchecked.
	int getParameterValue(FMLFOParameter param) const;
	void setParameterValue(FMLFOParameter param, int value);

	bool isEdited() const override;
	void clearParameters() override;
	std::unique_ptr<LFOFM> clone() const;

	// Numbers are not compared: two settings with different numbers and the same values are equal.
	friend bool operator==(const LFOFM& a, const LFOFM& b) { return a.params == b.params; }
	friend bool operator!=(const LFOFM& a, const LFOFM& b) { return !(a == b); }

private:
	std::unordered_map<FMLFOParameter, int> params;
};
