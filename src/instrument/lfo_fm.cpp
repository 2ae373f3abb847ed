/*
 * Keeps the LFO values in a map copied from one shared table of zeros, which is also what an
 * edited setting is compared with and what a reset reads from.
 */
#include "instrument/lfo_fm.h"

namespace
{
const std::unordered_map<FMLFOParameter, int>& defParams()
{
	static const std::unordered_map<FMLFOParameter, int> DEF_PARAMS = [] {
		std::unordered_map<FMLFOParameter, int> m;
		// Assumes the enum runs without gaps up to AM4; a parameter added after it would get no
		// entry, and at() would throw for it.
		for (int i = 0; i <= static_cast<int>(FMLFOParameter::AM4); ++i) m[static_cast<FMLFOParameter>(i)] = 0;
		return m;
	}();
	return DEF_PARAMS;
}
}

LFOFM::LFOFM(int number)
	: AbstractInstrumentProperty(number), params(defParams())
{
}

int LFOFM::getParameterValue(FMLFOParameter param) const
{
	return params.at(param);
}

void LFOFM::setParameterValue(FMLFOParameter param, int value)
{
	params.at(param) = value;
}

bool LFOFM::isEdited() const
{
	return params != defParams();
}

void LFOFM::clearParameters()
{
	// Values are written in place: the map keeps its shape, so a reader never meets it half rebuilt.
	for (auto& pair : params) pair.second = defParams().at(pair.first);
}

std::unique_ptr<LFOFM> LFOFM::clone() const
{
	auto copy = std::make_unique<LFOFM>(getNumber());
	copy->params = params;
	return copy;
}
