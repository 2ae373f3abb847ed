#include "instrument/envelope_fm.h"

namespace
{
using P = FMEnvelopeParameter;

std::unordered_map<FMEnvelopeParameter, int> makeDefaults()
{
	std::unordered_map<FMEnvelopeParameter, int> m;
	for (int i = 0; i <= static_cast<int>(P::SSGEG4); ++i) m[static_cast<P>(i)] = 0;
	m[P::AL] = 4;
	for (P p : { P::AR1, P::AR2, P::AR3, P::AR4 }) m[p] = 31;
	for (P p : { P::RR1, P::RR2, P::RR3, P::RR4 }) m[p] = 7;
	m[P::TL1] = 32;
	m[P::TL3] = 32;
	for (P p : { P::SSGEG1, P::SSGEG2, P::SSGEG3, P::SSGEG4 }) m[p] = -1;
	return m;
}

const std::unordered_map<FMEnvelopeParameter, int>& defParams()
{
	static const std::unordered_map<FMEnvelopeParameter, int> DEF_PARAMS = makeDefaults();
	return DEF_PARAMS;
}
}

EnvelopeFM::EnvelopeFM(int number)
	: AbstractInstrumentProperty(number), params(defParams()), operatorEnables(0xf)
{
}

int EnvelopeFM::getParameterValue(FMEnvelopeParameter param) const
{
	return params.at(param);
}

void EnvelopeFM::setParameterValue(FMEnvelopeParameter param, int value)
{
	params.at(param) = value;
}

bool EnvelopeFM::getOperatorEnabled(int n) const
{
	return operatorEnables.test(static_cast<std::size_t>(n));
}

void EnvelopeFM::setOperatorEnabled(int n, bool enabled)
{
	operatorEnables.set(static_cast<std::size_t>(n), enabled);
}

bool EnvelopeFM::isEdited() const
{
	return params != defParams() || !operatorEnables.all();
}

void EnvelopeFM::clearParameters()
{
	// Values are written in place: the map keeps its shape, so a reader never meets it half rebuilt.
	for (auto& pair : params) pair.second = defParams().at(pair.first);
	operatorEnables.set();
}

std::unique_ptr<EnvelopeFM> EnvelopeFM::clone() const
{
	auto copy = std::make_unique<EnvelopeFM>(getNumber());
	copy->params = params;
	copy->operatorEnables = operatorEnables;
	return copy;
}

bool operator==(const EnvelopeFM& a, const EnvelopeFM& b)
{
	return a.params == b.params && a.operatorEnables == b.operatorEnables;
}
