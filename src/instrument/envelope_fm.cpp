/*
 * Holds one FM voice as an array indexed by FMEnvelopeParameter plus one enable bit per operator.
 * New and cleared voices take their values from a single default table, and isEdited compares
 * against that same table, so the three cannot disagree. Setters write straight into the voice;
 * clone and equality cover both the parameters and the operator bits.
 */
#include "instrument/envelope_fm.h"

namespace
{
using P = FMEnvelopeParameter;

using Values = std::array<int, EnvelopeFM::PARAMETER_COUNT>;

constexpr std::size_t at(P p) { return static_cast<std::size_t>(p); }

Values makeDefaults()
{
	Values m{};
	m[at(P::AL)] = 4;
	for (P p : { P::AR1, P::AR2, P::AR3, P::AR4 }) m[at(p)] = 31;
	for (P p : { P::RR1, P::RR2, P::RR3, P::RR4 }) m[at(p)] = 7;
	m[at(P::TL1)] = 32;
	m[at(P::TL3)] = 32;
	// Off is -1 for these, so the zero fill above would not leave them off.
	for (P p : { P::SSGEG1, P::SSGEG2, P::SSGEG3, P::SSGEG4 }) m[at(p)] = -1;
	return m;
}

const Values& defParams()
{
	// Built on the first call, so a voice constructed during static initialisation still finds a
	// finished table.
	static const Values DEF_PARAMS = makeDefaults();
	return DEF_PARAMS;
}
}

EnvelopeFM::EnvelopeFM(int number)
	: AbstractInstrumentProperty(number), params(defParams()), operatorEnables(0xf)
{
}

int EnvelopeFM::getParameterValue(FMEnvelopeParameter param) const
{
	return params.at(at(param));
}

void EnvelopeFM::setParameterValue(FMEnvelopeParameter param, int value)
{
	params.at(at(param)) = value;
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
	// Values are written in place, so a reader never meets the voice half rebuilt.
	for (std::size_t i = 0; i < params.size(); ++i) params[i] = defParams()[i];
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
	// The number is left out, so equal voices under different numbers compare equal.
	return a.params == b.params && a.operatorEnables == b.operatorEnables;
}
